#pragma once

#include "probe/packet/DblBuf.h"
#include "probe/packet/TransferBuf.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// A ring of four 64 KiB USB transfers.
class TransferDblBuf : public DblBuf<TransferBuf>
{
public:
    using DblBuf<TransferBuf>::DblBuf;

    // The consuming stage has written the transfer that holds the packets up to this count.
    void MarkWritten(quint64 packetsUpTo)
    {
        {
            const std::lock_guard<std::mutex> lock(m_writtenMutex);
            m_written = qMax(m_written, packetsUpTo);
        }
        m_writtenChanged.notify_all();
    }

    // Waits at most timeoutMs until the transfers holding the packets up to this count have been
    // written; false when they were not in that time.
    bool WaitWritten(quint64 packets, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_writtenMutex);
        return m_writtenChanged.wait_for(lock, std::chrono::milliseconds(qMax(0, timeoutMs)),
                                         [&] { return m_written >= packets; });
    }

private:
    std::mutex m_writtenMutex;
    std::condition_variable m_writtenChanged;
    quint64 m_written = 0;
};
