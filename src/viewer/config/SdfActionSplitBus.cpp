/*
 * Passes its SdfIntf to the SdfActionBits base, with no further work.
 */
#include "viewer/config/SdfActionSplitBus.h"

SdfActionSplitBus::SdfActionSplitBus(SdfIntf *sdfIntf) : SdfActionBits(sdfIntf) {}

SdfActionSplitBus::~SdfActionSplitBus() = default;
