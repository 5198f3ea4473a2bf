#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

// Cuts received transfers back into packets for the packet dispatcher.
class TransferDecoderWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public slots:
    void DoWork() override;

private:
    // Packets handed to the packet ring at once, at most.
    static constexpr int Batch = 32;
};
