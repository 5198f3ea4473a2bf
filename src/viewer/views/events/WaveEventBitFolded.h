/*
 * Holds the first and last parts of a one-byte value.
 */
#pragma once

#include "viewer/views/events/WaveEvent.h"

class WaveEventBitFolded : public WaveEvent
{
public:
    WaveEventBitFolded();
    WaveEvent *NewEmpty() const override;
};
