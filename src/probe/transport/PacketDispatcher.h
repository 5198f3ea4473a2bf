#pragma once

#include <QObject>
#include <QThread>

class PacketDispatcherWorker;
class PacketIntf;
class SampleDataQueue;

// Owns the thread "PacketDispatcherWorker", whose loop runs from construction on.
class PacketDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit PacketDispatcher(PacketIntf *packetIntf, QObject *parent = nullptr);
    ~PacketDispatcher() override;

    PacketDispatcherWorker *Worker() const { return m_worker; }
    void SetSampleQueue(SampleDataQueue *queue);
    void RequestStop();
    // Returns false when the thread had to be terminated.
    bool StopThread();

signals:
    void DoWork();
    void DoShutDown();

private:
    QThread m_thread;
    PacketDispatcherWorker *m_worker;
};
