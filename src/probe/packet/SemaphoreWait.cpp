#include "probe/packet/SemaphoreWait.h"

#include <QThread>

void SemaphoreWait::Acquire(QSemaphore &semaphore)
{
    for (int i = 0; i < SpinTries; ++i) {
        if (semaphore.tryAcquire())
            return;
        QThread::yieldCurrentThread();
    }
    semaphore.acquire();
}
