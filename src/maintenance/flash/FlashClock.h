#pragma once

#include <QtGlobal>

// The time base of flash operations: the 1 ms status polls, the 5 s busy limit and the 3 ms pause
// after a page. Tests give a virtual clock, in which sleeping moves time on at once.
class FlashClock
{
public:
    virtual ~FlashClock() = default;
    // Milliseconds since an arbitrary start.
    virtual qint64 NowMs() const = 0;
    virtual void SleepMs(int ms) = 0;

    // The process's real clock.
    static FlashClock &Real();
};
