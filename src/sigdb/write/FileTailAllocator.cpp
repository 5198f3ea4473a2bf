#include "sigdb/write/FileTailAllocator.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// File systems that keep an extended file's tail sparse (and allocate it without writing it).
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

FileTailAllocator::FileTailAllocator(int fd, bool enabled)
    : m_fd(fd)
    , m_enabled(enabled && fd >= 0 && Unlimited() && SparseTails(fd))
    , m_allocate([](int file, qint64 offset, qint64 length) {
        return fallocate(file, 0, off_t(offset), off_t(length)) == 0 ? 0 : -1;
    })
{
}

bool FileTailAllocator::Extend(qint64 from, qint64 size)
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

FileTailAllocator::~FileTailAllocator()
{
    Finish(m_end);
}

void FileTailAllocator::Advance(qint64 end)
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
}

bool FileTailAllocator::Finish(qint64 end)
{
    m_enabled = false;
    if (m_extendedTo == 0)
        return true;
    m_extendedTo = 0;
    m_allocatedTo = 0;
    return ftruncate(m_fd, qMax(end, m_end)) == 0;
}
