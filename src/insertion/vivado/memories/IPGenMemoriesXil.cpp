/*
 * Each memory starts as a VivadoMemoryIp, which supplies the Tcl text, and goes through CreateIp,
 * Configure and the read-backs; the first code other than 0 ends the chain and is returned. The
 * Reuse methods are the other way to a memory: they look for a cached netlist by module name, kind
 * and parameter digest and add it to the Vivado project. Either way a depth enters the caller's
 * done list only after success, and GeneratePointerFifo consults that list. Shell, cache and
 * reference clock are borrowed, and the shell is used without a null check.
 */
#include "insertion/vivado/memories/IPGenMemoriesXil.h"

#include "foundation/text/TclQuote.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/cache/IPCache.h"
#include "insertion/vivado/VivadoIpCatalog.h"
#include "insertion/vivado/memories/VivadoMemoryIp.h"
#include "project/CfgDBRefClock.h"
#include "vendortool/shell/ShellIntf.h"

// Needs the reference clock to be set. Generating and reusing both take the width from here, so
// the digest looked up in the cache belongs to the width that would be generated.
int IPGenMemoriesXil::PortBWidth() const
{
    return VivadoMemoryIp::PortBWidth(m_refClock->LineRate());
}

quint32 IPGenMemoriesXil::CreateIp(const VivadoMemoryIp &memory, quint32 failure)
{
    QString reply;
    const quint32 code = quint32(m_shell->SendCommand(memory.CreateCommand(), &reply, nullptr, false));
    // The reply is judged before the code: without the module's .xci the caller gets its own
    // failure code, even when the shell reported another one. The shell's code comes through only
    // when the .xci is named.
    if (!VivadoIpCatalog::NamesXci(reply, memory.Module()))
        return failure;
    return code;
}

quint32 IPGenMemoriesXil::Configure(const VivadoMemoryIp &memory)
{
    QString reply;
    return quint32(m_shell->SendCommand(memory.ConfigureCommand(), &reply, nullptr, true));
}

quint32 IPGenMemoriesXil::ReadBack(const QString &property, const QString &module, const ReplyCheck &check,
                                   quint32 failure)
{
    QString reply;
    const quint32 code = quint32(m_shell->SendCommand(
        QStringLiteral("get_property CONFIG.%1 [get_ips %2]").arg(property, module), &reply, nullptr, false));
    if (!check(reply))
        return failure;
    return code;
}

quint32 IPGenMemoriesXil::ReadBackNumber(const QString &property, const QString &module, int expected, quint32 failure)
{
    return ReadBack(property, module,
                    [expected](const QString &reply) { return VivadoIpCatalog::ReplyNumber(reply) == expected; }, failure);
}

quint32 IPGenMemoriesXil::GenerateIdRom()
{
    const QString coe = QStringLiteral("%1/%2").arg(m_sourceFolder, QStringLiteral("ipir.coe"));
    m_idRom.SetVendor(IPGenIdRom::Vivado);
    // A ROM that names a content file that is not there would synthesise empty.
    QString why;
    if (m_idRom.WriteFile(coe, &why) != 0)
        return LogWriteFailure(RomFileFailed, why);
    // One depth sizes the IP here and is the value expected back from Vivado below.
    const VivadoMemoryIp rom = VivadoMemoryIp::IdRom(m_idRom.Depth(), coe);
    const QString &module = rom.Module();
    quint32 code = CreateIp(rom, IdRomFailed);
    if (code == 0)
        code = Configure(rom);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("depth"), module, m_idRom.Depth(), IdRomFailed);
    if (code == 0) {
        // Only the file name is looked for, so a reply that gives the path in another form still
        // passes.
        code = ReadBack(QStringLiteral("coefficient_file"), module,
                        [](const QString &reply) { return reply.contains(QLatin1String("ipir.coe")); }, IdRomFailed);
    }
    return code;
}

// depth and width must be those the memory was built with, since they are compared with Vivado's
// answers. A capture memory of depth 8192 at 10 Gb/s has to answer 64 for Write_Width_B and 8192
// for Write_Depth_A.
quint32 IPGenMemoriesXil::GenerateBlockRam(const VivadoMemoryIp &memory, int depth, int width, quint32 failure)
{
    quint32 code = CreateIp(memory, failure);
    if (code == 0)
        code = Configure(memory);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Write_Width_B"), memory.Module(), width, failure);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Write_Depth_A"), memory.Module(), depth, failure);
    return code;
}

quint32 IPGenMemoriesXil::GenerateCaptureMemory(int depth, QList<int> *done)
{
    const int width = PortBWidth();
    const quint32 code =
        GenerateBlockRam(VivadoMemoryIp::CaptureMemory(depth, width), depth, width, CaptureMemoryFailed);
    if (code == 0)
        done->append(depth);
    return code;
}

quint32 IPGenMemoriesXil::GenerateRxMsgRam()
{
    // The two numbers repeat those in VivadoMemoryIp::RxMsgRam and must change together with them,
    // or the read-back fails.
    return GenerateBlockRam(VivadoMemoryIp::RxMsgRam(), 256, 16, RxMsgRamFailed);
}

quint32 IPGenMemoriesXil::GeneratePointerFifo(int depth, QList<int> *done)
{
    if (done->contains(depth))
        return 0;
    const VivadoMemoryIp fifo = VivadoMemoryIp::PointerFifo(depth);
    quint32 code = CreateIp(fifo, PointerFifoFailed);
    if (code == 0)
        code = Configure(fifo);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Input_Data_Width"), fifo.Module(), PointerFifoWidth(depth),
                              PointerFifoFailed);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Input_Depth"), fifo.Module(), depth, PointerFifoFailed);
    if (code == 0)
        done->append(depth);
    return code;
}

// False means that the memory still has to be generated, whether there is no cache, no matching
// netlist or a refused add_files. The last case is not logged here.
bool IPGenMemoriesXil::Reuse(const VivadoMemoryIp &memory, int kind)
{
    if (!m_cache)
        return false;
    // A netlist of the same name made with other parameters (another port-B width) is a miss.
    const QString path = m_cache->CachedMemoryNetlist(memory.Module(), kind, memory.Parameters());
    if (path.isEmpty())
        return false;
    IPCacheFileInfo::StampAccess(path);
    QString reply;
    if (m_shell->SendCommand(QStringLiteral("add_files -norecurse %1").arg(TclQuote(path)), &reply, nullptr, false) != 0)
        return false;
    EmitLog(QStringLiteral("Reused %1 RAM from cache.").arg(memory.Module()), 0);
    return true;
}

bool IPGenMemoriesXil::ReuseCaptureMemory(int depth, QList<int> *done)
{
    if (!Reuse(VivadoMemoryIp::CaptureMemory(depth, PortBWidth()), IPCache::CaptureMemory))
        return false;
    done->append(depth);
    return true;
}

bool IPGenMemoriesXil::ReusePointerFifo(int depth, QList<int> *done)
{
    if (!Reuse(VivadoMemoryIp::PointerFifo(depth), IPCache::PointerFifo))
        return false;
    done->append(depth);
    return true;
}

bool IPGenMemoriesXil::ReuseRxMsgRam()
{
    return Reuse(VivadoMemoryIp::RxMsgRam(), IPCache::RxMsgRam);
}
