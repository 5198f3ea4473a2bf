/*
 * Takes the USB bridge through a fixed order: check that the programmer file exists, set and
 * verify the boot override, reset, load the programmer into RAM, then write the image to flash.
 * Register access ends when the driver is closed after the reset; from there on only the driver's
 * load calls are used. The two waits block the calling thread, 8 seconds together by default.
 * Progress and failures go out through Log.
 */
#include "maintenance/bench/CypressFirmwareUpdate.h"

#include "maintenance/bench/FirmwareLoadTexts.h"
#include "probe/access/MMRAccess.h"
#include "probe/usb/Driver.h"

#include <QFileInfo>
#include <QThread>

const QString CypressFirmwareUpdate::ProgrammerPath =
    QStringLiteral("C:/CAD/Cypress/EZ-USB FX3 SDK/1.3/bin/CyBootProgrammer.img");

CypressFirmwareUpdate::CypressFirmwareUpdate(Driver *driver, MMRAccess *access) : m_driver(driver), m_access(access)
{
}

void CypressFirmwareUpdate::SetWaits(int resetWaitMs, int programmerWaitMs)
{
    // Negative waits become 0, because Update casts them to quint32 for msleep: -1 would turn into
    // a sleep of about 49 days.
    m_resetWaitMs = qMax(0, resetWaitMs);
    m_programmerWaitMs = qMax(0, programmerWaitMs);
}

int CypressFirmwareUpdate::UpdateFlash(const QString &path)
{
    return Update(path);
}

int CypressFirmwareUpdate::Update(const QString &path)
{
    // Without the boot programmer the bridge would be left in USB boot with nothing to load the
    // image into its flash: nothing is touched then.
    if (!QFileInfo::exists(m_programmerPath)) {
        emit Log(QStringLiteral("Boot programmer %1 not found, the Cypress flash is left unchanged.")
                     .arg(m_programmerPath),
                 2);
        return -1;
    }

    m_access->Write(ControlRegister, UsbBootOverride, 0xFFFF);
    quint16 value = 0;
    // A failed read and a differing value both end the update here, before the reset is triggered
    // and the driver closed.
    if (m_access->Read(ControlRegister, &value) != 0 || value != UsbBootOverride) {
        emit Log(QStringLiteral("Failed to enable PMODE manual override to USB boot."), 2);
        return -1;
    }
    emit Log(QStringLiteral("Successfully enabled PMODE manual override to USB boot."), 0);

    // The mask covers bit 7 only, and 99 (0x63) does not use that bit, so the reset request is
    // kept apart from the override value.
    m_access->Write(ControlRegister, HardResetBit, HardResetBit);
    // Closing the driver drops what has not been written yet: the reset has to be out first.
    m_access->WaitSent();
    emit Log(QStringLiteral("Triggering hard reset to revert to USB boot."), 0);
    m_driver->Close();
    QThread::msleep(quint32(m_resetWaitMs));

    LoadProgrammer();
    QThread::msleep(quint32(m_programmerWaitMs));

    int status = 0;
    // The first try has no suffix, so "retry 1" is the second try and "retry 9" the last. Success
    // leaves the loop with 0; after ten failures status holds the last error.
    for (int attempt = 0; attempt < FlashAttempts; ++attempt) {
        QString line = QStringLiteral("Loading the configuration to flash");
        if (attempt > 0)
            line += QStringLiteral(" - retry %1").arg(attempt);
        emit Log(line, 0);
        status = m_driver->FirmwareToFlash(path);
        if (status == 0) {
            emit Log(QStringLiteral("Configuration succeeded."), 0);
            break;
        }
        emit Log(QStringLiteral("Configuration failed with error %1").arg(status), 2);
    }
    return status;
}

void CypressFirmwareUpdate::LoadProgrammer()
{
    // Update has already made this check, but the method is public and can be called on its own;
    // without the file it returns and logs nothing.
    if (!QFileInfo::exists(m_programmerPath))
        return;
    const int status = m_driver->FirmwareToRam(m_programmerPath);
    emit Log(QStringLiteral("Loading programming firmware to Cypress RAM..."), 0);
    // The load's outcome reaches the outside only as log lines passed through this lambda, as the
    // method returns nothing.
    FirmwareLoadTexts::Report(status, FirmwareLoadTexts::RamDetails(), [this](const QString &text, quint32 level) {
        emit Log(text, level);
    });
}
