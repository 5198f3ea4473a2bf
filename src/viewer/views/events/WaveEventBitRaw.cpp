/*
 * Keeps one raw byte, so NewEmpty has no width to pass on.
 */
#include "viewer/views/events/WaveEventBitRaw.h"

WaveEventBitRaw::WaveEventBitRaw() : WaveEvent(1, {0})
{
}

WaveEvent *WaveEventBitRaw::NewEmpty() const
{
    return new WaveEventBitRaw();
}
