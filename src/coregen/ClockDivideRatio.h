#pragma once

class CfgDBRefClock;

// The ratio that divides the link's reference clock down to at most 249 MHz for the logic clocked
// from it: 1 up to 249 MHz (rounded to whole MHz), else the smallest m from 2 with MHz / m <= 249.
// The HDL configuration and the Quartus constraints both take it from here, so they agree.
int ClockDivideRatio(const CfgDBRefClock &refClock);
