/*
 * Keeps the first part at index 0 and the last at index 1, each widthInBytes long.
 */
#include "viewer/views/events/WaveEventBusFolded.h"

WaveEventBusFolded::WaveEventBusFolded(int widthInBytes) : WaveEvent(widthInBytes, {1, 2})
{
}

WaveEvent *WaveEventBusFolded::NewEmpty() const
{
    return new WaveEventBusFolded(WidthInBytes());
}
