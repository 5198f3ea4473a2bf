#pragma once

#include <QObject>
#include <QThread>

class MessageDispatcherWorker;

// Owns the thread "MessageDispatcherWorker" with the message splitter in it.
class MessageDispatcher : public QObject
{
    Q_OBJECT
public:
    MessageDispatcher();
    ~MessageDispatcher() override;

    MessageDispatcherWorker *Worker() const { return m_worker; }

private:
    QThread m_thread;
    MessageDispatcherWorker *m_worker;
};
