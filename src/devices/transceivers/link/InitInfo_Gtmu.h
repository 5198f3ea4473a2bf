#pragma once

#include "devices/transceivers/link/InitInfo_GthuGtyuGtmu.h"

// An UltraScale+ GTM device (served by the GTY PLL classes).
class InitInfo_Gtmu : public InitInfo_GthuGtyuGtmu
{
};
