/*
 * Runs the message splitter on a thread that lives as long as this object; the thread is stopped
 * before the worker is deleted.
 */
#include "probe/transport/MessageDispatcher.h"

#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/transport/ThreadShutdown.h"

MessageDispatcher::MessageDispatcher() : m_worker(new MessageDispatcherWorker)
{
    m_thread.setObjectName("MessageDispatcherWorker");
    // Works only because the worker has no parent: Qt does not move an object that has one.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

MessageDispatcher::~MessageDispatcher()
{
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}
