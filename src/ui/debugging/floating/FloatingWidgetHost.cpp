/*
 * Moves one panel between this widget's layout and a top-level dialog, driven by the mouse signals
 * the panel relays. A press records the start point, a move beyond the threshold runs a drag and
 * then Undock, and a double-click toggles between the two states. m_floatingWindow holds that
 * state: while it is set, the panel counts as floating and a further Undock does nothing. The ways
 * back all end in Dock, which must take the panel out of the dialog before the dialog is deleted,
 * because the panel is its child by then.
 */
#include "ui/debugging/floating/FloatingWidgetHost.h"

#include <QByteArray>
#include <QCursor>
#include <QDataStream>
#include <QDialog>
#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

FloatingWidgetHost::FloatingWidgetHost(QWidget *parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
}

FloatingWidgetHost::~FloatingWidgetHost()
{
    // A window left behind would hold a panel bound to records that go with the page.
    if (m_floatingWindow)
        Dock(true);
}

void FloatingWidgetHost::SetFloatingWidget(FloatingWidget *widget)
{
    // Cutting the former panel's signals first also lets the same panel be set again without each
    // event arriving twice.
    DetachWidget();
    m_widget = widget;
    if (widget == nullptr)
        return;
    m_mainLayout->addWidget(widget, 0);
    connect(widget, &FloatingWidget::mousePressEventSignal, this, &FloatingWidgetHost::dragItemMousePressEvent);
    connect(widget, &FloatingWidget::mouseReleaseEventSignal, this, &FloatingWidgetHost::dragItemMouseReleaseEvent);
    connect(widget, &FloatingWidget::mouseMoveEventSignal, this, &FloatingWidgetHost::dragItemMouseMoveEvent);
    connect(widget, &FloatingWidget::mouseDoubleClickEventSignal, this,
            &FloatingWidgetHost::dragItemMouseDoubleClickEvent);
}

void FloatingWidgetHost::DetachWidget()
{
    if (!m_widget)
        return;
    m_mainLayout->removeWidget(m_widget);
    disconnect(m_widget, nullptr, this, nullptr);
}

void FloatingWidgetHost::dragItemMousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    // Relative to the title label, like the position in the move handler, so the two can be
    // subtracted.
    m_pressPosition = event->localPos().toPoint();
}

void FloatingWidgetHost::dragItemMouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

void FloatingWidgetHost::dragItemMouseMoveEvent(QMouseEvent *event)
{
    if (m_floatingWindow || !m_pressed)
        return;
    const QPoint position = event->localPos().toPoint();
    // Moving 6 right and 4 down gives 10, which is not yet enough; 7 right and 4 down gives 11 and
    // starts the drag.
    const int distance = qAbs(position.x() - m_pressPosition.x()) + qAbs(position.y() - m_pressPosition.y());
    if (distance <= DragDistance)
        return;
    // StartDrag returns only when the drag has ended, so Undock then finds the cursor where the
    // pointer was let go.
    StartDrag();
    Undock(false);
}

void FloatingWidgetHost::dragItemMouseDoubleClickEvent(QMouseEvent *)
{
    if (m_floatingWindow)
        Close(0);
    else
        Undock(true);
}

void FloatingWidgetHost::StartDrag()
{
    QPixmap picture(size());
    {
        // The inner scope ends this painter before render paints on the same pixmap, as a pixmap
        // takes only one active painter at a time. The fill is needed because a new pixmap's
        // content is undefined.
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), Qt::blue);
    }
    render(&picture, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << picture << pos();
    }
    auto *data = new QMimeData;
    data->setData(QLatin1String(DragMimeType), payload);
    // The drag carries only a picture of the panel; what follows it is the undocking.
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
}

