#include "insertion/vivado/memories/IPGenMemoriesXil.h"

#include "devices/FrequencyValues.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/cache/IPCache.h"
#include "insertion/vivado/VivadoIpCatalog.h"
#include "project/CfgDBRefClock.h"
#include "vendortool/shell/ShellIntf.h"

int IPGenMemoriesXil::PortBWidth() const
{
    return quint64(m_refClock->LineRate()) > ParseGigaValue(QStringLiteral("6.6")) ? 64 : 32;
}

quint32 IPGenMemoriesXil::CreateIp(const QString &ip, const QString &module, quint32 failure)
{
    QString reply;
    const quint32 code = quint32(m_shell->SendCommand(VivadoIpCatalog::CreateIpCommand(ip, module), &reply, nullptr, false));
    if (!VivadoIpCatalog::NamesXci(reply, module))
        return failure;
    return code;
}

quint32 IPGenMemoriesXil::Configure(const QString &fragments, const QString &module)
{
    QString reply;
    return quint32(m_shell->SendCommand(QStringLiteral("set_property -dict%1 [get_ips %2]").arg(fragments, module),
                                        &reply, nullptr, true));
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
    if (m_idRom.WriteFile(coe) != 0)
        return RomFileFailed;
    const QString module = QStringLiteral("vdr_ipir");
    quint32 code = CreateIp(QStringLiteral("dist_mem_gen"), module, IdRomFailed);
    if (code != 0)
        return code;
    const int depth = m_idRom.Depth();
    code = Configure(QStringLiteral(" [list CONFIG.depth {%1} CONFIG.data_width {8} CONFIG.memory_type {rom}"
                                    " CONFIG.input_options {registered} CONFIG.coefficient_file %2]")
                         .arg(depth)
                         .arg(TclQuote(coe)),
                     module);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("depth"), module, m_idRom.Depth(), IdRomFailed);
    if (code == 0) {
        code = ReadBack(QStringLiteral("coefficient_file"), module,
                        [](const QString &reply) { return reply.contains(QLatin1String("ipir.coe")); }, IdRomFailed);
    }
    return code;
}

quint32 IPGenMemoriesXil::GenerateBlockRam(const QString &module, int depth, int width, bool outputRegister,
                                           quint32 failure)
{
    quint32 code = CreateIp(QStringLiteral("blk_mem_gen"), module, failure);
    if (code != 0)
        return code;
    const QString flag = outputRegister ? QStringLiteral("true") : QStringLiteral("false");
    code = Configure(QStringLiteral(" [list CONFIG.Memory_Type {Simple_Dual_Port_RAM}"
                                    " CONFIG.Write_Width_A 16"
                                    " CONFIG.Write_Depth_A %1"
                                    " CONFIG.Enable_A {Always_Enabled}"
                                    " CONFIG.Write_Width_B %2"
                                    " CONFIG.Enable_B {Use_ENB_Pin}"
                                    " CONFIG.Use_REGCEB_Pin {%3}"
                                    " CONFIG.Operating_Mode_A {NO_CHANGE}"
                                    " CONFIG.Read_Width_B %2"
                                    " CONFIG.Register_PortA_Output_of_Memory_Primitives {false}"
                                    " CONFIG.Register_PortB_Output_of_Memory_Primitives {%3}"
                                    " CONFIG.Port_B_Clock {100}"
                                    " CONFIG.Port_B_Enable_Rate {100}]")
                         .arg(depth)
                         .arg(width)
                         .arg(flag),
                     module);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Write_Width_B"), module, width, failure);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Write_Depth_A"), module, depth, failure);
    return code;
}

quint32 IPGenMemoriesXil::GenerateCaptureMemory(int depth, QList<int> *done)
{
    const quint32 code =
        GenerateBlockRam(QStringLiteral("vdr_mem_cu_%1").arg(depth), depth, PortBWidth(), true, CaptureMemoryFailed);
    if (code == 0)
        done->append(depth);
    return code;
}

quint32 IPGenMemoriesXil::GenerateRxMsgRam()
{
    return GenerateBlockRam(QStringLiteral("vdr_rx_msg_ram"), 256, 16, false, RxMsgRamFailed);
}

quint32 IPGenMemoriesXil::GeneratePointerFifo(int depth, QList<int> *done)
{
    if (done->contains(depth))
        return 0;
    const QString module = QStringLiteral("vdr_pointer_fifo_%1").arg(depth);
    quint32 code = CreateIp(QStringLiteral("fifo_generator"), module, PointerFifoFailed);
    if (code != 0)
        return code;
    const int width = PointerFifoWidth(depth);
    code = Configure(QStringLiteral(" [list CONFIG.Fifo_Implementation {Independent_Clocks_Block_RAM}"
                                    " CONFIG.Performance_Options {First_Word_Fall_Through}"
                                    " CONFIG.Input_Data_Width %1"
                                    " CONFIG.Input_Depth %2"
                                    " CONFIG.Output_Data_Width %1"
                                    " CONFIG.Output_Depth %2"
                                    " CONFIG.Reset_Type {Asynchronous_Reset}"
                                    " CONFIG.Full_Flags_Reset_Value {1}"
                                    " CONFIG.Use_Embedded_Registers {true}"
                                    " CONFIG.Enable_Safety_Circuit {false}]")
                         .arg(width)
                         .arg(depth),
                     module);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Input_Data_Width"), module, width, PointerFifoFailed);
    if (code == 0)
        code = ReadBackNumber(QStringLiteral("Input_Depth"), module, depth, PointerFifoFailed);
    if (code == 0)
        done->append(depth);
    return code;
}

bool IPGenMemoriesXil::Reuse(const QString &module, int kind)
{
    if (!m_cache)
        return false;
    const QString path = m_cache->CachedMemoryNetlist(module, kind);
    if (path.isEmpty())
        return false;
    IPCacheFileInfo::StampAccess(path);
    QString reply;
    if (m_shell->SendCommand(QStringLiteral("add_files -norecurse %1").arg(TclQuote(path)), &reply, nullptr, false) != 0)
        return false;
    EmitLog(QStringLiteral("Reused %1 RAM from cache.").arg(module), 0);
    return true;
}

bool IPGenMemoriesXil::ReuseCaptureMemory(int depth, QList<int> *done)
{
    if (!Reuse(QStringLiteral("vdr_mem_cu_%1").arg(depth), IPCache::CaptureMemory))
        return false;
    done->append(depth);
    return true;
}

bool IPGenMemoriesXil::ReusePointerFifo(int depth, QList<int> *done)
{
    if (!Reuse(QStringLiteral("vdr_pointer_fifo_%1").arg(depth), IPCache::PointerFifo))
        return false;
    done->append(depth);
    return true;
}

bool IPGenMemoriesXil::ReuseRxMsgRam()
{
    return Reuse(QStringLiteral("vdr_rx_msg_ram"), IPCache::RxMsgRam);
}
