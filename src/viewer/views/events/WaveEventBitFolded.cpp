/*
 * Keeps the first part at index 0 and the last at index 1, one byte each.
 */
#include "viewer/views/events/WaveEventBitFolded.h"

WaveEventBitFolded::WaveEventBitFolded() : WaveEvent(1, {1, 2})
{
}

WaveEvent *WaveEventBitFolded::NewEmpty() const
{
    return new WaveEventBitFolded();
}
