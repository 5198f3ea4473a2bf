#pragma once

// Turns the mouse wheel over a widget as the window system reports it: the event goes to the
// widget under the pointer in the window and, when that widget does not take it, on to its
// parents, and gives the focus where the focus policies say so (an event sent straight to a
// widget does neither).

#include <QCoreApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

namespace WheelOver {

// One notch (120 eighths of a degree) per step; positive steps turn the wheel away from the user
// (up), negative ones towards the user (down). False when the widget is in no shown window or
// its middle is covered by another (or scrolled out of sight).
inline bool Turn(QWidget *widget, int steps)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    if (!window || !widget->isVisible())
        return false;
    const QPoint local = widget->mapTo(top, widget->rect().center());
    const QWidget *under = top->childAt(local);
    if (!under || (under != widget && !widget->isAncestorOf(under)))
        return false;
    QWindowSystemInterface::handleWheelEvent(window, local, top->mapToGlobal(local), QPoint(),
                                             QPoint(0, 120 * steps));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
    return true;
}

} // namespace WheelOver
