#pragma once

#include <QString>

// One memory of the debug core as Vivado catalog IP: its module name, the catalog IP and the
// CONFIG list of its one "set_property -dict". The memory step makes the IP from it; the IP cache
// keeps with each memory netlist the digest of the commands that made it (Parameters), since a
// netlist is named by its depth alone while its other parameters (the capture memory's port-B
// width, the fixed settings) may differ between runs.
class VivadoMemoryIp
{
public:
    // The capture memory "vdr_mem_cu_<depth>": a simple dual-port block RAM, port A 16 bits wide
    // and depth words deep, port B portBWidth wide and registered.
    static VivadoMemoryIp CaptureMemory(int depth, int portBWidth);
    // The pointer FIFO "vdr_pointer_fifo_<depth>": independent clocks, first-word fall-through,
    // as wide as the pointer depth asks (IPGenMemories::PointerFifoWidth).
    static VivadoMemoryIp PointerFifo(int depth);
    // The receive-message RAM "vdr_rx_msg_ram": 256 x 16, port B not registered.
    static VivadoMemoryIp RxMsgRam();
    // The identification ROM "vdr_ipir" of depth bytes, filled from the content file.
    static VivadoMemoryIp IdRom(int depth, const QString &contentFile);
    // The capture memory's port-B width at a line rate (b/s): 64 above 6.6 Gb/s, else 32.
    static int PortBWidth(qint64 lineRate);

    const QString &Module() const { return m_module; }
    // "create_ip ..." of the catalog IP under the module name.
    QString CreateCommand() const;
    // "set_property -dict [list CONFIG...] [get_ips <module>]"
    QString ConfigureCommand() const;
    // The digest (SHA-256, hexadecimal) of the create and configure commands: equal for two
    // memories exactly when they are made with the same parameters.
    QString Parameters() const;

private:
    VivadoMemoryIp(const QString &module, const QString &ip, const QString &properties);
    // A block RAM of the capture memory's layout.
    static VivadoMemoryIp BlockRam(const QString &module, int depth, int width, bool outputRegister);

    QString m_module;
    QString m_ip;
    // " [list CONFIG.<name> <value> ...]"
    QString m_properties;
};
