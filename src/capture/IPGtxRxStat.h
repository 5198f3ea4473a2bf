/*
 * Reads the receiver status; both flags are decoded from the byte of the last Read.
 */
#pragma once

#include "capture/IPAccess.h"

class IPGtxRxStat : public IPAccess
{
    Q_OBJECT

public:
    explicit IPGtxRxStat(QObject *parent = nullptr);
    quint32 Read();
    bool BufferError() const { return (m_readImage.ByteAt(0) & 0x01) != 0; }
    bool InitDone() const { return (m_readImage.ByteAt(0) & 0x10) != 0; }
};
