/*
 * Runs a function on the application's thread and returns only when it has finished. A caller
 * already on that thread runs it directly, because waiting for its own event queue would never
 * end.
 */
#include "viewer/panel/GuiThreadCall.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace GuiThreadCall {

void Run(const std::function<void()> &fn, Wait wait)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    std::atomic<bool> done{false};
    // Capturing fn and done by reference works only because Run stays in the loop below until done
    // is set.
    QMetaObject::invokeMethod(
        app,
        [&fn, &done] {
            fn();
            done.store(true);
        },
        Qt::QueuedConnection);
    while (!done.load()) {
        if (wait == Wait::ProcessingEvents)
            QCoreApplication::processEvents();
        if (!done.load())
            QThread::usleep(1);
    }
}

} // namespace GuiThreadCall
