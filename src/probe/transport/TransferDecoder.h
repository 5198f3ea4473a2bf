#pragma once

#include "probe/transport/DataTransferEngine.h"

// Transfer stage in the thread "TransferDecoderWorker".
class TransferDecoder : public DataTransferEngine
{
    Q_OBJECT
public:
    explicit TransferDecoder(QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;
};
