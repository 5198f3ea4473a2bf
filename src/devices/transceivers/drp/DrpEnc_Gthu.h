#pragma once

#include "devices/transceivers/drp/DrpEnc_GthuGtyu.h"

// DRP words of the UltraScale and UltraScale+ Gth (those of DrpEnc_GthuGtyu).
class DrpEnc_Gthu : public DrpEnc_GthuGtyu
{
};
