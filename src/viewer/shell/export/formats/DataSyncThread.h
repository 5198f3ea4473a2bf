#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

// Makes the data written to a file so far durable on a thread of its own while the writing goes
// on, so that the sync of the commit waits only for what came after the last of these instead
// of the whole file: on a virtual disk the flush of the commit costs about as much as the data
// it has to take (a third of a second for 700 MB), and done in steps beside the writing it
// costs the writer nothing.
//
// A failed sync is kept and answered by Stop: the kernel reports a failed write-back once, to
// the first sync that sees it, so the commit's own sync would not see it again.
class DataSyncThread
{
public:
    // Bytes written between two syncs.
    static constexpr qint64 Step = qint64(64) << 20;

    DataSyncThread() = default;
    ~DataSyncThread();
    DataSyncThread(const DataSyncThread &) = delete;
    DataSyncThread &operator=(const DataSyncThread &) = delete;

    // The file open at descriptor fd holds `written` bytes: starts a sync of them when Step
    // bytes came since the last one and none is under way (the thread starts on the first one).
    void Written(int fd, qint64 written);
    // Waits for a sync under way and ends the thread; before the file is closed. 0, or the
    // errno of a sync that failed since the last Stop (a file that cannot be synced at all, as
    // a pipe, counts as synced).
    int Stop();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_fd = -1;
    qint64 m_requested = 0; // bytes of the last sync asked for
    bool m_pending = false;
    bool m_stopping = false;
    int m_error = 0;
};
