#pragma once

#include "probe/transport/DataTransferEngineWorker.h"

class ReceiveShortcut;

// Reads the probe's transfers from the driver into the receive transfer ring, or hands them to the
// packet dispatcher's handling at once when the later stages are idle (see ReceiveShortcut).
class ReceiveDataWorker : public DataTransferEngineWorker
{
    Q_OBJECT
public:
    explicit ReceiveDataWorker(ReceiveShortcut *shortcut, QObject *parent = nullptr)
        : DataTransferEngineWorker(parent), m_shortcut(shortcut)
    {
    }

public slots:
    void DoWork() override;

private:
    ReceiveShortcut *m_shortcut;
};
