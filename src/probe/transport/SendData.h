#pragma once

#include "probe/transport/DataTransferEngine.h"

// Transfer stage in the thread "SendDataWorker".
class SendData : public DataTransferEngine
{
    Q_OBJECT
public:
    explicit SendData(QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;
};
