/*
 * An event of a given byte width that can create another through NewEmpty.
 */
#pragma once

#include "viewer/views/WaveEvent.h"

class WaveEventAnalogFolded : public WaveEvent
{
public:
    explicit WaveEventAnalogFolded(int widthInBytes);
    WaveEvent *NewEmpty() const override;
};
