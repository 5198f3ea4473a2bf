/*
 * Passes the database interface to the bits base, which runs the split.
 */
#include "viewer/config/actions/SdfActionSplitBus.h"

SdfActionSplitBus::SdfActionSplitBus(SdfIntf *sdfIntf) : SdfActionBits(sdfIntf) {}

SdfActionSplitBus::~SdfActionSplitBus() = default;
