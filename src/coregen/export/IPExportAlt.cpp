/*
 * Supplies the Quartus files for the export: the compiled partition, the transceiver sources and
 * IP files, the wrapper, two helper sources and, for Quartus Pro, a cut-down top entity. Run calls
 * the parts in order and stops at the first nonzero status, leaving files already copied in place.
 * A cached path replaces the work folder only for the partition and the IP files; the VHDL sources
 * come from the work folder's src in either case. Files copied with CopyNew must not yet exist in
 * the output folder, while the partition, the wrapper and the top entity may be replaced.
 */
#include "coregen/export/IPExportAlt.h"

#include "coregen/export/ports/IPMakeVerilogModuleAlt.h"
#include "coregen/export/ports/IPMakeVhdlComponentAlt.h"
#include "coregen/export/templates/IPMakeVendorSpecificTemplateAlt.h"
#include "coregen/export/templates/IPMakeVerilogTemplateAlt.h"
#include "coregen/export/templates/IPMakeVhdlTemplateAlt.h"
#include "foundation/files/WholeFile.h"
#include "insertion/base/QuartusVersion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"

#include <QFile>
#include <QFileInfo>

IPExportAlt::IPExportAlt()
    : IPExport(new IPMakeVhdlComponentAlt, new IPMakeVerilogModuleAlt, new IPMakeVhdlTemplateAlt,
               new IPMakeVerilogTemplateAlt, new IPMakeVendorSpecificTemplateAlt)
{
}

QString IPExportAlt::SourceFile(const QString &name) const
{
    return QStringLiteral("%1/src/%2").arg(Folder(), name);
}

quint32 IPExportAlt::Run(const QString &cachedPath)
{
    if (const quint32 status = ExportPartition(cachedPath))
        return status;
    if (const quint32 status = ExportTransceiverSources(cachedPath))
        return status;
    if (const quint32 status = ExportWrapper())
        return status;
    if (const quint32 status = ExportStartupClock())
        return status;
    if (const quint32 status = ExportSyncReset())
        return status;
    return WriteTopWrapper();
}

quint32 IPExportAlt::ExportPartition(const QString &cachedPath)
{
    const QString name = QStringLiteral("%1.%2").arg(QStringLiteral("vdr_top"), QuartusPartitionExtension());
    // The cached path names the partition file itself, not a folder. The exported file is called
    // vdr_top whatever the cached file is named.
    const QString source = cachedPath.isEmpty() ? QStringLiteral("%1/quartus/%2").arg(Folder(), name) : cachedPath;
    return CopyReplacing(source, Destination(name), ExportFailed);
}

quint32 IPExportAlt::ExportTransceiverSources(const QString &cachedPath)
{
    const QString family = QuartusFamilyCode(*m_linkSettings->Fpga());
    for (const QString &name : QStringList{QStringLiteral("vdr_xcvr_top.vhd")}
                                   + IPMakeVendorSpecificTemplateAlt::TransceiverTopSources()) {
        if (const quint32 status = CopyNew(SourceFile(name), Destination(name), ExportFailed))
            return status;
    }
    // With a cache entry the IP files are expected beside the cached partition, with no family
    // subfolder; in the work folder they lie under src and the family code.
    const QString ipFolder = cachedPath.isEmpty() ? QStringLiteral("%1/src/%2").arg(Folder(), family)
                                                  : QFileInfo(cachedPath).path();
    const QString ext = QuartusIpExtension();
    QStringList names;
    const int pll = m_linkSettings->RefClock()->AltPllType();
    // Any other PLL type names no file, and the copy of nothing fails.
    names << (pll == 1 ? QStringLiteral("vdr_xcvr_atxpll") : pll == 0 ? QStringLiteral("vdr_xcvr_fpll") : QString());
    names << QStringLiteral("vdr_xcvr_rst");
    // The separate receive IP file is needed only for downstream link type 1.
    if (m_linkSettings->Downstream()->LinkType() == 1)
        names << QStringLiteral("vdr_xcvr_rx");
    names << QStringLiteral("vdr_xcvr_tx") << QStringLiteral("vdr_refclk_div");
    for (const QString &name : names) {
        // The PLL name is first in the list, so an unknown type stops before any IP file is
        // copied, though the VHDL sources above are already in place.
        if (name.isEmpty())
            return ExportFailed;
        const QString file = QStringLiteral("%1.%2").arg(name, ext);
        if (const quint32 status = CopyNew(QStringLiteral("%1/%2").arg(ipFolder, file), Destination(file), ExportFailed))
            return status;
    }
    return 0;
}

