#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>

#include <atomic>

class FlashClock;
class MMRAccess;
class SPIFlashWorker;
class SPIMaster;

// Operations on the probe's SPI flash. Each runs in a fresh worker in the thread "SPIFlashWorker"
// while the calling thread waits in 1 ms steps, processing its events (so status and log lines
// reach their receivers). One operation at a time: a call made while one runs (from an event
// handled during the wait) returns 0x80020901 at once.
class SPIFlash : public QObject
{
    Q_OBJECT
public:
    static constexpr int Busy = int(0x80020901u);

    SPIFlash(SPIMaster *spi, MMRAccess *access, QObject *parent = nullptr);
    ~SPIFlash() override;

    // The clock of the worker's polls and pauses (tests: a virtual one).
    void SetClock(FlashClock *clock) { m_clock = clock; }
    // Whether an operation runs now (its caller waits in a nested event loop).
    bool IsBusy() const { return m_running; }
    // Whether the last operation has finished (set before its final status is reported).
    bool IsDone() const { return m_done; }

    int Program(const QString &path, quint32 address, bool eraseOnly);
    int GetParameters(QByteArray *out, quint32 size, quint32 address, bool parameterFlag);
    int SetParameters(const QByteArray &data, quint32 address);
    int ClearParameters(const QByteArray &data, quint32 address);

signals:
    int StartProgram(QString path, uint address, bool eraseOnly);
    int StartSetParameters(QByteArray data, uint address);
    int StartGetParameters(QByteArray *out, uint size, uint address, bool parameterFlag);
    int StartClearParameters(QByteArray data, uint address);
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);
    void Status(QString text, uint percent);

public slots:
    void DoneSlot();

private:
    template <class Start>
    int Run(Start start);
    void StartWorker();
    void StopWorker();

    SPIMaster *m_spi;
    MMRAccess *m_access;
    FlashClock *m_clock;
    SPIFlashWorker *m_worker = nullptr;
    QThread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_running{false};
};
