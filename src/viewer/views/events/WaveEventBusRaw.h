/*
 * Holds the raw part of a value of the given byte width.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventBusRaw : public WaveEvent
{
public:
    explicit WaveEventBusRaw(int widthInBytes);
    WaveEvent *NewEmpty() const override;
};
