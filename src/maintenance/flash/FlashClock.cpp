/*
 * Measures time with an elapsed timer and sleeps by blocking the calling thread.
 */
#include "maintenance/flash/FlashClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class RealFlashClock : public FlashClock
{
public:
    RealFlashClock() { m_clock.start(); }
    qint64 NowMs() const override { return m_clock.elapsed(); }
    // Held at 0, as the cast would turn -1 into 4294967295 ms.
    void SleepMs(int ms) override { QThread::msleep(quint32(qMax(ms, 0))); }

private:
    QElapsedTimer m_clock;
};

} // namespace

FlashClock &FlashClock::Real()
{
    static RealFlashClock clock;
    return clock;
}
