#include "coregen/export/IPExportXil.h"

#include "coregen/export/ports/IPMakeVerilogModuleXil.h"
#include "coregen/export/ports/IPMakeVhdlComponentXil.h"
#include "coregen/export/templates/IPMakeVerilogTemplateXil.h"
#include "coregen/export/templates/IPMakeVhdlTemplateXil.h"
#include "project/CfgDBRunInsertion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile out(destination);
    // What stands under the name and cannot be replaced is the export's failure; a folder that
    // takes no new file is the netlist file's.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return QFileInfo::exists(destination) ? ExportFailed : NetlistFileFailed;
    const QString core = QStringLiteral("%1_core").arg(top);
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
        const QByteArray bytes = line.toUtf8() + '\n';
        written = out.write(bytes) == bytes.size();
    }
    if (!written || in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        out.commit();
        return NetlistFileFailed;
    }
    if (out.commit())
        return 0;
    // The copy was written but could not take the place of what stands under the name.
    return QFileInfo::exists(destination) ? ExportFailed : NetlistFileFailed;
}
