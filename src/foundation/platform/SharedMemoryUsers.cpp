/*
 * Counts through the native key, which names the segment's key file.
 */
#include "foundation/platform/SharedMemoryUsers.h"

#include "foundation/platform/SharedSegment.h"

#include <QSharedMemory>

int SharedMemoryUsers(const QSharedMemory &segment)
{
    return SharedSegment::UsersOf(segment.nativeKey());
}
