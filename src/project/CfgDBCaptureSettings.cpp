/*
 * Compares capture settings and converts them to and from a CaptureUnit element with a nested
 * AutoExport element. Reading takes the transfer mode first, then the sample counts, then fills in
 * counts that are still 0, and finishes with the export options. The immediate-run flag takes no
 * part in any of this.
 */
#include "project/CfgDBCaptureSettings.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

// A new setting that is to be saved must be added here as well as in WriteXml and ReadXml, or a
// change to it goes unnoticed in comparisons.
bool CfgDBCaptureSettings::operator==(const CfgDBCaptureSettings &o) const
{
    return m_transferMode == o.m_transferMode && m_numberOfSegments == o.m_numberOfSegments
           && m_samplesPerSegmentBurst == o.m_samplesPerSegmentBurst
           && m_samplesPerSegmentStream == o.m_samplesPerSegmentStream
           && m_manualDataDownload == o.m_manualDataDownload && m_triggerPosition == o.m_triggerPosition
           && m_otherCaptureUnitsCommonClock == o.m_otherCaptureUnitsCommonClock
           && m_triggerCounterEnable == o.m_triggerCounterEnable
           && m_triggerCounterValue == o.m_triggerCounterValue
           && m_qualificationCounterEnable == o.m_qualificationCounterEnable
           && m_qualificationCounterValue == o.m_qualificationCounterValue
           && m_autoExportEnable == o.m_autoExportEnable && m_disableWaveViewer == o.m_disableWaveViewer
           && m_outputFolder == o.m_outputFolder && m_fileName == o.m_fileName
           && m_fileHandling == o.m_fileHandling && m_fileFormat == o.m_fileFormat && m_radix == o.m_radix;
}

void CfgDBCaptureSettings::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("CaptureUnit"));
    e.setAttribute(QStringLiteral("TransferMode"), QString::number(m_transferMode));
    e.setAttribute(QStringLiteral("NumberOfSegments"), QString::number(m_numberOfSegments));
    // Both sample counts are written whatever the transfer mode, so the count of the mode not in
    // use survives saving.
    e.setAttribute(QStringLiteral("SamplesPerSegmentBurst"), QString::number(m_samplesPerSegmentBurst));
    e.setAttribute(QStringLiteral("SamplesPerSegmentStream"), QString::number(m_samplesPerSegmentStream));
    e.setAttribute(QStringLiteral("ManualDataDownload"), CfgDBXml::FlagText(m_manualDataDownload));
    e.setAttribute(QStringLiteral("TriggerPosition"), QString::number(m_triggerPosition));
    e.setAttribute(QStringLiteral("OtherCaptureUnitsCommonClock"), QString::number(m_otherCaptureUnitsCommonClock));
    e.setAttribute(QStringLiteral("TriggerCounterEnable"), CfgDBXml::FlagText(m_triggerCounterEnable));
    e.setAttribute(QStringLiteral("TriggerCounterValue"), QString::number(m_triggerCounterValue));
    e.setAttribute(QStringLiteral("QualificationCounterEnable"), CfgDBXml::FlagText(m_qualificationCounterEnable));
    e.setAttribute(QStringLiteral("QualificationCounterValue"), QString::number(m_qualificationCounterValue));

    // Written even when export is off, so that folder, file name and formats are kept for when it
    // is turned on again.
    QDomElement a = doc.createElement(QStringLiteral("AutoExport"));
    a.setAttribute(QStringLiteral("Enable"), CfgDBXml::FlagText(m_autoExportEnable));
    a.setAttribute(QStringLiteral("DisableWaveViewer"), CfgDBXml::FlagText(m_disableWaveViewer));
    a.setAttribute(QStringLiteral("OutputFolder"), m_outputFolder);
    a.setAttribute(QStringLiteral("FileName"), m_fileName);
    a.setAttribute(QStringLiteral("FileHandling"), QString::number(m_fileHandling));
    a.setAttribute(QStringLiteral("FileFormat"), QString::number(m_fileFormat));
    a.setAttribute(QStringLiteral("Radix"), QString::number(m_radix));
    e.appendChild(a);

    parent.appendChild(e);
}

