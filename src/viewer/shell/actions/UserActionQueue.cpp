#include "viewer/shell/actions/UserActionQueue.h"

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionQueueWorker.h"
#include "viewer/shell/actions/UserActionType.h"

#include "foundation/app/DeliverPostedEventsUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

Q_DECLARE_METATYPE(UserAction *)
Q_DECLARE_METATYPE(UserActionDoneFlag *)

UserActionQueue::UserActionQueue(UserActionHandler *rootHandler, QObject *parent)
    : QObject(parent), m_rootHandler(rootHandler)
{
    qRegisterMetaType<UserAction *>("UserAction*");
    qRegisterMetaType<UserActionDoneFlag *>("UserActionDoneFlag*");
    m_thread = new QThread;
    m_worker = new UserActionQueueWorker(this, rootHandler);
    StartThread();
}

UserActionQueue::~UserActionQueue()
{
    m_shuttingDown.store(true);
    // The worker lets the pending actions run out before its loop ends (StopThread).
    StopThread();
    // Adds already posted to this queue are refused (and their actions deleted) before the
    // connections go; what is left on the list (a sentinel the ended loop no longer took) too.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    qDeleteAll(m_pending);
    m_pending.clear();
    delete m_worker;
    delete m_thread;
}

void UserActionQueue::AddHandler(UserActionHandler *handler)
{
    if (m_rootHandler != nullptr)
        m_rootHandler->AddHandler(handler);
}

void UserActionQueue::StartThread()
{
    m_thread->setObjectName(QStringLiteral("UserActionQueueWorker"));
    m_worker->moveToThread(m_thread);
    // Connected before the thread runs, so that it never sees a connection half made.
    connect(this, &UserActionQueue::StartWorker, m_worker, &UserActionQueueWorker::Start,
            Qt::UniqueConnection);
    connect(m_worker, &UserActionQueueWorker::Handle, this,
            qOverload<UserAction *, UserActionDoneFlag *>(&UserActionQueue::Handle),
            Qt::UniqueConnection);
    m_thread->start(QThread::InheritPriority);
    emit StartWorker();
}

void UserActionQueue::StopThread()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_worker->stop.store(true);
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_pending.isEmpty()) {
            auto *sentinel = new UserAction;
            sentinel->SetHandled(true);
            m_pending.append(sentinel);
            m_pendingAdded.notify_all();
        }
    }
    // The worker's actions wait for this thread meanwhile (an action handed to it, a view's request
    // of its GUI part, a box): the events posted to this thread are delivered, and nothing else.
    // No event loop runs here (no timer, input or window-system event comes), and no deferred
    // deletion: the queue goes with its window, often from inside a destructor.
    DeliverPostedEventsUntil([this] { return !m_worker->stop.load(); });
    if (m_thread->isRunning()) {
        m_thread->quit();
        if (!m_thread->wait(ThreadQuitWaitMs)) {
            m_thread->terminate();
            m_thread->wait(ThreadQuitWaitMs);
        }
    }
}

void UserActionQueue::Add(UserAction *action)
{
    if (action == nullptr)
        return;
    if (m_shuttingDown.load()) {
        delete action;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_pending.isEmpty() || action->IsDifferent(*m_pending.constLast())) {
            m_pending.append(action);
            m_pendingAdded.notify_all();
            return;
        }
    }
    delete action;
}

void UserActionQueue::Handle(UserAction *action, UserActionDoneFlag *done)
{
    if (done != nullptr)
        m_handOver.load(std::memory_order_acquire);
    if (!m_drag || action->getType() == UserActionType::ConfigChanged) {
        // A configuration change handled from inside a drag leaves the drag's flag as it was.
        const bool outerDrag = m_drag;
        m_drag = outerDrag || action->getType() == UserActionType::DragAndDrop;
        if (m_rootHandler != nullptr)
            m_rootHandler->Handle(action);
        m_drag = outerDrag;
    }
    delete action;
    if (done != nullptr)
        done->store(true);
}

void UserActionQueue::Handle(UserAction *action)
{
    Handle(action, nullptr);
}

int UserActionQueue::RemovePending(int type)
{
    QList<UserAction *> removed;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        for (int i = m_pending.size() - 1; i >= 0; --i)
            if (m_pending.at(i)->getType() == type)
                removed.append(m_pending.takeAt(i));
    }
    qDeleteAll(removed);
    return removed.size();
}

UserAction *UserActionQueue::TakeNext()
{
    std::unique_lock<std::mutex> lock(m_pendingLock);
    m_pendingAdded.wait(lock, [this] { return !m_pending.isEmpty(); });
    // Marked under the list's lock: an action is always either pending or being handled.
    UserAction *action = m_pending.takeFirst();
    m_handlingType.store(action->getType());
    return action;
}

bool UserActionQueue::Holds(int type) const
{
    // Under the list's lock, where the worker takes an action and marks it handled in one step:
    // an action is never between the two.
    std::lock_guard<std::mutex> lock(m_pendingLock);
    if (m_handlingType.load() == type)
        return true;
    for (const UserAction *action : m_pending)
        if (action->getType() == type)
            return true;
    return false;
}

int UserActionQueue::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pending.size();
}
