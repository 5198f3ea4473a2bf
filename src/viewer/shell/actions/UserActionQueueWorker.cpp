/*
 * Drives the queue's actions on the worker thread. Start takes an action, dispatches it and
 * reports its type, and Dispatch runs it in place or signals it to the GUI thread.
 */
#include "viewer/shell/actions/UserActionQueueWorker.h"

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionType.h"

#include <QThread>

UserActionQueueWorker::UserActionQueueWorker(UserActionQueue *queue, UserActionHandler *rootHandler)
    : m_queue(queue), m_rootHandler(rootHandler)
{
}

UserActionQueueWorker::~UserActionQueueWorker() = default;

void UserActionQueueWorker::Start()
{
    for (;;) {
        if (stop.load() && m_queue->PendingCount() == 0)
            break;
        UserAction *action = m_queue->TakeNext();
        // Copied now because Handle deletes the action before Dispatch returns.
        const int type = action->getType();
        Dispatch(action);
        m_queue->m_handlingType.store(0);
        emit m_queue->ActionDone(type);
    }
    stop.store(false);
}

void UserActionQueueWorker::Dispatch(UserAction *action)
{
    if (action->getThreadType() == UserActionThread::Gui) {
        // The flag lives on this stack frame, so leaving before the GUI side sets it would leave a
        // dangling pointer.
        UserActionDoneFlag done{false};
        m_queue->m_handOver.store(action, std::memory_order_release);
        emit Handle(action, &done);
        while (!done.load())
            QThread::msleep(HandOverPollMs);
        return;
    }
    m_queue->Handle(action);
}
