#pragma once

#include "devices/transceivers/link/InitInfo_GthuGtyuGtmu.h"

// An UltraScale or UltraScale+ GTY device.
class InitInfo_Gtyu : public InitInfo_GthuGtyuGtmu
{
};
