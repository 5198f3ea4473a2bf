#pragma once

#include "devices/transceivers/link/InitInfo.h"

// An UltraScale or UltraScale+ device with GTH, GTY or GTM transceivers.
class InitInfo_GthuGtyuGtmu : public InitInfo
{
};
