/*
 * Sets up the receive stage by naming its thread and passing the shortcut on to the worker that
 * reads the driver.
 */
#include "probe/transport/ReceiveData.h"

#include "probe/transport/ReceiveDataWorker.h"

ReceiveData::ReceiveData(ReceiveShortcut *shortcut, QObject *parent) : DataTransferEngine(parent), m_shortcut(shortcut)
{
    m_thread.setObjectName("ReceiveDataWorker");
}

DataTransferEngineWorker *ReceiveData::CreateWorker()
{
    return new ReceiveDataWorker(m_shortcut);
}
