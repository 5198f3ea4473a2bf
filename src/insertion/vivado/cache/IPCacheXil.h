#pragma once

#include "insertion/cache/IPCache.h"

class ShellIntf;
class VivadoMemoryIp;

// The Vivado cache entry: the core's EDIF netlist vdr_top.edf written by the private Vivado, and
// per memory a netlist shared by every entry of the part (<part>/rams/local, ptr and sfp), found
// by its name and taken only when made with the parameters this run gives it.
class IPCacheXil : public IPCache
{
    Q_OBJECT

public:
    static constexpr quint32 MemoryExportFailed = 0x80030601;
    static constexpr quint32 CoreExportFailed = 0x80030602;
    static constexpr quint32 FileAccessFailed = 0x80030604;

    // The cell paths of the synthesised core's memories.
    static QString CaptureMemoryCell(int unit);
    static QString PointerFifoCell(int unit);
    static QString RxMsgRamCell();

    // The shell is not owned.
    explicit IPCacheXil(ShellIntf *shell) : m_shell(shell) {}

    // One netlist per capture memory and pointer FIFO name, and the receive-message RAM's with a
    // transceiver downstream link; a name already cached from the same core sources with the same
    // parameters is left as it is, one from other sources or with other parameters is replaced.
    quint32 StoreMemoryNetlists() override;
    // "write_edif <entry>/vdr_top" and the creation stamp.
    quint32 StoreCoreNetlist() override;
    QString FindMemoryNetlist(const QString &name, const QString &folder) override;
    QString FindCoreNetlist() override;

    // The netlist of the memory's cell, named after its module, with the digest of its parameters.
    quint32 StoreMemoryNetlist(const QString &cellPath, const VivadoMemoryIp &memory, const QString &folder);
    // <folder>/<name>/<name>.edn, as Vivado writes a cell, to <folder>/<name>.edn.
    quint32 MoveMemoryNetlist(const QString &name, const QString &folder);

private:
    ShellIntf *m_shell = nullptr;
};
