#pragma once

#include "capture/IPAccess.h"

class IPGtxTxStat : public IPAccess
{
    Q_OBJECT

public:
    explicit IPGtxTxStat(QObject *parent = nullptr);
    quint32 Read(int lanes);
    // Initialisation done on every one of the lanes read (true for none).
    bool AllReady() const;
    bool BufferError() const;

private:
    int m_lanes = 0;
};
