#include "coregen/export/IPExportXil.h"

#include "coregen/export/ports/IPMakeVerilogModuleXil.h"
#include "coregen/export/ports/IPMakeVhdlComponentXil.h"
#include "coregen/export/templates/IPMakeVerilogTemplateXil.h"
#include "coregen/export/templates/IPMakeVhdlTemplateXil.h"
#include "foundation/files/WholeFile.h"
#include "project/CfgDBRunInsertion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

IPExportXil::IPExportXil()
    : IPExport(new IPMakeVhdlComponentXil, new IPMakeVerilogModuleXil, new IPMakeVhdlTemplateXil,
               new IPMakeVerilogTemplateXil, nullptr)
{
}

quint32 IPExportXil::Run(const QString &cachedPath)
{
    const QString top = QStringLiteral("vdr_top");
    const QString source = cachedPath.isEmpty() ? QStringLiteral("%1/%2").arg(Folder(), QStringLiteral("%1.edf").arg(top))
                                                : cachedPath;
    const QString instance = m_runSettings->IpInstanceName();
    const QString destination = QStringLiteral("%1/%2").arg(m_runSettings->OutputPath(), QStringLiteral("%1.edf").arg(instance));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return SourceNetlistFailed;
    WholeFile out(destination);
    const QString cannotWrite = QStringLiteral("Cannot write %1: %2.");
    const auto failed = [&] {
        // What stands under the name and cannot be replaced is the export's failure; a folder
        // that takes no new file is the netlist file's.
        return Failed(QFileInfo::exists(destination) ? ExportFailed : NetlistFileFailed,
                      cannotWrite.arg(destination, out.ErrorString()));
    };
    if (!out.Open())
        return failed();
    const QString core = QStringLiteral("%1_core").arg(top);
    // The lines go out in pieces of a megabyte: a netlist of many short lines is not a write each.
    static constexpr int PieceBytes = 1 << 20;
    QByteArray piece;
    bool written = true;
    while (written && !in.atEnd()) {
        QString line = QString::fromUtf8(in.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.contains(top) && !line.contains(core)) {
            for (const QString &keyword : m_edifKeywords) {
                const QString pattern = QStringLiteral("%1 %2").arg(keyword, top);
                if (line.contains(pattern)) {
                    line.replace(pattern, QStringLiteral("%1 %2").arg(keyword, instance));
                    break;
                }
            }
        }
        piece += line.toUtf8() + '\n';
        if (piece.size() >= PieceBytes) {
            written = out.Write(piece);
            piece.clear();
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.Cancel();
        return Failed(NetlistFileFailed, QStringLiteral("Cannot read %1: %2.").arg(source, in.errorString()));
    }
    if (!written || !out.Write(piece)) {
        out.Cancel();
        return Failed(NetlistFileFailed, cannotWrite.arg(destination, out.ErrorString()));
    }
    if (out.Commit())
        return 0;
    // The copy was written but could not take the place of what stands under the name.
    return failed();
}
