/*
 * Reads back one byte; Value returns that of the last Read.
 */
#pragma once

#include "capture/IPAccess.h"

class IPDummyRegStat : public IPAccess
{
    Q_OBJECT

public:
    explicit IPDummyRegStat(QObject *parent = nullptr);
    quint32 Read();
    quint8 Value() const { return m_readImage.ByteAt(0); }
};
