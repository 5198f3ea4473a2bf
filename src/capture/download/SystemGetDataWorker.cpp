/*
 * Takes sample-data packets off a queue and feeds them to the converter until a stop request
 * arrives. Exec looks at the front packet, checks its sequence number, converts or skips it, and
 * pops it last because the pointer is used up to then. Other threads steer the loop through
 * atomics and share the view under m_viewMutex. BeginDownload has to come before a download's
 * packets, since it reopens the finish claim.
 */
#include "capture/download/SystemGetDataWorker.h"

#include "capture/download/BlocksToSamples.h"
#include "capture/download/DownloadProgressView.h"
#include "foundation/messages/ReturnMessages.h"
#include "probe/packet/SampleDataQueue.h"

#include <QThread>

namespace {
constexpr quint32 kTooManyData = 0x80020C01;
constexpr int kSequenceModulo = 2048;
constexpr quint16 kSequenceMask = 0x7FF;
constexpr quint16 kResyncFlag = 0x800;
} // namespace

SystemGetDataWorker::SystemGetDataWorker(SampleDataQueue *queue, BlocksToSamples *converter)
    : m_queue(queue), m_converter(converter)
{
}

void SystemGetDataWorker::BeginDownload(DownloadProgressView *view)
{
    QMutexLocker lock(&m_viewMutex);
    m_view = view;
    m_aborted.store(false);
    m_packetsLost.store(0);
    m_finishClaimed.store(false);
}

int SystemGetDataWorker::SequenceGap(const PacketType &packet)
{
    if (packet.size() < 2)
        return 0;
    const int sequence = packet.at(1) & kSequenceMask;
    const bool resync = (packet.at(1) & kResyncFlag) != 0;
    const int expected = m_nextSequence;
    // Updated before the early return, so a resync packet or the very first one also sets the
    // number expected next.
    m_nextSequence = (sequence + 1) % kSequenceModulo;
    if (resync || expected < 0)
        return 0;
    // Adding the modulus keeps the difference from going negative across the wrap: expecting 2046
    // and getting 1 gives (1 - 2046 + 2048) % 2048 = 3, for 2046, 2047 and 0.
    return (sequence - expected + kSequenceModulo) % kSequenceModulo;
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
        // Checked again because Front may have returned the empty packet from Stop, which must be
        // popped and not converted.
        if (m_stop.load()) {
            m_queue->Pop();
            break;
        }
        ++m_packetsSeen;
        quint32 status = 0;
        const int gap = SequenceGap(*packet);
        const bool claimed = m_finishClaimed.load();
        if (gap > 0 && !claimed && m_packetsLost.load() == 0)
            emit Log(QStringLiteral("Sample data lost: %1 packet(s) missing before packet %2 after %3 of %4 samples. "
                                    "The rest of this download is left out.")
                         .arg(gap)
                         .arg(packet->at(1) & kSequenceMask)
                         .arg(m_converter->SamplesProduced())
                         .arg(m_converter->ExpectedSamples()),
                     2, false);
        if (gap > 0 && !claimed)
            m_packetsLost += quint64(gap);
        // After a gap the stall time ends the download with the rows before it.
        if (m_packetsLost.load() > 0 && !claimed) {
            m_queue->Pop();
            continue;
        }
        if (m_converter->AllSamplesReceived()) {
            status = kTooManyData;
        } else {
            status = m_converter->Packet_DDR3(packet);
            const bool all = m_converter->AllSamplesReceived();
            {
                QMutexLocker lock(&m_viewMutex);
                if (m_view) {
                    // The last samples count as done before the view turns to what follows.
                    m_view->SetDone(m_converter->SamplesProduced());
                    if (all)
                        m_view->SetStatus(m_aborted.load() ? DownloadProgressView::Aborted
                                                           : DownloadProgressView::Complete);
                }
            }
            // ClaimFinish stands last because it takes the claim as a side effect; an aborted or
            // incomplete download must leave it for another caller.
            if (all && !m_aborted.load() && ClaimFinish()) {
                m_converter->Finish(false);
            } else if (!all && m_converter->DatabaseFailed() && !m_aborted.load() && ClaimFinish()) {
                // Queued before the end of the download, so the stop cannot reach the next one.
                emit WriteFailed();
                m_converter->Finish(false);
            }
        }
        if (status != 0)
            emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, false);
        m_queue->Pop();
    }
    // Cleared before m_running, so that once Stop sees the loop gone its request is gone too and
    // Exec can run again.
    m_stop.store(false);
    m_running.store(false);
}

void SystemGetDataWorker::Stop()
{
    m_stop.store(true);
    // The flag is set first; this empty packet then gives Front something to return when the queue
    // holds nothing else.
    m_queue->Push(new PacketType);
    while (m_running.load())
        QThread::msleep(1);
}
