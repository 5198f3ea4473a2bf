#pragma once

#include "coregen/export/IPExportAlt.h"

// The export step the run builds for Quartus Standard; every operation is IPExportAlt's.
class IPExportAltQStd : public IPExportAlt
{
    Q_OBJECT

public:
    IPExportAltQStd();
};
