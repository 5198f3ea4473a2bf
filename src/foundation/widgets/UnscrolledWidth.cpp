/*
 * Measures the width a scroll area needs around its content and has a panel laid out again when
 * the vertical scroll bar appears or goes.
 */
#include "foundation/widgets/UnscrolledWidth.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class ScrollBarWatch : public QObject
{
public:
    // Owned by the bar and so deleted with it; the panel may go earlier, which the QPointer shows
    // as null.
    ScrollBarWatch(QScrollBar *bar, QWidget *panel) : QObject(bar), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_panel)
            m_panel->updateGeometry();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_panel;
};

} // namespace

int UnscrolledWidth(const QScrollArea *area)
{
    const QWidget *content = area->widget();
    const int contentWidth = content != nullptr ? content->minimumSizeHint().width() : 0;
    // A content 200 wide with a frame of 1 and a shown bar of 15 needs 217.
    return contentWidth + 2 * area->frameWidth() + VerticalScrollBarWidth(area);
}

int VerticalScrollBarWidth(const QAbstractScrollArea *area)
{
    const QScrollBar *bar = area->verticalScrollBar();
    // isVisibleTo also counts a bar whose area is not on screen yet, where isVisible would say no.
    return bar->isVisibleTo(area) ? bar->sizeHint().width() : 0;
}

void FollowVerticalScrollBar(QAbstractScrollArea *area, QWidget *panel)
{
    QScrollBar *bar = area->verticalScrollBar();
    bar->installEventFilter(new ScrollBarWatch(bar, panel));
}
