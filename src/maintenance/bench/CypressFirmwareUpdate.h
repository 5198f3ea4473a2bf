#pragma once

#include <QObject>
#include <QString>

class Driver;
class MMRAccess;

// Writes a firmware image into the flash of the probe's USB bridge: register 1 switches the
// bridge to USB boot and resets it, the vendor's boot programmer goes into the bridge's RAM, and
// the bridge library's flash loader takes the image, up to ten attempts. One object per update.
class CypressFirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 ControlRegister = 1;
    static constexpr quint16 UsbBootOverride = 99;
    static constexpr quint16 HardResetBit = 0x0080;
    static constexpr int FlashAttempts = 10;
    // Pause after the hard reset for the bridge to come up in USB boot, and after the boot
    // programmer's load for it to run.
    static constexpr int ResetWaitMs = 5000;
    static constexpr int ProgrammerWaitMs = 3000;
    // The bridge vendor's boot programmer.
    static const QString ProgrammerPath;

    CypressFirmwareUpdate(Driver *driver, MMRAccess *access);

    void SetWaits(int resetWaitMs, int programmerWaitMs);
    void SetProgrammerPath(const QString &path) { m_programmerPath = path; }

    int UpdateFlash(const QString &path);
    // 0 when the flash load succeeded; -1 when the boot programmer is missing or the USB boot
    // override did not take (nothing else done then); else the library's status of the last
    // flash attempt.
    int Update(const QString &path);
    void LoadProgrammer();

signals:
    void Log(QString text, quint32 level);

private:
    Driver *m_driver;
    MMRAccess *m_access;
    QString m_programmerPath = ProgrammerPath;
    int m_resetWaitMs = ResetWaitMs;
    int m_programmerWaitMs = ProgrammerWaitMs;
};
