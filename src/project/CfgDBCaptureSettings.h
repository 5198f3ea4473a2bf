/*
 * Declares a plain value type for capture settings, which can be copied and assigned member by
 * member because it owns no pointers. Separate sample counts are held for burst and stream, and
 * the transfer mode decides which of them SamplesPerSegment reports. The initial values of the
 * fields double as the reset state.
 */
#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// The capture settings of one capture unit. Values are stored as given; the editor and the capture
// engine enforce their limits.
class CfgDBCaptureSettings
{
public:
    // Assigns a default-made object, so the member initialisers below are the one place where
    // reset values are set; the immediate-run flag is cleared too.
    void Reset() { *this = CfgDBCaptureSettings(); }

    bool ImmediateRun() const { return m_immediateRun; }
    void SetImmediateRun(bool v) { m_immediateRun = v; }
    quint32 TransferMode() const { return m_transferMode; }
    // Switching the mode alters neither sample count, but SamplesPerSegment then reports the other
    // one.
    void SetTransferMode(quint32 v) { m_transferMode = v; }
    quint64 NumberOfSegments() const { return m_numberOfSegments; }
    void SetNumberOfSegments(quint64 v) { m_numberOfSegments = v; }
    quint64 SamplesPerSegmentBurst() const { return m_samplesPerSegmentBurst; }
    void SetSamplesPerSegmentBurst(quint64 v) { m_samplesPerSegmentBurst = v; }
    quint64 SamplesPerSegmentStream() const { return m_samplesPerSegmentStream; }
    void SetSamplesPerSegmentStream(quint64 v) { m_samplesPerSegmentStream = v; }
    // The value of the current transfer mode.
    quint64 SamplesPerSegment() const { return m_transferMode != 0 ? m_samplesPerSegmentStream : m_samplesPerSegmentBurst; }
    bool ManualDataDownload() const { return m_manualDataDownload; }
    void SetManualDataDownload(bool v) { m_manualDataDownload = v; }
    quint64 TriggerPosition() const { return m_triggerPosition; }
    void SetTriggerPosition(quint64 v) { m_triggerPosition = v; }
    qint32 OtherCaptureUnitsCommonClock() const { return m_otherCaptureUnitsCommonClock; }
    void SetOtherCaptureUnitsCommonClock(qint32 v) { m_otherCaptureUnitsCommonClock = v; }
    bool TriggerCounterEnable() const { return m_triggerCounterEnable; }
    void SetTriggerCounterEnable(bool v) { m_triggerCounterEnable = v; }
    qint32 TriggerCounterValue() const { return m_triggerCounterValue; }
    void SetTriggerCounterValue(qint32 v) { m_triggerCounterValue = v; }
    bool QualificationCounterEnable() const { return m_qualificationCounterEnable; }
    void SetQualificationCounterEnable(bool v) { m_qualificationCounterEnable = v; }
    qint32 QualificationCounterValue() const { return m_qualificationCounterValue; }
    void SetQualificationCounterValue(qint32 v) { m_qualificationCounterValue = v; }
    bool AutoExportEnable() const { return m_autoExportEnable; }
    void SetAutoExportEnable(bool v) { m_autoExportEnable = v; }
    bool DisableWaveViewer() const { return m_disableWaveViewer; }
    void SetDisableWaveViewer(bool v) { m_disableWaveViewer = v; }
    QString OutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString &v) { m_outputFolder = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    qint32 FileHandling() const { return m_fileHandling; }
    void SetFileHandling(qint32 v) { m_fileHandling = v; }
    qint32 FileFormat() const { return m_fileFormat; }
    void SetFileFormat(qint32 v) { m_fileFormat = v; }
    qint32 Radix() const { return m_radix; }
    void SetRadix(qint32 v) { m_radix = v; }

    // Every field but the immediate-run flag.
    bool operator==(const CfgDBCaptureSettings &other) const;
    bool operator!=(const CfgDBCaptureSettings &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Optional attributes that are missing leave their fields as they are. Read into a fresh or
    // reset object if the result must depend on the element alone.
    void ReadXml(const QDomElement &element);
    // What reading gives for samples per segment left at 0: burst 32, stream 2048. Also for a
    // unit's settings read without capture settings, so that what is written reads back the same.
    void ApplyReadDefaults();

private:
    // Neither compared nor written to XML, but copied by assignment.
    bool m_immediateRun = false;
    // 0 selects the burst count; any other value selects the stream count.
    quint32 m_transferMode = 0;
    quint64 m_numberOfSegments = 0;
    // Stays 0 in a fresh object until it is set or ApplyReadDefaults runs. Written as 0, it reads
    // back as 32, so the two objects would compare unequal.
    quint64 m_samplesPerSegmentBurst = 0;
    quint64 m_samplesPerSegmentStream = 0;
    bool m_manualDataDownload = false;
    quint64 m_triggerPosition = 0;
    qint32 m_otherCaptureUnitsCommonClock = 0;
    bool m_triggerCounterEnable = false;
    // Held apart from its enable flag, so turning the counter off does not lose the value.
    qint32 m_triggerCounterValue = 1;
    bool m_qualificationCounterEnable = false;
    qint32 m_qualificationCounterValue = 1;
    bool m_autoExportEnable = false;
    bool m_disableWaveViewer = false;
    QString m_outputFolder;
    QString m_fileName;
    qint32 m_fileHandling = 0;
    // Starts at 1, as does the radix, and keeps that when the AutoExport element lacks the
    // attribute.
    qint32 m_fileFormat = 1;
    qint32 m_radix = 1;
};
