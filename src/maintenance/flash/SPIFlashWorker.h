/*
 * Declares the worker that performs one flash operation per slot call and reports through signals
 * and a stored result. The slots share the private steps, which return 0 or a status code, while
 * Finish turns that code into the int that both the slot and Result() give. The three
 * collaborators are borrowed pointers and must outlive the worker.
 */
#pragma once

#include "maintenance/flash/SpiElement.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class FlashClock;
class MMRAccess;
class SPIMaster;

// One operation on the probe's SPI flash, run in the thread "SPIFlashWorker": identify the flash,
// erase the sectors an image covers, program it page by page and read it back.
class SPIFlashWorker : public QObject
{
    Q_OBJECT
public:
    // Tied to the 16-bit shifts in SectorRange and to the sector byte sent with the erase command,
    // so it cannot be changed alone.
    static constexpr quint32 SectorBytes = 0x10000;
    // Also the chunk size for reads, which keeps each burst below the master's word limit.
    static constexpr int PageBytes = 256;
    // Applies to each sector erase separately, not to the whole run.
    static constexpr int BusyLimitMs = 5000;
    // Page programming relies on this fixed pause; the busy bit is not polled there.
    static constexpr int PagePauseMs = 3;

    SPIFlashWorker(SPIMaster *spi, MMRAccess *access, FlashClock *clock);

    int Result() const { return m_result; }

public slots:
    int Program(QString path, uint address, bool eraseOnly);
    int SetParameters(QByteArray data, uint address, bool eraseOnly);
    int SetParameters(QByteArray data, uint address);
    // out is written while the slot runs, so a queued caller must keep it alive until Done.
    int GetParameters(QByteArray *out, uint size, uint address, bool parameterFlag);
    int StartClearParameters(QByteArray data, uint address);

signals:
    void Done();
    void Log(QString text, uint level);
    void Status(QString text, uint percent);

private:
    quint32 Fail(quint32 code, uint level = 2);
    quint32 Transfer(const QList<SpiElement> &elements, QList<quint8> *reply);
    quint32 Identify();
    quint32 ReadStatus(quint8 *value);
    quint32 ReadConfiguration(quint8 *value);
    quint32 WriteRegisters(quint8 status, quint8 configuration);
    quint32 ParameterSectorsTop();
    quint32 WaitWhileBusy();
    void SectorRange(quint32 address, quint32 size, bool checkAlignment, quint32 *first, quint32 *last);
    quint32 EraseSectors(quint32 first, quint32 last);
    quint32 CheckErased(quint32 first, quint32 last);
    quint32 ProgramPages(const QByteArray &data, quint32 address);
    quint32 VerifyPages(const QByteArray &data, quint32 address);
    quint32 ReadData(QByteArray *out, quint32 address, quint32 size, bool parameterFlag);
    quint32 Prepare(bool livenessRead);
    quint32 ProgramImage(const QByteArray &data, quint32 address, bool eraseOnly);
    int Finish(quint32 status, bool statusText);

    SPIMaster *m_spi;
    MMRAccess *m_access;
    FlashClock *m_clock;
    int m_result = 0;
    int m_idCfiLength = 0;
};
