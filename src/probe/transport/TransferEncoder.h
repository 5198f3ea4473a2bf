#pragma once

#include "probe/transport/DataTransferEngine.h"

class TransmitPacker;

// Transfer stage in the thread "TransferEncoderWorker".
class TransferEncoder : public DataTransferEngine
{
    Q_OBJECT
public:
    // The packer is shared with the senders that pack their packets directly; not owned.
    explicit TransferEncoder(TransmitPacker *packer, QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;

private:
    TransmitPacker *m_packer;
};
