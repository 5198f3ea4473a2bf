#pragma once

// A flash clock on which erase times, busy polls and pauses pass at once: the simulated flash and
// the flash worker share it.

#include "maintenance/flash/FlashClock.h"

#include <atomic>

class VirtualFlashClock : public FlashClock
{
public:
    qint64 NowMs() const override { return m_now.load(); }
    void SleepMs(int ms) override { m_now += ms; }

private:
    std::atomic<qint64> m_now{0};
};
