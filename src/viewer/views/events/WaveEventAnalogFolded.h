/*
 * Holds the first, minimum, maximum and last parts of a value.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventAnalogFolded : public WaveEvent
{
public:
    explicit WaveEventAnalogFolded(int widthInBytes);
    WaveEvent *NewEmpty() const override;
};
