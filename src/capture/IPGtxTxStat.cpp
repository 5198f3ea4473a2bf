/*
 * Reads one status byte with a nibble of error bits and a nibble of ready bits, judged only for
 * the lanes named in the last Read.
 */
#include "capture/IPGtxTxStat.h"

#include "capture/IPStatus.h"

IPGtxTxStat::IPGtxTxStat(QObject *parent) : IPAccess(parent)
{
    m_writeImage.Append(0x41, 8);
    m_writeImage.Append(0x00, 8);
}

quint32 IPGtxTxStat::Read(int lanes)
{
    m_lanes = qBound(0, lanes, 4);
    m_writeImage.Clear();
    m_writeImage.Append(0x41, 8);
    m_writeImage.Append(0x00, 8);
    return IPStatus::Map(IPAccess::Read(), IPStatus::GtxStat);
}

bool IPGtxTxStat::AllReady() const
{
    // Ready bits sit in the high nibble: two lanes give mask 0x30.
    const quint8 mask = quint8(((1u << m_lanes) - 1) << 4);
    return (m_readImage.ByteAt(0) & mask) == mask;
}

bool IPGtxTxStat::BufferError() const
{
    const quint8 mask = quint8((1u << m_lanes) - 1);
    return (m_readImage.ByteAt(0) & mask) != 0;
}
