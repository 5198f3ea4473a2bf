#include "sigdb/encode/SamplesBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

// Large buffers are aligned to huge pages and offered to the kernel as such: a buffer is touched
// once per pass and 4 KiB page faults would cost more than the copy itself.
quint8* SamplesBuffer::AllocateStorage(size_t bytes)
{
    void* storage = nullptr;
    if (bytes >= kHugePage) {
        // Whole small pages only: the padding behind the rows would otherwise take a huge page
        // of its own.
        constexpr size_t kPage = 4096;
        const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
        if (posix_memalign(&storage, kHugePage, rounded) != 0)
            storage = nullptr;
#ifdef MADV_HUGEPAGE
        if (storage)
            madvise(storage, rounded, MADV_HUGEPAGE);
#endif
    } else {
        storage = std::malloc(bytes);
    }
    if (!storage)
        throw std::bad_alloc();
    return static_cast<quint8*>(storage);
}

size_t SamplesBuffer::StorageBytes(int stride, int rows)
{
    return size_t(qMax(stride, 0)) * size_t(qMax(rows, 0)) + kLoadPadding;
}

SamplesBuffer::SamplesBuffer(int rowSize, int rows)
{
    AllocateRows(rowSize, rows);
}

SamplesBuffer::SamplesBuffer(int rowSize, int rows, quint8* storage)
{
    AllocateRows(rowSize, rows, storage);
}

SamplesBuffer::~SamplesBuffer()
{
    if (m_ownsStorage)
        std::free(m_start);
}

void SamplesBuffer::AllocateRows(int stride, int rows, quint8* storage)
{
    if (m_ownsStorage)
        std::free(m_start);
    m_start = nullptr;
    m_ownsStorage = !storage;
    const size_t bytes = StorageBytes(stride, rows) - kLoadPadding;
    m_start = storage ? storage : AllocateStorage(bytes + kLoadPadding);
    m_end = m_start + bytes;
    m_stride = stride;
    m_firstSample = 0;
    // Given storage is a pool's, many buffers on huge pages: its padding is cleared when the
    // buffer is first rewound for rows. Clearing it here faulted in every buffer's pages while the
    // encoder opened, and a download waited for that before it started the transfer.
    m_paddingCleared = false;
    if (!storage)
        ClearPadding();
    ResetCursors();
}

void SamplesBuffer::ClearPadding()
{
    std::memset(m_end, 0, kLoadPadding);
    m_paddingCleared = true;
}

void SamplesBuffer::Rewind()
{
    if (!m_paddingCleared && m_start)
        ClearPadding();
    ResetCursors();
}

void SamplesBuffer::ResetCursors()
{
    m_writeCursor = m_start;
    m_readCursor = m_start;
    m_currentSample = m_firstSample;
}
