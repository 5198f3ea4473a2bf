#include "viewer/shell/export/formats/DataSyncThread.h"

#include <cerrno>

#include <unistd.h>

DataSyncThread::~DataSyncThread()
{
    Stop();
}

void DataSyncThread::Written(int fd, qint64 written)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending || fd < 0 || written - m_requested < Step)
        return;
    m_fd = fd;
    m_requested = written;
    m_pending = true;
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_one();
}

int DataSyncThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    const int error = m_error;
    m_error = 0;
    m_requested = 0;
    m_pending = false;
    m_fd = -1;
    return error;
}

void DataSyncThread::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A sync asked for runs even when Stop came meanwhile: Stop waits for it.
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        const int fd = m_fd;
        lock.unlock();
        // A file that cannot be synced (EINVAL: not a regular file) is written all the same.
        const int error = ::fdatasync(fd) == 0 || errno == EINVAL ? 0 : errno;
        lock.lock();
        m_pending = false;
        if (error != 0 && m_error == 0)
            m_error = error;
    }
}
