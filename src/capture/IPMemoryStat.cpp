/*
 * Fetches the memory-controller status of one capture unit and turns it into a capture count and a
 * sample position. Read latches the status, sizes the request from the unit's field widths and
 * unpacks the reply into members. Status then interprets those members with the unit's project
 * settings and touches no hardware, so it reports the state of the last Read.
 */
#include "capture/IPMemoryStat.h"

#include "capture/IPRegAccessCtrl.h"
#include "capture/IPStatus.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "foundation/messages/VelLog.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"

IPMemoryStat::IPMemoryStat(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging,
                           const CfgDBSystem *system, IPRegAccessCtrl *regAccess, QObject *parent)
    : IPAccess(parent), m_target(core, debugging, system), m_regAccess(regAccess)
{
}

namespace {

// Reads nbits from the stream at *pos, least significant bit first across bytes.
quint64 Take(const RegisterImage &image, int *pos, int nbits)
{
    quint64 v = 0;
    for (int i = 0; i < nbits; ++i, ++*pos) {
        if ((image.ByteAt(*pos / 8) >> (*pos % 8)) & 1u)
            v |= quint64(1) << i;
    }
    return v;
}

} // namespace

quint32 IPMemoryStat::Read()
{
    // Init drops command bits set earlier in this object, so only the latch bit goes out. A failed
    // latch returns the control register's code, not MemoryStat.
    m_regAccess->Init();
    m_regAccess->SetLoadStatus();
    const quint32 latch = m_regAccess->Write();
    if (latch != 0)
        return latch;

    int d = 0;
    int a = 0;
    int w = 0;
    QString why;
    if (!m_target.Widths(&d, &a, &w, &why)) {
        emit Log(why, VelLog::Error);
        return IPStatus::MemoryStat;
    }
    const int p = NrOfBits(quint32(m_target.CaptureUnit()->FifoDepth() - 1));
    m_writeImage.Clear();
    m_writeImage.Append(quint64(0x60 + m_target.Unit()), 8);
    // Byte count minus one for p + d + w + 5 bits, rounded up: p = 10, d = 4 and w = 6 make 25
    // bits, so 4 bytes and a value of 3.
    m_writeImage.Append(quint64(((p + d + w + 12) >> 3) - 1), 8);
    m_pointer = 0;
    m_counter = 0;
    m_state = 0;
    if (IPAccess::Read() != 0)
        return IPStatus::MemoryStat;

    int pos = 0;
    // Each Take advances pos, so the calls must stay in the order of the fields in the reply.
    m_pointer = Take(m_readImage, &pos, p);
    m_blocks = Take(m_readImage, &pos, d);
    m_counter = Take(m_readImage, &pos, w) + 1;
    m_state = quint8(Take(m_readImage, &pos, 3));
    m_flag = Take(m_readImage, &pos, 1) != 0;
    m_done = Take(m_readImage, &pos, 1) != 0;
    return 0;
}

void IPMemoryStat::Status(quint8 &state, qint64 &captures, qint64 &position, bool &flag, bool &done) const
{
    state = m_state;
    flag = m_flag;
    done = m_done;
    const CfgDBCaptureSettings *s = m_target.Settings();
    const CfgDBCaptureUnit *u = m_target.CaptureUnit();
    if (s == nullptr || u == nullptr) {
        captures = 0;
        position = 0;
        return;
    }
    const quint64 fifo = quint64(qMax(0, u->FifoDepth()));
    const quint64 rounded = (s->SamplesPerSegment() + 31) / 32 * 32;
    // Segments at least as long as the FIFO are counted in quarter-FIFO blocks: depth 1024, 3
    // blocks and pointer 10 give position 778.
    position = rounded < fifo ? qint64(m_pointer) : qint64((fifo / 4) * m_blocks + m_pointer);
    // The counter is the received field plus one: 8 segments and a field of 5 give 2 captures.
    captures = qint64(s->NumberOfSegments()) - qint64(m_counter);
    if (m_done) {
        captures = qint64(s->NumberOfSegments());
        position = 0;
    }
}
