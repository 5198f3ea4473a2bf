/*
 * Passes the database interface to the bits base, which does the work.
 */
#include "viewer/config/actions/SdfActionExpandBus.h"

SdfActionExpandBus::SdfActionExpandBus(SdfIntf *sdfIntf) : SdfActionBits(sdfIntf) {}

SdfActionExpandBus::~SdfActionExpandBus() = default;