void FloatingWidgetHost::Undock(bool maximized)
{
    if (!m_widget || m_floatingWindow)
        return;
    const QSize panelSize = m_widget->size();

    // The dialog has no parent, so nothing but Dock deletes it.
    m_floatingWindow = new QDialog;
    m_floatingWindow->setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint);
    connect(m_floatingWindow, &QDialog::finished, this, qOverload<int>(&FloatingWidgetHost::Close));
    auto *layout = new QVBoxLayout(m_floatingWindow);
    // Adding the panel here makes it a child of the dialog and takes it out of m_mainLayout; Dock
    // recognises a floating panel by that absence.
    layout->addWidget(m_widget);
    m_floatingWindow->setWindowTitle(m_widget->Title());

    // Only the size lasts, as the move below replaces the position. A 400 by 300 window with the
    // cursor at (900, 500) gets its top left corner at (700, 350).
    m_floatingWindow->setGeometry(QRect(pos(), panelSize));
    const QPoint cursor = QCursor::pos();
    m_floatingWindow->move(cursor - QPoint(m_floatingWindow->width() / 2, m_floatingWindow->height() / 2));
    if (maximized)
        m_floatingWindow->setWindowState(Qt::WindowMaximized);
    // Without this, a floating window still open would keep the application running after its last
    // main window is closed.
    m_floatingWindow->setAttribute(Qt::WA_QuitOnClose, false);
    m_floatingWindow->show();
    // The drag can swallow the button's release, so the flag is cleared here too; left set, a mere
    // move over the title after docking could start another drag.
    m_pressed = false;
    ShowDockPlaceholder();
}

void FloatingWidgetHost::ShowDockPlaceholder()
{
    if (m_placeholderFrame)
        RemoveDockPlaceholder();
    QString text = QStringLiteral("Dock ");
    text += m_name.isEmpty() ? QStringLiteral("window.") : QStringLiteral("\"%1\" ").arg(m_name);
    m_dockButton = new QPushButton(text, this);
    m_dockButton->setMinimumWidth(100);
    m_dockButton->setMinimumHeight(50);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_dockButton);
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_placeholderFrame = new QFrame(this);
    m_placeholderFrame->setFrameShape(QFrame::Box);
    m_placeholderFrame->setFrameShadow(QFrame::Sunken);
    m_placeholderFrame->setLineWidth(1);
    m_placeholderFrame->setLayout(buttonRow);

    auto *frameRow = new QHBoxLayout;
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->setSpacing(0);
    frameRow->addWidget(m_placeholderFrame);
    m_mainLayout->addLayout(frameRow, 0);

    connect(m_dockButton, &QPushButton::clicked, this, &FloatingWidgetHost::DockButtonClicked);
}

void FloatingWidgetHost::RemoveDockPlaceholder()
{
    if (!m_placeholderFrame)
        return;
    // The row that held the frame goes too, so docking and undocking again adds nothing up.
    for (int i = m_mainLayout->count() - 1; i >= 0; --i) {
        // Null for an item that holds a widget, such as the panel's own, so only nested rows are
        // looked at.
        QLayout *row = m_mainLayout->itemAt(i)->layout();
        if (row != nullptr && row->indexOf(m_placeholderFrame) >= 0) {
            // takeAt hands over the item, so it must be deleted here. Deleting a layout leaves its
            // widgets alive, which is why the frame is deleted separately below.
            delete m_mainLayout->takeAt(i);
            break;
        }
    }
    // The button became the frame's child through setLayout and goes with it, so both pointers are
    // reset.
    delete m_placeholderFrame;
    m_placeholderFrame = nullptr;
    m_dockButton = nullptr;
}

void FloatingWidgetHost::Close(int)
{
    Dock(false);
}

void FloatingWidgetHost::Close()
{
    Close(0);
}

void FloatingWidgetHost::DockButtonClicked(bool)
{
    Close(0);
}

void FloatingWidgetHost::Dock(bool deleteWindowNow)
{
    RemoveDockPlaceholder();
    if (m_widget && m_mainLayout->indexOf(m_widget) < 0) {
        if (m_floatingWindow && m_floatingWindow->layout())
            m_floatingWindow->layout()->removeWidget(m_widget);
        // setParent hides the widget, hence the show call after it is back in the layout.
        m_widget->setParent(this);
        m_mainLayout->addWidget(m_widget, 0);
        m_widget->show();
    }
    if (m_floatingWindow) {
        QDialog *window = m_floatingWindow;
        // The member is cleared and the connections are cut before the window is hidden, so
        // nothing it still emits can enter Close again.
        m_floatingWindow = nullptr;
        disconnect(window, nullptr, this, nullptr);
        window->hide();
        // Docking is often asked from inside the window's own signal: its deletion waits for the
        // event loop then. A host that goes deletes it at once.
        if (deleteWindowNow)
            delete window;
        else
            window->deleteLater();
    }
}
