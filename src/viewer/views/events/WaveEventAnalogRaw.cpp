/*
 * Keeps the raw part alone, at index 0, in the given width.
 */
#include "viewer/views/events/WaveEventAnalogRaw.h"

WaveEventAnalogRaw::WaveEventAnalogRaw(int widthInBytes) : WaveEvent(widthInBytes, {0})
{
}

WaveEvent *WaveEventAnalogRaw::NewEmpty() const
{
    return new WaveEventAnalogRaw(WidthInBytes());
}
