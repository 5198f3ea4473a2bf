/*
 * Supplies the constructor, which adds nothing to what IPExportAlt's constructor sets up.
 */
#include "coregen/export/IPExportAltQPro.h"

IPExportAltQPro::IPExportAltQPro() = default;
