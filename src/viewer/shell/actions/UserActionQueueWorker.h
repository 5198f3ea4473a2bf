#pragma once

#include "viewer/shell/actions/UserActionQueue.h"

#include <QObject>

#include <atomic>

// The loop of a user-action queue's worker thread: takes one action at a time, oldest first, and
// dispatches it; ends when its stop flag is set and nothing is pending.
class UserActionQueueWorker : public QObject
{
    Q_OBJECT

public:
    UserActionQueueWorker(UserActionQueue *queue, UserActionHandler *rootHandler);
    ~UserActionQueueWorker() override;

    // Runs a thread-type-2 action on the queue's (GUI) thread and waits for it; any other action
    // on the calling thread.
    void Dispatch(UserAction *action);

    // Set by the stopping thread; cleared by the loop when it has ended.
    std::atomic<bool> stop{false};
    // How long the worker sleeps between looks at a GUI-thread hand-over's done flag.
    static constexpr unsigned long HandOverPollMs = 1;

public slots:
    void Start();

signals:
    void Handle(UserAction *action, UserActionDoneFlag *done);

private:
    UserActionQueue *m_queue;
    UserActionHandler *m_rootHandler;
};
