#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

// Hands each packed transfer to the driver's bulk-out write.
class SendDataWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public slots:
    void DoWork() override;
};
