#pragma once

#include "devices/transceivers/link/InitInfo.h"

// A 7-series GTP device (quad PLLs only).
class InitInfo_Gtp : public InitInfo
{
};
