#pragma once

#include "devices/transceivers/link/InitInfo_GtxGth.h"

// A 7-series GTH device.
class InitInfo_Gth : public InitInfo_GtxGth
{
};
