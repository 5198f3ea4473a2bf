#pragma once

// The counters of an fPLL for one (reference clock, line rate) pair; all 0 when none was found.
struct FPllCounters
{
    int N = 0;
    int M = 0;
    int L = 0;
};