void CfgDBCaptureSettings::ReadXml(const QDomElement &e)
{
    using namespace CfgDBXml;
    // Must come before the sample counts, since the SamplesPerSegment branch below chooses its
    // target by this mode.
    m_transferMode = UIntAttr(e, QStringLiteral("TransferMode"));
    m_numberOfSegments = UInt64Attr(e, QStringLiteral("NumberOfSegments"));
    // A single count belongs to the mode just read. With TransferMode 1 and SamplesPerSegment
    // 4096, the stream count becomes 4096 and the burst count is untouched; with TransferMode 0 it
    // is the other way round.
    if (e.hasAttribute(QStringLiteral("SamplesPerSegment"))) {
        const quint64 samples = UInt64Attr(e, QStringLiteral("SamplesPerSegment"));
        if (m_transferMode != 0)
            m_samplesPerSegmentStream = samples;
        else
            m_samplesPerSegmentBurst = samples;
    }
    // The attributes that name their mode are read after the single count and therefore override
    // it when both are present.
    if (e.hasAttribute(QStringLiteral("SamplesPerSegmentBurst")))
        m_samplesPerSegmentBurst = UInt64Attr(e, QStringLiteral("SamplesPerSegmentBurst"));
    if (e.hasAttribute(QStringLiteral("SamplesPerSegmentStream")))
        m_samplesPerSegmentStream = UInt64Attr(e, QStringLiteral("SamplesPerSegmentStream"));
    // When absent, the flag keeps its present value instead of being cleared.
    if (e.hasAttribute(QStringLiteral("ManualDataDownload")))
        m_manualDataDownload = FlagAttr(e, QStringLiteral("ManualDataDownload"));
    m_triggerPosition = UInt64Attr(e, QStringLiteral("TriggerPosition"));
    m_otherCaptureUnitsCommonClock = IntAttr(e, QStringLiteral("OtherCaptureUnitsCommonClock"));
    m_triggerCounterEnable = FlagAttr(e, QStringLiteral("TriggerCounterEnable"));
    m_triggerCounterValue = IntAttr(e, QStringLiteral("TriggerCounterValue"));
    m_qualificationCounterEnable = FlagAttr(e, QStringLiteral("QualificationCounterEnable"));
    m_qualificationCounterValue = IntAttr(e, QStringLiteral("QualificationCounterValue"));
    // Has to follow all three sample attributes; run earlier, it could not replace a 0 that one of
    // them brings in.
    ApplyReadDefaults();
    // Should there be several AutoExport elements, they are applied in document order and a later
    // one overrides the attributes it has. Attributes that are absent leave the current values, so
    // a fresh object keeps its defaults.
    for (QDomElement a = e.firstChildElement(QStringLiteral("AutoExport")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("AutoExport"))) {
        if (a.hasAttribute(QStringLiteral("Enable")))
            m_autoExportEnable = FlagAttr(a, QStringLiteral("Enable"));
        if (a.hasAttribute(QStringLiteral("DisableWaveViewer")))
            m_disableWaveViewer = FlagAttr(a, QStringLiteral("DisableWaveViewer"));
        if (a.hasAttribute(QStringLiteral("OutputFolder")))
            m_outputFolder = a.attribute(QStringLiteral("OutputFolder"));
        if (a.hasAttribute(QStringLiteral("FileName")))
            m_fileName = a.attribute(QStringLiteral("FileName"));
        if (a.hasAttribute(QStringLiteral("FileHandling")))
            m_fileHandling = IntAttr(a, QStringLiteral("FileHandling"));
        if (a.hasAttribute(QStringLiteral("FileFormat")))
            m_fileFormat = IntAttr(a, QStringLiteral("FileFormat"));
        if (a.hasAttribute(QStringLiteral("Radix")))
            m_radix = IntAttr(a, QStringLiteral("Radix"));
    }
}

void CfgDBCaptureSettings::ApplyReadDefaults()
{
    // Only 0 is replaced: a burst count of 16 stays 16, while 0 becomes 32. The two counts are
    // treated separately, whichever mode is in use.
    if (m_samplesPerSegmentBurst == 0)
        m_samplesPerSegmentBurst = 32;
    if (m_samplesPerSegmentStream == 0)
        m_samplesPerSegmentStream = 2048;
}
