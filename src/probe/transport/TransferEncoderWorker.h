#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

class TransmitPacker;

// Packs the transmit packets that wait in the transmit ring into USB transfers (see
// TransmitPacker).
class TransferEncoderWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public:
    explicit TransferEncoderWorker(TransmitPacker *packer, QObject *parent = nullptr)
        : DataTransferEngineWorker(parent), m_packer(packer)
    {
    }

public slots:
    void DoWork() override;

private:
    TransmitPacker *m_packer;
};
