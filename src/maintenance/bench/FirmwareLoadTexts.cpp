/*
 * Turns the numeric status of a firmware load into log lines and a main text. The caller picks a
 * table, RamDetails or FlashDetails, and passes it with the status to Report, which logs through
 * the function it is given.
 */
#include "maintenance/bench/FirmwareLoadTexts.h"

#include "platform/usbhost/UsbHost.h"

FirmwareLoadTexts::Details FirmwareLoadTexts::RamDetails()
{
    return {
        {UsbHost::RamLoadFailed, QStringLiteral("Failed loading the image To RAM! (%1)")},
        {UsbHost::FlashLoadFailed, QStringLiteral("Failed loading the image to FLASH! (%1)")},
        {UsbHost::BootloaderNotRunning, QStringLiteral("Bootloader not running, can't load programmer firmware! (%1)")},
        {UsbHost::DeviceNotAccessible, QStringLiteral("Unable to access device! (%1)")},
    };
}

FirmwareLoadTexts::Details FirmwareLoadTexts::FlashDetails()
{
    return {{UsbHost::FlashLoadFailed, QStringLiteral("Failed loading the image to flash! (%1)")}};
}

QString FirmwareLoadTexts::MainText(int status)
{
    return status == 0 ? QStringLiteral("Firmware loaded successfully") : QStringLiteral("Firmware loading failed");
}

QString FirmwareLoadTexts::Report(int status, const Details &details, const LogFunction &log)
{
    const QString main = MainText(status);
    // A non-zero status that is not in the table gives the failure text at level 0, without its
    // number.
    const auto detail = details.constFind(status);
    if (detail != details.constEnd()) {
        log(detail->arg(status), 2);
        log(main, 2);
    } else {
        log(main, 0);
    }
    return main;
}
