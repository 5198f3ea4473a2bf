#pragma once

#include <QCoreApplication>
#include <QThread>

#include "viewer/panel/PanelMetaTypes.h"

// How a thread waits for a request it handed to a GUI-thread companion: the companion sets the
// done flag when it finished. A request made on the GUI thread itself ran at once (automatic
// connection), so the flag is already set then.
namespace GuiRequestWait {

// Sleeps 1 us at a time: the waiting thread's own events stay queued.
inline void Sleeping(const RequestDone &done)
{
    while (!done.IsSet())
        QThread::usleep(1);
}

// Serves the waiting thread's events meanwhile.
inline void ProcessingEvents(const RequestDone &done)
{
    while (!done.IsSet()) {
        QCoreApplication::processEvents();
        if (!done.IsSet())
            QThread::usleep(1);
    }
}

} // namespace GuiRequestWait
