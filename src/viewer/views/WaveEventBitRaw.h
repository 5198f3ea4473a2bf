/*
 * An event of fixed width, used by WaveBit as its raw prototype.
 */
#pragma once

#include "viewer/views/WaveEvent.h"

class WaveEventBitRaw : public WaveEvent
{
public:
    WaveEventBitRaw();
    WaveEvent *NewEmpty() const override;
};
