#pragma once

#include "devices/transceivers/link/InitInfo_GtxGth.h"

// A 7-series GTX device.
class InitInfo_Gtx : public InitInfo_GtxGth
{
};
