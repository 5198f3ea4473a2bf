#pragma once

#include "probe/transport/DataTransferEngine.h"

// Transfer stage in the thread "TransferEncoderWorker".
class TransferEncoder : public DataTransferEngine
{
    Q_OBJECT
public:
    explicit TransferEncoder(QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;
};
