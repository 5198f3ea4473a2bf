#pragma once

#include <QObject>
#include <QThread>

class PacketDispatcherWorker;
class PacketIntf;
class SampleDataQueue;

// Owns the thread "PacketDispatcherWorker", whose loop runs from construction on. The worker's
// handling is also the transport's short way for packets that find the loop idle; the transport
// outlives the dispatcher.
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
    PacketIntf *m_packetIntf;
    QThread m_thread;
    PacketDispatcherWorker *m_worker;
};
