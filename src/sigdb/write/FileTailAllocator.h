#pragma once

#include <QtGlobal>

#include <functional>

// Keeps the disk blocks of a file that is written from front to back allocated ahead of the
// writes: the writer extends the file past what it wrote with fallocate, so that the writes only
// fill blocks the file already has (the file system reserves none per page as it goes, a good
// part of what a buffered write costs the one thread a file lets write at a time), and Finish cuts
// the file back to the bytes written. Where the file system or a full disk refuses the allocation,
// the tail stays sparse (no disk space taken) from then on and the allocation is not asked again;
// the writes themselves still report a full disk. It only works on file systems that keep a
// file's tail sparse, and not under a file size limit; elsewhere, and for files below kStart, it
// does nothing. A failed extension ends the allocation, never a write.
//
// The tail is not read into the cache ahead of the writes: reading it makes every page twice
// (zeroed by the read, then overwritten), which cost a quarter of the encoder's speed and a third
// of its processor time at every thread count.
class FileTailAllocator
{
public:
    // Files get a tail once they are this long, so small files never get one.
    static constexpr qint64 kStart = qint64(4) << 20;
    // Most bytes kept ahead of the end written (the end written, while it is shorter).
    static constexpr qint64 kAhead = qint64(64) << 20;
    // The file's size is a multiple of this while it has a tail.
    static constexpr qint64 kStep = qint64(4) << 20;

    // fd: the open file, kept open until Finish. enabled false (or a file system or limit that
    // does not allow it) makes every call do nothing.
    explicit FileTailAllocator(int fd, bool enabled = true);
    // Allocates [offset, offset + length) of the file, extending it: fallocate by default (tests
    // refuse it). 0, or -1 when refused. Set before the first Advance.
    using Allocate = std::function<int(int fd, qint64 offset, qint64 length)>;
    void SetAllocate(Allocate allocate) { m_allocate = std::move(allocate); }
    // Finish at the greatest end given to Advance.
    ~FileTailAllocator();
    FileTailAllocator(const FileTailAllocator&) = delete;
    FileTailAllocator& operator=(const FileTailAllocator&) = delete;

    // The file holds written bytes up to end. Called by one thread at a time (the writer's lock).
    void Advance(qint64 end);
    // Cuts the file back to end when it was extended (end at least every end given to Advance).
    // False when the cut failed.
    bool Finish(qint64 end);
    // The size the file was extended to (0 while it was not).
    qint64 ExtendedTo() const { return m_extendedTo; }
    // The file's tail up to this size is allocated on the disk (0 while none was).
    qint64 AllocatedTo() const { return m_allocatedTo; }

private:
    // Extends the file to size, allocating [from, size) while allocation is allowed.
    bool Extend(qint64 from, qint64 size);

    const int m_fd;
    bool m_enabled;
    qint64 m_extendedTo = 0;
    qint64 m_allocatedTo = 0;
    qint64 m_end = 0;
    Allocate m_allocate;
};
