#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Readies the cache pages of a file that is written from front to back, on threads of its own,
// ahead of the writes. Without it the pages of a growing file come into being inside the write
// calls, and the writes to one file take turns (the file system locks the file for each), so the
// thread writing pays for every new page while the others wait; with the file's tail read ahead,
// a write only copies into pages that are there. On a virtual machine whose new pages are
// expensive that is several times faster. New pages cost most where the machine has to back them
// first: there one thread readies them slower than one writer fills them, and a few threads, each
// on a step of its own, keep ahead.
//
// The writer extends the file past what it wrote, the threads read that tail into the cache, and
// Finish cuts the file back to the bytes written. The tail is allocated on the disk (fallocate) so
// that the writes into it only fill blocks the file already has, which costs the one writing
// thread far less per page than blocks it reserves as it goes; where the file system or a full
// disk refuses that, the tail stays sparse (no disk space taken) from then on. It only works on
// file systems that keep a file's tail sparse, and not under a file size limit; elsewhere, and for
// files below kStart, it does nothing. A failed extension ends the warming, never a write.
class FileCacheWarmer
{
public:
    // Files are warmed once they are this long, so small files never get a tail.
    static constexpr qint64 kStart = qint64(4) << 20;
    // Most bytes read ahead of the end written (the end written, while it is shorter).
    static constexpr qint64 kAhead = qint64(64) << 20;
    // Bytes a thread reads in one call.
    static constexpr qint64 kStep = qint64(4) << 20;
    // Threads reading ahead, each a step at a time.
    static constexpr int kThreads = 2;

    // fd: the open file, kept open until Finish. enabled false (or a file system or limit that
    // does not allow it) makes every call do nothing.
    explicit FileCacheWarmer(int fd, bool enabled = true);
    // Allocates [offset, offset + length) of the file, extending it: fallocate by default (tests
    // refuse it). 0, or -1 when refused. Set before the first Advance.
    using Allocate = std::function<int(int fd, qint64 offset, qint64 length)>;
    void SetAllocate(Allocate allocate) { m_allocate = std::move(allocate); }
    // Finish at the greatest end given to Advance.
    ~FileCacheWarmer();
    FileCacheWarmer(const FileCacheWarmer&) = delete;
    FileCacheWarmer& operator=(const FileCacheWarmer&) = delete;

    // The file holds written bytes up to end. Called by one thread at a time (the writer's lock).
    void Advance(qint64 end);
    // Stops the thread and cuts the file back to end when it was extended (end at least every end
    // given to Advance). False when the cut failed.
    bool Finish(qint64 end);
    // The size the file was extended to (0 while it was not).
    qint64 ExtendedTo() const { return m_extendedTo; }
    // The file's tail up to this size is allocated on the disk (0 while none was).
    qint64 AllocatedTo() const { return m_allocatedTo; }

private:
    void Run();
    // Extends the file to size, allocating [from, size) while allocation is allowed.
    bool Extend(qint64 from, qint64 size);

    const int m_fd;
    bool m_enabled;
    qint64 m_extendedTo = 0;
    qint64 m_allocatedTo = 0;
    qint64 m_end = 0;
    Allocate m_allocate;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_target = 0;  // the threads read up to here
    qint64 m_warmed = 0;  // and have read (or are reading) up to here
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
