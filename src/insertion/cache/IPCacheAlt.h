#pragma once

#include "insertion/cache/IPCache.h"

// The Quartus cache entry: the partition the synthesis exported (vdr_top.qxp or .qdb by the
// installed edition) and the core's transceiver IP files (.qsys or .ip). No memory netlists.
class IPCacheAlt : public IPCache
{
    Q_OBJECT

public:
    IPCacheAlt() = default;

    // Core, information file, transceiver files, then the configuration.
    quint32 Store() override;
    quint32 StoreMemoryNetlists() override { return 0; }
    quint32 StoreCoreNetlist() override;
    QString FindMemoryNetlist(const QString &name, const QString &folder) override;
    QString FindCoreNetlist() override;

    // Copies the transceiver IP files of the core from the work folder's family folder; the
    // first failure (0x8003041b) ends it.
    quint32 StoreTransceiverSources();
    // Copies one IP file to a name not taken yet: 0, or 0x8003041b, logged with the system's reason.
    quint32 CopyIpFile(const QString &sourceFolder, const QString &targetFolder, const QString &name);
    // The IP files of the bound configuration, without extension, in copy order.
    QStringList TransceiverFileNames() const;
};
