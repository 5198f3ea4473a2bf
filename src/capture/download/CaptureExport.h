#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class CfgDBCaptureSettings;
class CfgDBDataGroup;

// The automatic export of a download: the rows of a unit's capture written, as they arrive, to the
// export file the capture settings name. The program installs a maker of these (the viewer shell's
// exporter); without one, automatic export is off.
class CaptureExport
{
public:
    virtual ~CaptureExport() = default;

    // Output folder, time-stamp suffix, format, file name and radix come from the settings.
    // 0, or a status that is logged (the download goes on).
    virtual quint32 Open(quint32 unit, const CfgDBCaptureSettings *settings, const CfgDBDataGroup *group,
                         int rowBytes) = 0;
    // Download worker thread: `count` rows of rowBytes bytes each, sample bits from bit 0 up.
    virtual void WriteSamples(const quint8 *rows, int count) = 0;
    // False when the file could not be written whole (or was never opened).
    virtual bool Close() = 0;
    // The download ended before its last row: the rows written are kept in a file whose name says
    // that it holds only part of the capture, never over another file (an older export of the
    // settings' name stays as it was). That file's path, or an empty text when it was not written
    // (ErrorText says why).
    virtual QString KeepPartial() = 0;
    // The download was aborted: nothing is kept, an older file of that name stays as it was.
    virtual void Cancel() = 0;
    // Why the file was not written (opened or closed); empty while nothing failed.
    virtual QString ErrorText() const = 0;
};

using CaptureExportMaker = std::function<CaptureExport *()>;
