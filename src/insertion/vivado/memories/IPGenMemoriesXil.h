#pragma once

#include "insertion/memories/IPGenMemories.h"

#include <functional>

class ShellIntf;
class VivadoMemoryIp;

// The debug core's memories as Vivado catalog IP in the private Vivado's project: the
// identification ROM vdr_ipir (dist_mem_gen filled from ipir.coe), a capture memory vdr_mem_cu_<d>
// per distinct FIFO depth and the receive-message RAM vdr_rx_msg_ram (blk_mem_gen), and the
// pointer FIFOs vdr_pointer_fifo_<d / 16> (fifo_generator). Each is created, configured with one
// "set_property -dict" and read back.
class IPGenMemoriesXil : public IPGenMemories
{
    Q_OBJECT

public:
    static constexpr quint32 IdRomFailed = 0x8003046e;
    static constexpr quint32 CaptureMemoryFailed = 0x8003046f;
    static constexpr quint32 PointerFifoFailed = 0x80030470;
    static constexpr quint32 RxMsgRamFailed = 0x80030471;
    static constexpr quint32 RomFileFailed = 0x80030410;

    // The shell is not owned.
    explicit IPGenMemoriesXil(ShellIntf *shell) : m_shell(shell) {}

    // The ROM content file ipir.coe cannot be written: RomFileFailed before any IP is created.
    quint32 GenerateIdRom() override;
    bool ReuseCaptureMemory(int depth, QList<int> *done) override;
    quint32 GenerateCaptureMemory(int depth, QList<int> *done) override;
    bool ReusePointerFifo(int depth, QList<int> *done) override;
    // A depth already in done was created by this run: nothing is sent again (Vivado refuses a
    // second IP of the same module name).
    quint32 GeneratePointerFifo(int depth, QList<int> *done) override;
    bool ReuseRxMsgRam() override;
    quint32 GenerateRxMsgRam() override;

    // The capture memory's port-B width: 64 above 6.6 Gb/s, else 32.
    int PortBWidth() const;

private:
    using ReplyCheck = std::function<bool(const QString &reply)>;
    // create_ip and the check that the reply names the module's .xci: 0, failure or the shell's code.
    quint32 CreateIp(const VivadoMemoryIp &memory, quint32 failure);
    // The memory's "set_property -dict", an empty reply accepted.
    quint32 Configure(const VivadoMemoryIp &memory);
    // get_property of a CONFIG key; a reply that fails the check gives failure, before the send's code.
    quint32 ReadBack(const QString &property, const QString &module, const ReplyCheck &check, quint32 failure);
    quint32 ReadBackNumber(const QString &property, const QString &module, int expected, quint32 failure);
    // The block-memory RAM shared by the capture memory and the receive-message RAM, read back
    // for its port-B width and port-A depth.
    quint32 GenerateBlockRam(const VivadoMemoryIp &memory, int depth, int width, quint32 failure);
    // Adds the cached netlist of the memory, when one made with the same parameters is there.
    bool Reuse(const VivadoMemoryIp &memory, int kind);

    ShellIntf *m_shell = nullptr;
};
