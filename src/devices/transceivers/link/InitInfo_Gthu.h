#pragma once

#include "devices/transceivers/link/InitInfo_GthuGtyuGtmu.h"

// An UltraScale or UltraScale+ GTH device.
class InitInfo_Gthu : public InitInfo_GthuGtyuGtmu
{
};
