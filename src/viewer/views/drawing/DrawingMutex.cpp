#include "viewer/views/drawing/DrawingMutex.h"

namespace {
// Per thread and not per object: there is one drawing mutex in the process.
thread_local int t_depth = 0;
} // namespace

DrawingMutex *DrawingMutex::Instance()
{
    // Never destroyed: a thread still unwinding at exit may unlock it after static destruction.
    static DrawingMutex *const instance = new DrawingMutex;
    return instance;
}

void DrawingMutex::Lock()
{
    m_mutex.lock();
    ++t_depth;
}

void DrawingMutex::Unlock()
{
    if (t_depth == 0)
        return;
    --t_depth;
    m_mutex.unlock();
}

int DrawingMutex::HeldByThisThread() const
{
    return t_depth;
}
