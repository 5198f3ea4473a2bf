#pragma once

#include "devices/transceivers/drp/DrpEnc_GthuGtyu.h"

// DRP words of the UltraScale and UltraScale+ Gty (those of DrpEnc_GthuGtyu).
class DrpEnc_Gtyu : public DrpEnc_GthuGtyu
{
};
