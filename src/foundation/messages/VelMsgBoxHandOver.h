#pragma once

#include <condition_variable>
#include <mutex>

// The one-shot hand-over between a worker thread that waits for a message box and the GUI thread
// that shows it: the GUI thread writes the answer, then releases; the worker waits for that.
class VelMsgBoxHandOver
{
public:
    void Release();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_done = false;
};
