/*
 * Keeps the raw part alone, and NewEmpty passes the width on.
 */
#include "viewer/views/events/WaveEventBusRaw.h"

WaveEventBusRaw::WaveEventBusRaw(int widthInBytes) : WaveEvent(widthInBytes, {0})
{
}

WaveEvent *WaveEventBusRaw::NewEmpty() const
{
    return new WaveEventBusRaw(WidthInBytes());
}
