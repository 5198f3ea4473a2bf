#include "capture/download/SystemGetDataWorker.h"

#include "capture/download/BlocksToSamples.h"
#include "capture/download/DownloadProgressView.h"
#include "foundation/ReturnMessages.h"
#include "probe/packet/SampleDataQueue.h"

#include <QThread>

namespace {
constexpr quint32 kTooManyData = 0x80020C01;
}

SystemGetDataWorker::SystemGetDataWorker(SampleDataQueue *queue, BlocksToSamples *converter)
    : m_queue(queue), m_converter(converter)
{
}

void SystemGetDataWorker::BeginDownload(DownloadProgressView *view)
{
    QMutexLocker lock(&m_viewMutex);
    m_view = view;
    m_aborted.store(false);
    m_finishClaimed.store(false);
}

void SystemGetDataWorker::ReleaseView()
{
    QMutexLocker lock(&m_viewMutex);
    m_view = nullptr;
}

void SystemGetDataWorker::Exec()
{
    m_running.store(true);
    while (!m_stop.load()) {
        const PacketType *packet = m_queue->Front();
        if (m_stop.load()) {
            m_queue->Pop();
            break;
        }
        ++m_packetsSeen;
        quint32 status = 0;
        if (m_converter->AllSamplesReceived()) {
            status = kTooManyData;
        } else {
            status = m_converter->Packet_DDR3(packet);
            const bool all = m_converter->AllSamplesReceived();
            {
                QMutexLocker lock(&m_viewMutex);
                if (m_view) {
                    if (all)
                        m_view->SetStatus(m_aborted.load() ? DownloadProgressView::Aborted
                                                           : DownloadProgressView::Complete);
                    else
                        m_view->SetDone(m_converter->SamplesProduced());
                }
            }
            if (all && !m_aborted.load() && ClaimFinish())
                m_converter->Finish(false);
        }
        if (status != 0)
            emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, false);
        m_queue->Pop();
    }
    m_stop.store(false);
    m_running.store(false);
}

void SystemGetDataWorker::Stop()
{
    m_stop.store(true);
    m_queue->Push(new PacketType);
    while (m_running.load())
        QThread::msleep(1);
}
