#include "probe/access/MMRAccess.h"

#include "probe/access/MMRAccessReadWorker.h"
#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"

namespace {
// A packet is sent once this little room is left; the largest command takes 6 bytes, and the
// sum word must stay free.
constexpr int MinFreeBytes = 8;
}

MMRAccess::MMRAccess(PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_worker(new MMRAccessReadWorker)
{
    m_thread.setObjectName("MMRAccessReadWorker");
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

MMRAccess::~MMRAccess()
{
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}

void MMRAccess::AppendWrite(quint16 *&cursor, const MMRAccessEntry &entry) const
{
    if (entry.Mask == 0xFFFF)
        m_encoder.MmrWrite(cursor, entry.Address, entry.Value);
    else
        m_encoder.MmrWriteMasked(cursor, entry.Address, entry.Value, entry.Mask);
}

quint32 MMRAccess::Write(quint8 address, quint16 value, quint16 mask)
{
    QMutexLocker lock(&m_mutex);
    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return 0;
    AppendWrite(packet->CursorRef(), MMRAccessEntry(true, address, value, mask));
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();
    return 0;
}

bool MMRAccess::WaitSent()
{
    return m_packetIntf->WaitTxWritten(m_sendTimeoutMs);
}

quint32 MMRAccess::Read(quint8 address, quint16 *value)
{
    QMutexLocker lock(&m_mutex);
    m_worker->Expect(address);
    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return ReadTimedOut;
    m_encoder.MmrReadCommit(packet->CursorRef(), address);
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();

    const bool inTime = m_worker->WaitForReply(ReplyWait::Clock::now(), m_readTimeoutMs);
    if (inTime)
        *value = m_worker->Value();
    // A reply seen too late is taken off as well: it answers nothing any more.
    m_worker->ClearReplyReceived();
    return inTime ? 0 : ReadTimedOut;
}

quint32 MMRAccess::Execute(QList<MMRAccessEntry> &entries)
{
    QMutexLocker lock(&m_mutex);
    // A packet is taken only for a command to put in it: an empty packet would go out with a
    // payload length of -1 bits.
    PacketBuf *packet = nullptr;
    for (const MMRAccessEntry &entry : entries) {
        if (!packet) {
            packet = m_packetIntf->GetTxPacket();
            if (!packet)
                return 0;
        }
        if (entry.IsWrite)
            AppendWrite(packet->CursorRef(), entry);
        else
            m_encoder.MmrReadCommit(packet->CursorRef(), entry.Address);
        if (packet->FreeBytes() < MinFreeBytes) {
            packet->Finalize(0, true);
            m_packetIntf->SendTxPacket();
            packet = nullptr;
        }
    }
    if (packet) {
        packet->Finalize(0, true);
        m_packetIntf->SendTxPacket();
    }
    return 0;
}
