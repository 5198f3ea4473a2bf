#pragma once

#include "coregen/export/IPExportAlt.h"

// The export step the run builds for Quartus Pro; every operation is IPExportAlt's.
class IPExportAltQPro : public IPExportAlt
{
    Q_OBJECT

public:
    IPExportAltQPro();
};
