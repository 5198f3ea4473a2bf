#include "sigdb/write/FileCacheWarmer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// File systems that keep an extended file's tail sparse and read it as zeros without disk traffic.
bool SparseTails(int fd)
{
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
        return true;
    default:
        return false;
    }
}

// Under a file size limit an extension past it would raise SIGXFSZ where the writes themselves
// would have stayed below.
bool Unlimited()
{
    struct rlimit limit;
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

} // namespace

FileCacheWarmer::FileCacheWarmer(int fd, bool enabled)
    : m_fd(fd)
    , m_enabled(enabled && fd >= 0 && Unlimited() && SparseTails(fd))
    , m_allocate([](int file, qint64 offset, qint64 length) {
        return fallocate(file, 0, off_t(offset), off_t(length)) == 0 ? 0 : -1;
    })
{
}

bool FileCacheWarmer::Extend(qint64 from, qint64 size)
{
    if (m_allocate) {
        if (m_allocate(m_fd, from, size - from) == 0) {
            m_allocatedTo = size;
            return true;
        }
        // Refused (no support, or no room on the disk): a sparse tail from now on. A refused
        // allocation may have extended the file in part, never past size.
        m_allocate = nullptr;
    }
    return ftruncate(m_fd, size) == 0;
}

FileCacheWarmer::~FileCacheWarmer()
{
    Finish(m_end);
}

void FileCacheWarmer::Advance(qint64 end)
{
    if (end > m_end)
        m_end = end;
    if (!m_enabled || end < kStart)
        return;
    const qint64 ahead = qMin(kAhead, end);
    // Extended again once less than half the distance is left.
    if (end + ahead / 2 <= m_extendedTo)
        return;
    const qint64 size = (end + ahead + kStep - 1) / kStep * kStep;
    // Above every byte written: nothing written is ever cut (only what an overwritten older file
    // held past it, which nothing refers to).
    if (!Extend(qMax(end, m_extendedTo), size)) {
        m_enabled = false;
        // It may have grown in part: Finish cuts it back.
        m_extendedTo = qMax(m_extendedTo, size);
        return;
    }
    m_extendedTo = size;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = size;
        if (m_warmed < end)
            m_warmed = end;  // what is written is in the cache already
    }
    if (m_threads.empty()) {
        for (int i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this] { Run(); });
    } else {
        m_wake.notify_all();
    }
}

void FileCacheWarmer::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_warmed < m_target; });
        if (m_stop)
            return;
        const qint64 from = m_warmed;
        const qint64 to = qMin(m_target, from + kStep);
        m_warmed = to;
        lock.unlock();
        // Reading a hole makes zero-filled cache pages without touching the disk.
        ::readahead(m_fd, from, size_t(to - from));
        lock.lock();
    }
}

bool FileCacheWarmer::Finish(qint64 end)
{
    if (!m_threads.empty()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }
    m_enabled = false;
    if (m_extendedTo == 0)
        return true;
    m_extendedTo = 0;
    m_allocatedTo = 0;
    return ftruncate(m_fd, qMax(end, m_end)) == 0;
}
