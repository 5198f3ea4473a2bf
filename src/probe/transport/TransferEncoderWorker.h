#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

// Packs the transmit packets into USB transfers: a packet with the flush flag, or the 64th packet, sends the transfer at once.
class TransferEncoderWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public slots:
    void DoWork() override;
};
