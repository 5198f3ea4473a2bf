#pragma once

#include <QSemaphore>

// Takes a permit of a semaphore between two threads that hand over work item by item. At full
// rate the other side gives a permit back within microseconds: a few tries, each giving the
// processor to the other threads, usually find it without putting this thread to sleep, which
// spares the other side the wake-up call too. Only then does the thread block.
class SemaphoreWait
{
public:
    static void Acquire(QSemaphore &semaphore);

private:
    static constexpr int SpinTries = 50;
};
