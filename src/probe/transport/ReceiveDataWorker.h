#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

// Reads the probe's transfers from the driver into the receive transfer ring.
class ReceiveDataWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public slots:
    void DoWork() override;
};
