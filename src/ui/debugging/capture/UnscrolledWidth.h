#pragma once

#include <QScrollArea>
#include <QScrollBar>

// The width a scroll area needs to show its content at the content's minimum width without
// scrolling sideways: room for its frame and a vertical scroll bar as well.
inline int UnscrolledWidth(const QScrollArea *area)
{
    const QWidget *content = area->widget();
    const int contentWidth = content != nullptr ? content->minimumSizeHint().width() : 0;
    return contentWidth + 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
}
