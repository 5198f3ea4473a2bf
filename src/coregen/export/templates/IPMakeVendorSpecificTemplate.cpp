/*
 * Defines a base writer that produces no file and reports success with 0.
 */
#include "coregen/export/templates/IPMakeVendorSpecificTemplate.h"

IPMakeVendorSpecificTemplate::IPMakeVendorSpecificTemplate() = default;

IPMakeVendorSpecificTemplate::~IPMakeVendorSpecificTemplate() = default;

quint32 IPMakeVendorSpecificTemplate::WriteFile()
{
    return 0;
}
