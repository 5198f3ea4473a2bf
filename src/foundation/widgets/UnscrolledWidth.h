#pragma once

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

// The width a scroll area needs to show its content at the content's minimum width without
// scrolling sideways: room for its frame and, while the content is taller than the area shows,
// for the vertical scroll bar.
int UnscrolledWidth(const QScrollArea *area);

// The width a vertical scroll bar takes from the area: its width while it is shown, else 0.
int VerticalScrollBarWidth(const QAbstractScrollArea *area);

// The panel whose least width counts the area's vertical scroll bar asks its layout again
// whenever that scroll bar comes or goes.
void FollowVerticalScrollBar(QAbstractScrollArea *area, QWidget *panel);
