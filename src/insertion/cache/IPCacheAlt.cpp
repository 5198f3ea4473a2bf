/*
 * Files a generated core into the cache as one new entry and finds it again by its partition file.
 * A store runs in sequence and stops at the first failing status: the base class's entry files,
 * the transceiver IP files, then the configuration. Sources come from the work folder and targets
 * go to the entry folder, so the work folder must be set and filled beforehand.
 */
#include "insertion/cache/IPCacheAlt.h"

#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/QuartusVersion.h"
#include "project/CfgDBCoreInsertion.h"

#include <QStringList>

namespace {

constexpr quint32 CoreExportFailed = 0x80030602;
constexpr quint32 IpFileExportFailed = 0x8003041b;

} // namespace

// StoreEntryFiles goes first because the transceiver copies need the entry folder. The
// configuration stays last: a lookup needs it, so a failed copy leaves an entry that is not found.
quint32 IPCacheAlt::Store()
{
    quint32 code = StoreEntryFiles();
    if (code == 0)
        code = StoreTransceiverSources();
    if (code != 0)
        return code;
    return WriteConfiguration(ConfigurationPath());
}

// The information file is stamped only after the copy succeeded, with the two digests a later
// lookup compares.
quint32 IPCacheAlt::StoreCoreNetlist()
{
    const QString ext = QuartusPartitionExtension();
    const QString source = QStringLiteral("%1/%2/%3.%4").arg(m_workFolder, QStringLiteral("quartus"),
                                                              QStringLiteral("vdr_top"), ext);
    const QString target = QStringLiteral("%1/%2.%3").arg(m_entryFolder, QStringLiteral("vdr_top"), ext);
    if (const quint32 code = CopyFile(source, target, CoreExportFailed))
        return code;
    IPCacheFileInfo::StampCreation(target, CoreSources(), CoreParameters());
    return 0;
}

QString IPCacheAlt::FindMemoryNetlist(const QString &name, const QString &folder)
{
    return FindFileInFolder(name, folder, QStringLiteral("edn"));
}

QString IPCacheAlt::FindCoreNetlist()
{
    return FindCoreNetlistFile(QuartusPartitionExtension());
}

// PLL type 1 with downstream link type 1 gives five names, vdr_xcvr_atxpll first and vdr_xcvr_rx
// second; any other link type leaves out the receiver and gives four.
QStringList IPCacheAlt::TransceiverFileNames() const
{
    const CfgDBLinkSettings *link = CoreInsertion()->LinkSettings();
    QStringList names;
    names << (link->RefClock()->AltPllType() == 1 ? QStringLiteral("vdr_xcvr_atxpll") : QStringLiteral("vdr_xcvr_fpll"));
    if (link->Downstream()->LinkType() == 1)
        names << QStringLiteral("vdr_xcvr_rx");
    names << QStringLiteral("vdr_xcvr_rst") << QStringLiteral("vdr_xcvr_tx") << QStringLiteral("vdr_refclk_div");
    return names;
}

quint32 IPCacheAlt::StoreTransceiverSources()
{
    const QString sourceFolder = QStringLiteral("%1/src/%2").arg(
        m_workFolder, QuartusFamilyCode(*CoreInsertion()->LinkSettings()->Fpga()));
    for (const QString &name : TransceiverFileNames()) {
        const quint32 code = CopyIpFile(sourceFolder, m_entryFolder, name);
        if (code != 0)
            return code;
    }
    return 0;
}

quint32 IPCacheAlt::CopyIpFile(const QString &sourceFolder, const QString &targetFolder, const QString &name)
{
    const QString file = QStringLiteral("%1.%2").arg(name, QuartusIpExtension());
    return CopyFile(QStringLiteral("%1/%2").arg(sourceFolder, file), QStringLiteral("%1/%2").arg(targetFolder, file),
                    IpFileExportFailed);
}
