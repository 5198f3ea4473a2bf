#pragma once

#include <mutex>

// Takes a mutex on the GUI thread whose holder may itself wait for the GUI thread (a refresh
// pass asking a GUI worker): while the mutex is busy the GUI thread keeps serving its events,
// user input excluded, so the holder can finish. Null mutex: nothing is locked.
class GuiThreadMutexLocker
{
public:
    explicit GuiThreadMutexLocker(std::recursive_mutex *mutex);
    ~GuiThreadMutexLocker();
    GuiThreadMutexLocker(const GuiThreadMutexLocker &) = delete;
    GuiThreadMutexLocker &operator=(const GuiThreadMutexLocker &) = delete;

    // The same as a lock to move around: on the GUI thread taken while serving events, elsewhere
    // taken plainly.
    static std::unique_lock<std::recursive_mutex> Acquire(std::recursive_mutex &mutex);

private:
    std::recursive_mutex *m_mutex;
};
