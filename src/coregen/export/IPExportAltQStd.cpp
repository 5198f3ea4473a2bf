/*
 * Supplies the constructor, which leaves all set-up to IPExportAlt's own constructor.
 */
#include "coregen/export/IPExportAltQStd.h"

IPExportAltQStd::IPExportAltQStd() = default;
