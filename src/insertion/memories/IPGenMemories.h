#pragma once

#include "coregen/IPGenIdRom.h"
#include "insertion/base/IpInsertBase.h"

#include <QList>
#include <QString>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBDownstream;
class CfgDBLinkSettings;
class CfgDBRefClock;
class CfgDBRunInsertion;
class CfgDBUpstream;
class IPCache;

// The memories the debug core's HDL instantiates by name, described for the vendor tool: one
// capture memory per distinct capture-FIFO depth ("vdr_mem_cu_<depth>"), one pointer FIFO per
// capture unit ("vdr_pointer_fifo_<depth / 16>"), the identification ROM ("vdr_ipir") and, with a
// transceiver downstream link, the receive-message RAM. Reports on the "Generating memories" row.
class IPGenMemories : public IpInsertBase
{
    Q_OBJECT

public:
    IPGenMemories();

    // Binds the project's records (not owned) and the IP cache (only the Vivado memories use it).
    void SetConfiguration(CfgDB *project, IPCache *cache);
    // The Uuid the identification ROM carries (IPGenIdRom::SetUuid).
    void SetCoreUuid(const QUuid &uuid) { m_idRom.SetUuid(uuid); }
    // The work folder: the source folder is "<folder>/src".
    virtual void SetOutputFolder(const QString &folder);
    // Generates every memory; 0 or the first failure's status (the row then shows Error).
    virtual quint32 Run();

    virtual quint32 GenerateIdRom() = 0;
    virtual bool ReuseCaptureMemory(int depth, QList<int> *done) = 0;
    virtual quint32 GenerateCaptureMemory(int depth, QList<int> *done) = 0;
    virtual bool ReusePointerFifo(int depth, QList<int> *done) = 0;
    virtual quint32 GeneratePointerFifo(int depth, QList<int> *done) = 0;
    virtual bool ReuseRxMsgRam() = 0;
    virtual quint32 GenerateRxMsgRam() = 0;

    // The capture memory's word width: the upstream transceiver's data width at the line rate.
    int CaptureMemoryWidth() const;
    // The pointer FIFO's width for a pointer depth: NrOfBits(depth) + 12.
    static int PointerFifoWidth(int depth);
    QString SourceFolder() const { return m_sourceFolder; }

protected:
    // Writes the ROM content file "<source folder>/vdr_ipir.mif" and returns its path in path;
    // 0 or 0x80030410 when it cannot be written (the ROM would name a file that is not there).
    quint32 WriteIdRomContent(QString *path);

    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBDownstream *m_downstream = nullptr;
    CfgDBUpstream *m_upstream = nullptr;
    CfgDBRefClock *m_refClock = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBRunInsertion *m_runInsertion = nullptr;
    IPGenIdRom m_idRom;
    IPCache *m_cache = nullptr;
    QString m_sourceFolder;
};
