#include "viewer/panel/dialogs/GuiThreadCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>

namespace GuiThreadCall {

namespace {

// Counts the calls handed to the GUI thread. The caller adds to it (release) after it made the
// call's event and before it posts it; the GUI thread reads it (acquire) before it looks at the
// event. Qt's event queue already orders the two, but with locks inside the Qt library that the
// thread sanitizer cannot see; this pair it sees.
std::atomic<unsigned> handedOver{0};

struct CallEvent : QEvent
{
    static QEvent::Type EventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    CallEvent(const std::function<void()> *call, std::atomic<bool> *doneFlag)
        : QEvent(EventType()), fn(call), done(doneFlag)
    {
    }
    const std::function<void()> *fn;
    std::atomic<bool> *done;
};

// Runs the calls on the thread it lives in (the GUI thread's).
class CallReceiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != CallEvent::EventType())
            return QObject::event(event);
        (void)handedOver.load(std::memory_order_acquire);
        auto *call = static_cast<CallEvent *>(event);
        (*call->fn)();
        call->done->store(true);
        return true;
    }
};

// Made on first use by a caller off the GUI thread and moved there; kept for the process's life
// (calls may come until the application object goes).
QObject *Receiver(QCoreApplication *app)
{
    static QObject *const receiver = [app] {
        auto *r = new CallReceiver;
        r->moveToThread(app->thread());
        return r;
    }();
    return receiver;
}

} // namespace

void Run(const std::function<void()> &fn, Wait wait)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    std::atomic<bool> done{false};
    QObject *receiver = Receiver(app);
    auto *event = new CallEvent(&fn, &done);
    handedOver.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(receiver, event);
    while (!done.load()) {
        if (wait == Wait::ProcessingEvents)
            QCoreApplication::processEvents();
        if (!done.load())
            QThread::usleep(1);
    }
}

} // namespace GuiThreadCall
