#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

class ReceiveShortcut;

// Cuts received transfers back into packets for the packet dispatcher.
class TransferDecoderWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public:
    explicit TransferDecoderWorker(ReceiveShortcut *shortcut, QObject *parent = nullptr)
        : DataTransferEngineWorker(parent), m_shortcut(shortcut)
    {
    }

public slots:
    void DoWork() override;

private:
    // Packets handed to the packet ring at once, at most.
    static constexpr int Batch = 32;

    ReceiveShortcut *m_shortcut;
};
