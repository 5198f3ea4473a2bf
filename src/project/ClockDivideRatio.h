#pragma once

class CfgDBRefClock;

// The ratio that divides the link's reference clock down to at most 249 MHz for the logic clocked
// from it: 1 up to 249 MHz (rounded to whole MHz), else the smallest m from 2 with MHz / m <= 249.
// The clock so divided is the one the debug core runs its registers and memory readers on. The HDL
// configuration, the Quartus constraints and the simulated core take the ratio from here, so they
// agree.
int ClockDivideRatio(const CfgDBRefClock &refClock);
