#pragma once

#include "devices/transceivers/link/InitInfo.h"

// A 7-series GTX or GTH device; the probe's own Kintex-7 is described by this class itself.
class InitInfo_GtxGth : public InitInfo
{
};
