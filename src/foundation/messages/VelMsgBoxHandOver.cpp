#include "foundation/messages/VelMsgBoxHandOver.h"

void VelMsgBoxHandOver::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    // Notified under the lock: the waiter may destroy this object as soon as it sees m_done.
    m_released.notify_one();
}

void VelMsgBoxHandOver::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait(lock, [this] { return m_done; });
}
