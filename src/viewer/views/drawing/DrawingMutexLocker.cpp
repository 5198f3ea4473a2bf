/*
 * Pairs one Lock with one Unlock per scope; lockers may nest.
 */
#include "viewer/views/drawing/DrawingMutexLocker.h"

#include "viewer/views/drawing/DrawingMutex.h"

DrawingMutexLocker::DrawingMutexLocker()
{
    DrawingMutex::Instance()->Lock();
}

DrawingMutexLocker::~DrawingMutexLocker()
{
    DrawingMutex::Instance()->Unlock();
}
