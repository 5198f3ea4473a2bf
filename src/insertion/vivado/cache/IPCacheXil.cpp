/*
 * Exports netlists from the design open in the Vivado shell into the cache folders and finds them
 * again later. StoreMemoryNetlists walks the capture units and hands each memory to
 * StoreMemoryNetlist, which reuses a matching netlist or exports a new one and lets
 * MoveMemoryNetlist bring it to its final place. StoreCoreNetlist does the same job for the whole
 * core. Each export is stamped with the core sources and parameters, which later runs compare
 * before reusing a memory netlist.
 */
#include "insertion/vivado/cache/IPCacheXil.h"

#include "foundation/text/TclQuote.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/vivado/memories/VivadoMemoryIp.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCoreInsertion.h"
#include "vendortool/shell/ShellIntf.h"

#include <QDir>
#include <QFile>

QString IPCacheXil::CaptureMemoryCell(int unit)
{
    return QStringLiteral("i_vdr_top/i_vdr_top_core/g_w%1.u_fe/g_mblk[0].g_mu[0].u_mem/u_ram").arg(unit);
}

QString IPCacheXil::PointerFifoCell(int unit)
{
    return QStringLiteral("i_vdr_top/i_vdr_top_core/g_w%1.u_fe/u_ptr_fifo/u_fifo").arg(unit);
}

QString IPCacheXil::RxMsgRamCell()
{
    return QStringLiteral("i_vdr_top/i_vdr_top_core/u_lnk/u_dwn/g_gt.u_rx_decoder/u_msg_fifo/u_ram/u_ram");
}

// The unit index selects the cell path, the unit's depth the memory description; the pointer FIFO
// gets a sixteenth of that depth, so 1024 gives 64. The first failure ends the walk and leaves
// earlier netlists in the cache.
quint32 IPCacheXil::StoreMemoryNetlists()
{
    const CfgDBCaptureUnits *units = CoreInsertion()->CaptureUnits();
    const int portBWidth = VivadoMemoryIp::PortBWidth(CoreInsertion()->LinkSettings()->RefClock()->LineRate());
    for (int i = 0; i < units->NrOfCaptureUnits(); ++i) {
        const int depth = units->CaptureUnit(i)->FifoDepth();
        quint32 code = StoreMemoryNetlist(CaptureMemoryCell(i), VivadoMemoryIp::CaptureMemory(depth, portBWidth),
                                          m_captureMemoryFolder);
        if (code == 0)
            code = StoreMemoryNetlist(PointerFifoCell(i), VivadoMemoryIp::PointerFifo(depth / 16), m_pointerFifoFolder);
        if (code != 0)
            return code;
    }
    // The message RAM cell lies in the transceiver receiver's decoder, so it is exported for that
    // link type only.
    if (CoreInsertion()->LinkSettings()->Downstream()->LinkType() == 1)
        return StoreMemoryNetlist(RxMsgRamCell(), VivadoMemoryIp::RxMsgRam(), m_rxMsgRamFolder);
    return 0;
}

quint32 IPCacheXil::StoreMemoryNetlist(const QString &cellPath, const VivadoMemoryIp &memory, const QString &folder)
{
    const QString &name = memory.Module();
    const QString netlist = QStringLiteral("%1/%2.edn").arg(folder, name);
    if (MemoryNetlistExists(name, folder)) {
        if (MadeLikeThisRun(netlist, memory.Parameters()))
            return 0;
        // Made from other core sources or with other parameters: this run's netlist takes its
        // place, with stamps of its own.
        QFile::remove(IPCacheFileInfo::InfoFilePath(netlist));
        // The info file went first, so old stamps do not outlive the netlist they describe. This
        // removal must succeed, because the later rename does not replace an existing file.
        if (!QFile::remove(netlist)) {
            EmitFailure(FileAccessFailed);
            return FileAccessFailed;
        }
    }
    // The netlist is expected at <folder>/<name>/<name>.edn, where MoveMemoryNetlist picks it up.
    QDir().mkpath(QStringLiteral("%1/%2").arg(folder, name));
    // write_edif may answer nothing: an empty reply completes the command.
    QString reply;
    const quint32 limit = 0;
    // The cell paths contain brackets such as g_mblk[0], which Tcl would take for command
    // substitution if they were not quoted.
    if (m_shell->SendCommand(QStringLiteral("write_edif -cell %1 %2").arg(TclQuote(cellPath), TclQuote(folder)), &reply,
                             &limit, true) != 0) {
        EmitFailure(MemoryExportFailed);
        return MemoryExportFailed;
    }
    const quint32 code = MoveMemoryNetlist(name, folder);
    const QDir dir(folder);
    // QDir::rmdir removes empty directories only, so a subfolder that still holds files stays.
    for (const QString &left : dir.entryList({name + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        dir.rmdir(left);
    IPCacheFileInfo::StampCreation(QStringLiteral("%1/%2").arg(folder, name), CoreSources(), memory.Parameters());
    return code;
}

quint32 IPCacheXil::MoveMemoryNetlist(const QString &name, const QString &folder)
{
    const QString file = QStringLiteral("%1.edn").arg(name);
    const QString source = QStringLiteral("%1/%2/%3").arg(folder, name, file);
    const QString target = QStringLiteral("%1/%2").arg(folder, file);
    if (!QFile::rename(source, target)) {
        EmitFailure(FileAccessFailed);
        return FileAccessFailed;
    }
    return 0;
}

quint32 IPCacheXil::StoreCoreNetlist()
{
    const QString base = QStringLiteral("%1/%2").arg(m_entryFolder, QStringLiteral("vdr_top"));
    QString reply;
    const quint32 limit = 0;
    // The reply is not examined; the netlist itself must be there for the entry to be found.
    if (m_shell->SendCommand(QStringLiteral("write_edif %1").arg(TclQuote(base)), &reply, &limit, true) != 0 ||
        !QFile::exists(base + QStringLiteral(".edf"))) {
        EmitFailure(CoreExportFailed);
        return CoreExportFailed;
    }
    // Stamped only once the .edf file is known to exist, so a failed export gets no stamps.
    IPCacheFileInfo::StampCreation(base, CoreSources(), CoreParameters());
    return 0;
}

QString IPCacheXil::FindMemoryNetlist(const QString &name, const QString &folder)
{
    // Memory netlists carry the extension edn, the core netlist edf; the lookups must match what
    // the store methods leave behind.
    return FindFileInFolder(name, folder, QStringLiteral("edn"));
}

QString IPCacheXil::FindCoreNetlist()
{
    return FindCoreNetlistFile(QStringLiteral("edf"));
}
