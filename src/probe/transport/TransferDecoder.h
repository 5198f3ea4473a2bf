#pragma once

#include "probe/transport/DataTransferEngine.h"

class ReceiveShortcut;

// Transfer stage in the thread "TransferDecoderWorker".
class TransferDecoder : public DataTransferEngine
{
    Q_OBJECT
public:
    // The shortcut is shared with the receive stage and the dispatcher; not owned.
    explicit TransferDecoder(ReceiveShortcut *shortcut, QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;

private:
    ReceiveShortcut *m_shortcut;
};