quint32 IPExportAlt::ExportWrapper()
{
    const QString name = QStringLiteral("%1_wrapper.vhd").arg(m_runSettings->IpInstanceName());
    return CopyReplacing(SourceFile(name), Destination(name), ExportFailed);
}

quint32 IPExportAlt::ExportStartupClock()
{
    const QString name = QStringLiteral("vdr_xcvr_startup_clock.vhd");
    return CopyNew(SourceFile(name), Destination(name), StartupClockFailed);
}

quint32 IPExportAlt::ExportSyncReset()
{
    const QString name = QStringLiteral("vdr_sync_reset.vhd");
    return CopyNew(SourceFile(name), Destination(name), SyncResetFailed);
}

quint32 IPExportAlt::WriteTopWrapper()
{
    QString version;
    QuartusVersion(version, false);
    // Other editions need no top entity file, so this counts as success and nothing is written.
    if (!IsQuartusPro(version))
        return 0;

    QFile in(SourceFile(QStringLiteral("vdr_top.vhd")));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return TopEntityFailed;
    QStringList lines;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        // readLine keeps the line end, so the lines can later be joined without a separator.
        // Latin-1 maps each byte to one character and back, so bytes outside ASCII survive
        // unchanged.
        lines << QString::fromLatin1(line);
    }
    in.close();
    if (lines.isEmpty())
        return TopEntityFailed;

    // The architecture goes, with the line before it.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1String("architecture"))) {
            // An architecture on the first two lines leaves no entity to write.
            if (i < 2)
                return TopEntityFailed;
            // With the architecture at index 10 this keeps indexes 0 to 8. Index 0 would give a
            // length of -1, which mid takes as the whole list, hence the check above. Without an
            // architecture line all lines stay.
            lines = lines.mid(0, i - 1);
            break;
        }
    }
    // Runs backwards so that a removal does not shift the lines still to be visited. Only comments
    // starting in the first column go; indented ones stay.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines.at(i);
        if (line.contains(QLatin1String("library work")) || line.contains(QLatin1String("use work"))
            || line.contains(QLatin1String("attribute")) || line.startsWith(QLatin1String("--")))
            lines.removeAt(i);
    }
    const CfgDBUpstream *up = m_linkSettings->Upstream();
    const qint64 lineRate = m_linkSettings->RefClock()->LineRate();
    const int division = m_linkSettings->Downstream()->LinkRateDivision();
    // A line rate of 10000 with division 4 gives a receive rate of 2500. A division of 0 or less
    // means no divider, so the full line rate is used and a division by zero is avoided.
    const qint64 rxRate = division > 0 ? qint64(quint64(lineRate) / quint64(division)) : lineRate;
    // The transmit width covers all enabled lanes: 4 lanes of 32 bits give 128. The receive width
    // below is that of a single lane at the receive rate.
    const QString txWidth = QString::number(qint64(up->NrOfEnabledMGTs()) * up->GtDataWidthForLineRate(lineRate));
    const QString rxWidth = QString::number(up->GtDataWidthForLineRate(rxRate));
    for (QString &line : lines) {
        // Numbers replace the width names because the work clauses and the generic clause, which
        // could declare them, are taken out of the file. The match is on exact text, so the
        // product must be written without blanks.
        line.replace(QLatin1String("c_LINK_WIDTH*c_GT_TX_DATA_WIDTH"), txWidth);
        line.replace(QLatin1String("c_GT_RX_DATA_WIDTH"), rxWidth);
    }
    // The first generic clause goes, up to the first line after it that closes it.
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QLatin1String("generic")))
            continue;
        int end = i + 1;
        while (end < lines.size() && !lines.at(end).contains(QLatin1String(");")))
            ++end;
        // A clause from index 5 to 8 is erased as 5 up to, not including, 9. If no closing line is
        // found, end equals the list size and qMin keeps the range inside the list.
        lines.erase(lines.begin() + i, lines.begin() + qMin(end + 1, lines.size()));
        break;
    }

    QByteArray text;
    for (const QString &line : lines)
        text += line.toLatin1();
    const QString destination = Destination(QStringLiteral("vdr_top.vhd"));
    QString why;
    // Only a failed write records a reason; the earlier TopEntityFailed returns leave the failure
    // text empty.
    if (WholeFile::Save(destination, text, &why))
        return 0;
    return Failed(TopEntityFailed, QStringLiteral("Cannot write %1: %2.").arg(destination, why));
}
