/*
 * Decodes three error flags from the first received byte; they describe the last Read, so call
 * that first and check its result.
 */
#pragma once

#include "capture/IPAccess.h"

class IPRegAccessStat : public IPAccess
{
    Q_OBJECT

public:
    explicit IPRegAccessStat(QObject *parent = nullptr);
    quint32 Read();
    bool Overflow() const { return (m_readImage.ByteAt(0) & 0x01) != 0; }
    bool WriteError() const { return (m_readImage.ByteAt(0) & 0x02) != 0; }
    bool ReadError() const { return (m_readImage.ByteAt(0) & 0x04) != 0; }
};
