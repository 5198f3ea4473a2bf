#pragma once

#include "capture/download/CaptureExport.h"

class ExportSamples;

// The automatic export of a download through the viewer's capture-time export: each converted
// row becomes one sample of the export file the unit's capture settings name (folder, name, time
// stamp, format, radix).
class CaptureSampleExport : public CaptureExport
{
public:
    CaptureSampleExport();
    ~CaptureSampleExport() override;

    // The maker the engine's converter uses.
    static CaptureExportMaker Maker();

    quint32 Open(quint32 unit, const CfgDBCaptureSettings *settings, const CfgDBDataGroup *group,
                 int rowBytes) override;
    void WriteSamples(const quint8 *rows, int count) override;
    bool Close() override;
    QString KeepPartial() override;
    void Cancel() override;
    QString ErrorText() const override;

private:
    ExportSamples *m_export;
    int m_rowBytes = 0;
};
