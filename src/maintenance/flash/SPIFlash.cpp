/*
 * Runs flash operations as blocking calls over a worker in another thread. Each public operation
 * hands Run a function that emits its Start signal; Run creates the worker, emits, processes
 * events until DoneSlot sets m_done, then reads the result and removes the worker.
 */
#include "maintenance/flash/SPIFlash.h"

#include "maintenance/flash/FlashClock.h"
#include "maintenance/flash/SPIFlashWorker.h"
#include "probe/transport/ThreadShutdown.h"

#include <QCoreApplication>

SPIFlash::SPIFlash(SPIMaster *spi, MMRAccess *access, QObject *parent)
    : QObject(parent), m_spi(spi), m_access(access), m_clock(&FlashClock::Real())
{
    // Queued signals need their argument types registered; this pointer crosses threads in
    // StartGetParameters.
    qRegisterMetaType<QByteArray *>("QByteArray*");
}

SPIFlash::~SPIFlash()
{
    if (m_worker)
        StopWorker();
}

void SPIFlash::DoneSlot()
{
    m_done = true;
}

void SPIFlash::StartWorker()
{
    m_thread.setObjectName("SPIFlashWorker");
    m_worker = new SPIFlashWorker(m_spi, m_access, m_clock);
    m_worker->moveToThread(&m_thread);
    connect(this, &SPIFlash::StartProgram, m_worker, &SPIFlashWorker::Program);
    connect(this, &SPIFlash::StartSetParameters, m_worker,
            qOverload<QByteArray, uint>(&SPIFlashWorker::SetParameters));
    connect(this, &SPIFlash::StartGetParameters, m_worker, &SPIFlashWorker::GetParameters);
    connect(this, &SPIFlash::StartClearParameters, m_worker, &SPIFlashWorker::StartClearParameters);
    connect(m_worker, &SPIFlashWorker::Status, this, &SPIFlash::Status);
    connect(m_worker, &SPIFlashWorker::Log, this, qOverload<QString, uint>(&SPIFlash::Log));
    connect(m_worker, &SPIFlashWorker::Done, this, &SPIFlash::DoneSlot);
    m_thread.start();
}

void SPIFlash::StopWorker()
{
    ThreadShutdown::Stop(m_thread);
    disconnect(m_worker, nullptr, this, nullptr);
    disconnect(this, nullptr, m_worker, nullptr);
    delete m_worker;
    m_worker = nullptr;
}

template <class Start>
int SPIFlash::Run(Start start)
{
    // The exchange tests and claims in one step, so a nested call leaves before it touches the
    // running operation's worker or m_done.
    if (m_running.exchange(true))
        return Busy;
    // Cleared before the start, or the previous operation's true would end the wait at once.
    m_done = false;
    StartWorker();
    start();
    while (!m_done) {
        // This delivers the queued DoneSlot; sleeping alone would not end the loop.
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // The last status and log lines the worker sent before it ended.
    QCoreApplication::processEvents();
    // Read before StopWorker deletes the worker.
    const int result = m_worker->Result();
    StopWorker();
    QCoreApplication::processEvents();
    // Cleared after the last event pass, so a call made from one of those events still gets Busy.
    m_running = false;
    return result;
}

int SPIFlash::Program(const QString &path, quint32 address, bool eraseOnly)
{
    return Run([&] { emit StartProgram(path, address, eraseOnly); });
}

int SPIFlash::GetParameters(QByteArray *out, quint32 size, quint32 address, bool parameterFlag)
{
    // The caller stays blocked until Done arrives, so its local array remains in scope meanwhile.
    return Run([&] { emit StartGetParameters(out, size, address, parameterFlag); });
}

int SPIFlash::SetParameters(const QByteArray &data, quint32 address)
{
    return Run([&] { emit StartSetParameters(data, address); });
}

int SPIFlash::ClearParameters(const QByteArray &data, quint32 address)
{
    return Run([&] { emit StartClearParameters(data, address); });
}
