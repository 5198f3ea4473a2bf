/*
 * Holds a stage's endpoints and its stop flag, which is atomic because ShutDown may be called from
 * another thread while the loop runs.
 */
#include "probe/transport/DataTransferEngineWorker.h"

DataTransferEngineWorker::DataTransferEngineWorker(QObject *parent) : QObject(parent)
{
}

void DataTransferEngineWorker::SetEndpoints(BufBase *input, BufBase *output)
{
    m_input = input;
    m_output = output;
}

void DataTransferEngineWorker::DoWork()
{
}

void DataTransferEngineWorker::ShutDown()
{
    m_stop = true;
}
