#pragma once

#include <QSemaphore>

// Takes a permit of a semaphore between two threads that hand over work item by item. At full
// rate the other side gives a permit back within a microsecond or two: a short spin on the
// processor usually finds it without putting this thread to sleep, which spares the other side
// the wake-up call too. Only then does the thread block. The spin never gives the processor
// away: on a busy machine a yield can cost a whole time slice of some other program per item.
class SemaphoreWait
{
public:
    static void Acquire(QSemaphore &semaphore);

private:
    static constexpr int SpinTries = 256;
};
