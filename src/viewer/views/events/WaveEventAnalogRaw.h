/*
 * Holds the raw part of a value, widthInBytes bytes long.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventAnalogRaw : public WaveEvent
{
public:
    explicit WaveEventAnalogRaw(int widthInBytes);
    WaveEvent *NewEmpty() const override;
};
