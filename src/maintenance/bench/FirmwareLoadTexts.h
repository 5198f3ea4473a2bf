#pragma once

#include <QMap>
#include <QString>

#include <functional>

// What the USB tab and the bridge flash update say about one firmware load of the bridge library:
// a main text (loaded or failed) and, for the failures the library names, a detail line.
class FirmwareLoadTexts
{
public:
    // Detail texts by status, %1 the status in decimal.
    using Details = QMap<int, QString>;
    using LogFunction = std::function<void(const QString &text, quint32 level)>;

    // The four failures of a load into RAM (the boot programmer's too).
    static Details RamDetails();
    // The one failure a load into flash names.
    static Details FlashDetails();

    static QString MainText(int status);
    // Logs the detail and then the main text as errors when the status has a detail, else the
    // main text at level 0; returns the main text.
    static QString Report(int status, const Details &details, const LogFunction &log);
};
