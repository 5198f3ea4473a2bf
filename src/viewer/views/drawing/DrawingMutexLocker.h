#pragma once

// Holds the drawing mutex for the lifetime of a scope.
class DrawingMutexLocker
{
public:
    DrawingMutexLocker();
    ~DrawingMutexLocker();
    DrawingMutexLocker(const DrawingMutexLocker &) = delete;
    DrawingMutexLocker &operator=(const DrawingMutexLocker &) = delete;
};
