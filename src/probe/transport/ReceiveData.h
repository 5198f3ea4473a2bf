#pragma once

#include "probe/transport/DataTransferEngine.h"

// Transfer stage in the thread "ReceiveDataWorker".
class ReceiveData : public DataTransferEngine
{
    Q_OBJECT
public:
    explicit ReceiveData(QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;
};
