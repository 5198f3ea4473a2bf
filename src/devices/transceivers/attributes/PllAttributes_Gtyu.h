#pragma once

#include "devices/transceivers/attributes/PllAttributes_GthuGtyu.h"

// The UltraScale and UltraScale+ Gty attribute codes (those of PllAttributes_GthuGtyu).
class PllAttributes_Gtyu : public PllAttributes_GthuGtyu
{
public:
    using PllAttributes_GthuGtyu::PllAttributes_GthuGtyu;
};
