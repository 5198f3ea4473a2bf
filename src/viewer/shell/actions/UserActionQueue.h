#pragma once

#include <QList>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QThread;
class UserAction;
class UserActionHandler;
class UserActionQueueWorker;

// The flag a worker waits on while the GUI thread handles an action for it.
using UserActionDoneFlag = std::atomic<bool>;

// The ordered queue of one viewer window's user actions. Every producer's UserActionEvent signal
// reaches Add on the GUI thread; the worker thread "UserActionQueueWorker" takes the actions one
// at a time, oldest first, and runs each through the root handler: on its own thread, or on the
// GUI thread while it waits when the action's thread type is 2. The queue owns every action it is
// given and deletes it after handling, as a duplicate, or when it refuses it during shut-down.
class UserActionQueue : public QObject
{
    Q_OBJECT

public:
    explicit UserActionQueue(UserActionHandler *rootHandler, QObject *parent = nullptr);
    // Refuses new actions, lets the pending ones run out (StopThread), stops the worker and deletes
    // what is left.
    ~UserActionQueue() override;

    // Appends a handler to the root handler's children.
    void AddHandler(UserActionHandler *handler);

    void StartThread();
    // Ends the worker loop once the pending actions are handled, then the thread. Meanwhile the
    // events posted to this thread are delivered (the actions wait for them), but no event loop
    // runs and no deferred deletion comes: those wait for the event loop. Safe to call more than
    // once.
    void StopThread();

    bool IsShuttingDown() const { return m_shuttingDown.load(); }

    // Takes the pending actions of a type off the list (and deletes them); returns how many.
    int RemovePending(int type);
    // True while the worker hands an action of the type to the handlers.
    bool IsHandling(int type) const { return m_handlingType.load() == type; }
    // True while an action of the type waits on the list or is being handled.
    bool Holds(int type) const;
    // How long StopThread waits for the thread to quit before it terminates it, and again after.
    static constexpr unsigned long ThreadQuitWaitMs = 1000;

public slots:
    void Add(UserAction *action);
    // Runs one action through the root handler (not while a drag is being handled, except a
    // configuration change), deletes it and then sets the done flag when one is given.
    void Handle(UserAction *action, UserActionDoneFlag *done);
    void Handle(UserAction *action);

signals:
    void StartWorker();
    // The worker has handled an action of the type (emitted on the worker's thread).
    void ActionDone(int type);

private:
    friend class UserActionQueueWorker;

    // Worker side: blocks until an action is pending and takes it off the list.
    UserAction *TakeNext();
    int PendingCount() const;

    // Shared by Add and the worker; the standard mutex and condition let the thread sanitizer
    // see each hand-over. The worker waits on the condition while the list is empty.
    QList<UserAction *> m_pending;
    mutable std::mutex m_pendingLock;
    std::condition_variable m_pendingAdded;
    QThread *m_thread = nullptr;
    UserActionQueueWorker *m_worker = nullptr;
    UserActionHandler *m_rootHandler = nullptr;
    // The action a waiting worker hands to the GUI thread, published before the request is sent
    // and read first by the GUI side, so that its fields are seen as the worker left them.
    std::atomic<UserAction *> m_handOver{nullptr};
    bool m_drag = false;
    // The type of the action the worker is dispatching; 0 between actions.
    std::atomic<int> m_handlingType{0};
    std::atomic<bool> m_shuttingDown{false};
    bool m_stopped = false;
};
