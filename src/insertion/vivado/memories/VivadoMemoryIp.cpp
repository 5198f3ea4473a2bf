/*
 * Turns the few numbers that vary between memories into complete Tcl commands; nothing is sent to
 * Vivado from here. The named constructors fix the module name, the catalog IP and the CONFIG list
 * once, and the command methods only put these parts together. Parameters hashes the same command
 * text, so a change to a setting in these lists also changes the digest.
 */
#include "insertion/vivado/memories/VivadoMemoryIp.h"

#include "devices/FrequencyValues.h"
#include "foundation/text/TclQuote.h"
#include "insertion/memories/IPGenMemories.h"
#include "insertion/vivado/VivadoIpCatalog.h"

#include <QCryptographicHash>

// properties must begin with a space, because ConfigureCommand puts it directly behind "-dict".
VivadoMemoryIp::VivadoMemoryIp(const QString &module, const QString &ip, const QString &properties)
    : m_module(module), m_ip(ip), m_properties(properties)
{
}

int VivadoMemoryIp::PortBWidth(qint64 lineRate)
{
    // The comparison is strict: exactly 6.6 Gb/s still gives 32, 10 Gb/s gives 64.
    return quint64(lineRate) > ParseGigaValue(QStringLiteral("6.6")) ? 64 : 32;
}

// depth counts the 16-bit words of port A. Port B sees the same bits in its own width: with depth
// 8192 and width 64 it has 2048 words.
VivadoMemoryIp VivadoMemoryIp::BlockRam(const QString &module, int depth, int width, bool outputRegister)
{
    // One flag sets both the output register of port B and its clock-enable pin, so the pin exists
    // only together with the register it controls.
    const QString flag = outputRegister ? QStringLiteral("true") : QStringLiteral("false");
    return VivadoMemoryIp(module, QStringLiteral("blk_mem_gen"),
                          QStringLiteral(" [list CONFIG.Memory_Type {Simple_Dual_Port_RAM}"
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
                              .arg(flag));
}

VivadoMemoryIp VivadoMemoryIp::CaptureMemory(int depth, int portBWidth)
{
    return BlockRam(QStringLiteral("vdr_mem_cu_%1").arg(depth), depth, portBWidth, true);
}

VivadoMemoryIp VivadoMemoryIp::RxMsgRam()
{
    // Both ports are 16 bits wide here, so each of them has 256 addresses.
    return BlockRam(QStringLiteral("vdr_rx_msg_ram"), 256, 16, false);
}

VivadoMemoryIp VivadoMemoryIp::PointerFifo(int depth)
{
    // Input and output sides get the same width and depth, so the FIFO converts nothing between
    // its two clocks. The full flag is 1 during reset, which holds a writer off until the reset
    // ends.
    return VivadoMemoryIp(QStringLiteral("vdr_pointer_fifo_%1").arg(depth), QStringLiteral("fifo_generator"),
                          QStringLiteral(" [list CONFIG.Fifo_Implementation {Independent_Clocks_Block_RAM}"
                                         " CONFIG.Performance_Options {First_Word_Fall_Through}"
                                         " CONFIG.Input_Data_Width %1"
                                         " CONFIG.Input_Depth %2"
                                         " CONFIG.Output_Data_Width %1"
                                         " CONFIG.Output_Depth %2"
                                         " CONFIG.Reset_Type {Asynchronous_Reset}"
                                         " CONFIG.Full_Flags_Reset_Value {1}"
                                         " CONFIG.Use_Embedded_Registers {true}"
                                         " CONFIG.Enable_Safety_Circuit {false}]")
                              .arg(IPGenMemories::PointerFifoWidth(depth))
                              .arg(depth));
}

VivadoMemoryIp VivadoMemoryIp::IdRom(int depth, const QString &contentFile)
{
    // The path is put in last, so a percent sign followed by a digit in it is not taken for a
    // place marker. TclQuote keeps a path with spaces one word of the list.
    return VivadoMemoryIp(QStringLiteral("vdr_ipir"), QStringLiteral("dist_mem_gen"),
                          QStringLiteral(" [list CONFIG.depth {%1} CONFIG.data_width {8} CONFIG.memory_type {rom}"
                                         " CONFIG.input_options {registered} CONFIG.coefficient_file %2]")
                              .arg(depth)
                              .arg(TclQuote(contentFile)));
}

QString VivadoMemoryIp::CreateCommand() const
{
    return VivadoIpCatalog::CreateIpCommand(m_ip, m_module);
}

QString VivadoMemoryIp::ConfigureCommand() const
{
    // Both texts go in with one arg call, which does not search the inserted text for markers; two
    // chained calls would search the property list, and with it the ROM's file path.
    return QStringLiteral("set_property -dict%1 [get_ips %2]").arg(m_properties, m_module);
}

QString VivadoMemoryIp::Parameters() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(CreateCommand().toUtf8());
    // The line break keeps the two commands apart in the hash, so text moved from the end of one
    // to the start of the other gives another digest.
    hash.addData("\n", 1);
    hash.addData(ConfigureCommand().toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}
