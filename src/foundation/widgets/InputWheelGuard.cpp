#include "foundation/widgets/InputWheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

bool IsValueInput(const QWidget *widget)
{
    if (qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    return qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget);
}

// The wheel gives the focus to an input whose policy asks for it before any filter sees the
// event: such an input takes the focus by click and tab alone.
void TakeFocusWithoutWheel(QWidget *widget)
{
    if (IsValueInput(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

InputWheelGuard::InputWheelGuard(QObject *parent) : QObject(parent) {}

void InputWheelGuard::Install()
{
    static InputWheelGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new InputWheelGuard(qApp);
    qApp->installEventFilter(guard);
    // Inputs made before the guard keep their focus policy otherwise.
    for (QWidget *widget : QApplication::allWidgets())
        TakeFocusWithoutWheel(widget);
}

bool InputWheelGuard::KeepsWheelFrom(const QWidget *widget)
{
    return widget && IsValueInput(widget) && !widget->hasFocus();
}

bool InputWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish) {
        TakeFocusWithoutWheel(widget);
    } else if (event->type() == QEvent::Wheel && KeepsWheelFrom(widget)) {
        // Filtered and not accepted: the application hands the wheel on to the input's parents,
        // up to the scroll area the input sits in.
        event->ignore();
        return true;
    }
    return false;
}
