/*
 * Holds the first and last parts of a value, widthInBytes bytes each.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventBusFolded : public WaveEvent
{
public:
    explicit WaveEventBusFolded(int widthInBytes);
    WaveEvent *NewEmpty() const override;
};
