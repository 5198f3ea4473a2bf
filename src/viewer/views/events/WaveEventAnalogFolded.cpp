/*
 * Keeps the parts in the order first, minimum, maximum, last; Part takes an index in this order,
 * not a selector.
 */
#include "viewer/views/events/WaveEventAnalogFolded.h"

WaveEventAnalogFolded::WaveEventAnalogFolded(int widthInBytes) : WaveEvent(widthInBytes, {1, 4, 5, 2})
{
}

WaveEvent *WaveEventAnalogFolded::NewEmpty() const
{
    return new WaveEventAnalogFolded(WidthInBytes());
}
