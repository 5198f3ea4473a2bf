/*
 * Hands the SdfIntf on to SdfActionBits and does nothing more.
 */
#include "viewer/config/SdfActionExpandBus.h"

SdfActionExpandBus::SdfActionExpandBus(SdfIntf *sdfIntf) : SdfActionBits(sdfIntf) {}

SdfActionExpandBus::~SdfActionExpandBus() = default;
