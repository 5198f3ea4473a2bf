#include "foundation/app/DeliverPostedEventsUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <optional>

namespace {

// While it lives, the deferred deletions that come due on the application's thread are held back;
// they are asked for anew when it goes.
class DeferredDeletionsHeld : public QObject
{
public:
    DeferredDeletionsHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeferredDeletionsHeld() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject> &object : qAsConst(m_held)) {
            if (object)
                object->deleteLater();
        }
    }
    DeferredDeletionsHeld(const DeferredDeletionsHeld &) = delete;
    DeferredDeletionsHeld &operator=(const DeferredDeletionsHeld &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        m_held.append(watched);
        return true;
    }

private:
    QList<QPointer<QObject>> m_held;
};

} // namespace

void DeliverPostedEventsUntil(const std::function<bool()> &done)
{
    if (done())
        return;
    // The application's filters see the events of its own thread only.
    const QCoreApplication *application = QCoreApplication::instance();
    std::optional<DeferredDeletionsHeld> held;
    if (application && QThread::currentThread() == application->thread())
        held.emplace();
    while (!done()) {
        QCoreApplication::sendPostedEvents();
        QThread::yieldCurrentThread();
    }
}
