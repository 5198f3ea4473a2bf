/*
 * Rounds the reference clock to whole MHz and searches upward for the first divider that brings it
 * within the limit.
 */
#include "project/ClockDivideRatio.h"

#include "project/CfgDBRefClock.h"

namespace {

constexpr qint64 MaxDividedMHz = 249;

} // namespace

int ClockDivideRatio(const CfgDBRefClock &refClock)
{
    // Adding half a MHz first makes the division round: 249500000 Hz counts as 250 MHz and gets
    // ratio 2. A negative frequency counts as 0 and gives 1.
    const qint64 mhz = (qMax<qint64>(0, refClock.Frequency()) + 500000) / 1000000;
    if (mhz <= MaxDividedMHz)
        return 1;
    int ratio = 2;
    while (mhz / ratio > MaxDividedMHz)
        ++ratio;
    return ratio;
}
