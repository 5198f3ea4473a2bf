#pragma once

// Work done while an event is handled (a window closed from a menu's action, or a destructor
// reached there), with an object whose deferred deletion was asked for before: deferred deletions
// can come due then, and must not come in the middle of a destruction.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

namespace DeferredDeletion {

struct Outcome
{
    // The object was deleted while the work ran.
    bool during = false;
    // It was deleted once the deferred deletions were delivered afterwards.
    bool after = false;
};

// Asks for an object's deferred deletion, then runs the work as the handling of a call posted to
// this thread, then delivers the deferred deletions.
inline Outcome AroundWork(const std::function<void()> &work)
{
    const QPointer<QObject> due = new QObject;
    due->deleteLater();
    Outcome outcome;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            work();
            outcome.during = due.isNull();
        },
        Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&context, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    outcome.after = due.isNull();
    return outcome;
}

} // namespace DeferredDeletion
