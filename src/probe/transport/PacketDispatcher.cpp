/*
 * Runs a packet worker's loop on its own thread and gives the packet interface a handler that
 * passes packets straight to that worker. The handler holds a bare pointer, so it is set once the
 * worker exists and cleared before the worker is deleted. After StopThread the worker is null, and
 * the other calls do nothing.
 */
#include "probe/transport/PacketDispatcher.h"

#include "probe/transport/PacketDispatcherWorker.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"

PacketDispatcher::PacketDispatcher(PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_worker(new PacketDispatcherWorker(packetIntf))
{
    m_thread.setObjectName("PacketDispatcherWorker");
    m_worker->moveToThread(&m_thread);
    connect(this, &PacketDispatcher::DoShutDown, m_worker, &PacketDispatcherWorker::ShutDown);
    // The loop starts with the thread (see DataTransferEngine::Start).
    connect(&m_thread, &QThread::started, m_worker, &PacketDispatcherWorker::DoWork, Qt::DirectConnection);
    m_thread.start();
    if (m_packetIntf) {
        PacketDispatcherWorker *worker = m_worker;
        m_packetIntf->SetPacketHandler(
            [worker](const quint16 *packets, int count) { return worker->ReceiveDirect(packets, count); });
    }
}

PacketDispatcher::~PacketDispatcher()
{
    StopThread();
}

void PacketDispatcher::SetSampleQueue(SampleDataQueue *queue)
{
    if (m_worker)
        m_worker->SetSampleQueue(queue);
}

void PacketDispatcher::RequestStop()
{
    // A direct call, because a queued one would wait for the thread's event loop, which does not
    // start until DoWork returns.
    if (m_worker)
        m_worker->RequestStop();
}

bool PacketDispatcher::StopThread()
{
    // A second call, such as the destructor's after an explicit stop, finds no worker and leaves
    // the interface's handler alone.
    if (m_packetIntf && m_worker)
        m_packetIntf->SetPacketHandler(nullptr);
    const bool clean = ThreadShutdown::Stop(m_thread);
    delete m_worker;
    m_worker = nullptr;
    return clean;
}
