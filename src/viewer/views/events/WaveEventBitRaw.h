/*
 * Holds the raw part of a one-byte value.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventBitRaw : public WaveEvent
{
public:
    WaveEventBitRaw();
    WaveEvent *NewEmpty() const override;
};
