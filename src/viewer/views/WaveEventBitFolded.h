/*
 * An event of fixed width, used by WaveBit as its folded prototype.
 */
#pragma once

#include "viewer/views/WaveEvent.h"

class WaveEventBitFolded : public WaveEvent
{
public:
    WaveEventBitFolded();
    WaveEvent *NewEmpty() const override;
};
