#include "foundation/platform/SharedMemoryUsers.h"

#include <QFile>
#include <QSharedMemory>

#include <sys/ipc.h>
#include <sys/shm.h>

int SharedMemoryUsers(const QSharedMemory &segment)
{
    // The key is the one Qt's System V key derivation makes from the native key's file.
    const key_t unixKey = ftok(QFile::encodeName(segment.nativeKey()).constData(), 'Q');
    if (unixKey == -1)
        return -1;
    const int id = shmget(unixKey, 0, 0);
    if (id == -1)
        return -1;
    shmid_ds status;
    if (shmctl(id, IPC_STAT, &status) == -1)
        return -1;
    return int(status.shm_nattch);
}
