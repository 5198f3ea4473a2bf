/*
 * An event with a single part, read with selector 0; NewEmpty passes its byte width on.
 */
#include "viewer/views/WaveEventAnalogRaw.h"

WaveEventAnalogRaw::WaveEventAnalogRaw(int widthInBytes) : WaveEvent(widthInBytes, {0})
{
}

WaveEvent *WaveEventAnalogRaw::NewEmpty() const
{
    return new WaveEventAnalogRaw(WidthInBytes());
}
