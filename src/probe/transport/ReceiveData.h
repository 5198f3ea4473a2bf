#pragma once

#include "probe/transport/DataTransferEngine.h"

class ReceiveShortcut;

// Transfer stage in the thread "ReceiveDataWorker".
class ReceiveData : public DataTransferEngine
{
    Q_OBJECT
public:
    // The shortcut to the packet dispatcher's handling is shared with the later stages; not owned.
    explicit ReceiveData(ReceiveShortcut *shortcut, QObject *parent = nullptr);

protected:
    DataTransferEngineWorker *CreateWorker() override;

private:
    ReceiveShortcut *m_shortcut;
};
