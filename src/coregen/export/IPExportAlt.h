#pragma once

#include "coregen/export/IPExport.h"

// The Quartus export step: the core's partition (vdr_top.qdb with Quartus Pro, vdr_top.qxp with
// Standard), the transceiver top and IP files, the wrapper, the start-up clock and the sync reset,
// and with Quartus Pro the entity-only vdr_top.vhd that the partition needs beside it. The installed
// Quartus decides between Standard and Pro at run time.
class IPExportAlt : public IPExport
{
    Q_OBJECT

public:
    static constexpr quint32 StartupClockFailed = 0x8003046b;
    static constexpr quint32 SyncResetFailed = 0x8003046c;
    static constexpr quint32 TopEntityFailed = 0x80030467;

    IPExportAlt();

    // Copies "<instance>_wrapper.vhd" from the source folder, replacing an earlier file: 0, or
    // ExportFailed.
    quint32 ExportWrapper();

public slots:
    // The partition, the transceiver sources, the wrapper, the start-up clock, the sync reset and
    // the top entity, in this order; the first failure is returned.
    quint32 Run(const QString &cachedPath) override;
    virtual quint32 ExportPartition(const QString &cachedPath);
    // vdr_xcvr_top.vhd and the sources it needs beside it (none of which may exist in the output
    // folder yet), then the PLL, reset,
    // receiver (transceiver downstream link only), transmitter and clock-divider IP files from the
    // cache entry's folder or the work folder's family folder.
    virtual quint32 ExportTransceiverSources(const QString &cachedPath);
    virtual quint32 ExportStartupClock();
    virtual quint32 ExportSyncReset();
    // With Quartus Pro, the configured core top without its architecture, generic clause,
    // attributes, work-library references and first-column comments, its width constants
    // replaced by numbers: 0, or TopEntityFailed. Nothing with Quartus Standard.
    virtual quint32 WriteTopWrapper();

private:
    QString SourceFile(const QString &name) const;
};
