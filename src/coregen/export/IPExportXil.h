#pragma once

#include "coregen/export/IPExport.h"

// The Vivado export step: the core's EDIF netlist as "<instance>.edf", its top cell renamed after
// the instance, with the Vivado writers (no vendor integration files).
class IPExportXil : public IPExport
{
    Q_OBJECT

public:
    static constexpr quint32 SourceNetlistFailed = 0x80030422;
    static constexpr quint32 NetlistFileFailed = 0x80030423;

    IPExportXil();

public slots:
    // Copies the netlist (the cached one, else the work folder's vdr_top.edf) line by line into
    // the output folder, renaming the core's top cell on the first edif, cell, design or cellref
    // statement that names it on each line. The output's netlist is replaced only by a complete
    // copy: a source that cannot be read leaves it as it was (SourceNetlistFailed); a copy that
    // cannot be written gives NetlistFileFailed, one that cannot take the earlier file's place
    // ExportFailed.
    quint32 Run(const QString &cachedPath) override;
};
