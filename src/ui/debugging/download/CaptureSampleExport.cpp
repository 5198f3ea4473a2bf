/*
 * Adapts the viewer's ExportSamples to the capture download's export interface. Open configures
 * and opens the exporter, WriteSamples then feeds it row by row, and Close, KeepPartial or Cancel
 * is passed on to it.
 */
#include "ui/debugging/download/CaptureSampleExport.h"

#include "project/CfgDBCaptureSettings.h"
#include "viewer/shell/export/ExportSamples.h"

CaptureSampleExport::CaptureSampleExport() : m_export(new ExportSamples)
{
}

CaptureSampleExport::~CaptureSampleExport()
{
    delete m_export;
}

CaptureExportMaker CaptureSampleExport::Maker()
{
    return [] { return new CaptureSampleExport; };
}

quint32 CaptureSampleExport::Open(quint32, const CfgDBCaptureSettings *settings, const CfgDBDataGroup *group,
                                  int rowBytes)
{
    // WriteSamples steps through its rows by this size, so Open has to come first.
    m_rowBytes = rowBytes;
    m_export->Reset();
    // The export reads the group's signals only; it never changes the group.
    m_export->SetDataGroup(const_cast<CfgDBDataGroup *>(group));
    m_export->SetOutputFolder(settings->OutputFolder());
    // File handling 1 turns the time-stamp suffix on; other values leave it off.
    m_export->SetTimeStampSuffix(settings->FileHandling() == 1);
    m_export->SetFileFormat(settings->FileFormat());
    m_export->SetFileName(settings->FileName());
    m_export->SetRadix(settings->Radix());
    return m_export->Open();
}

void CaptureSampleExport::WriteSamples(const quint8 *rows, int count)
{
    // The index is widened before the multiplication; with 64-byte rows, i = 2 reads at offset
    // 128.
    for (int i = 0; i < count; ++i)
        m_export->WriteSamples(rows + qptrdiff(i) * m_rowBytes);
}

bool CaptureSampleExport::Close()
{
    return m_export->Close();
}

QString CaptureSampleExport::KeepPartial()
{
    return m_export->KeepPartial();
}

void CaptureSampleExport::Cancel()
{
    m_export->Cancel();
}

QString CaptureSampleExport::ErrorText() const
{
    return m_export->ErrorText();
}
