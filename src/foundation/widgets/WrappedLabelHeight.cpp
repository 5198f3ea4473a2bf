#include "foundation/widgets/WrappedLabelHeight.h"

#include <QEvent>
#include <QLabel>

WrappedLabelHeight::WrappedLabelHeight(QLabel *label) : QObject(label) {}

void WrappedLabelHeight::Keep(QLabel *label)
{
    label->setWordWrap(true);
    label->installEventFilter(new WrappedLabelHeight(label));
    Fit(label);
}

void WrappedLabelHeight::Fit(QLabel *label)
{
    // A label's height for a width is never below its minimum height: that goes first.
    label->setMinimumHeight(0);
    label->setMinimumHeight(label->heightForWidth(label->width()));
}

bool WrappedLabelHeight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
        Fit(static_cast<QLabel *>(watched));
    return QObject::eventFilter(watched, event);
}
