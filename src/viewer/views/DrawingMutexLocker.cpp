/*
 * Holds the shared DrawingMutex from this object's construction until its destruction.
 */
#include "viewer/views/DrawingMutexLocker.h"

#include "viewer/views/DrawingMutex.h"

DrawingMutexLocker::DrawingMutexLocker()
{
    DrawingMutex::Instance()->Lock();
}

DrawingMutexLocker::~DrawingMutexLocker()
{
    DrawingMutex::Instance()->Unlock();
}
