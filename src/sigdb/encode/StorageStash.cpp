#include "sigdb/encode/StorageStash.h"

#include <array>
#include <cstdlib>
#include <new>

namespace {
// Class sizes: 32-byte steps up to 512 bytes, 64-byte steps up to 1 KiB, 256-byte steps up to
// 4 KiB, then four steps per doubling up to the largest class (at most a quarter more than a
// request above 1 KiB).
constexpr int kClassCount = 16 + 8 + 12 + 16;
// Bytes a class keeps at most (and at least two buffers): a few hundred kilobytes per thread.
constexpr qint64 kKeptPerClass = 96 * 1024;

struct Classes
{
    std::array<qint64, kClassCount> bytes{};
    Classes()
    {
        int i = 0;
        for (qint64 b = 32; b <= 512; b += 32)
            bytes[size_t(i++)] = b;
        for (qint64 b = 576; b <= 1024; b += 64)
            bytes[size_t(i++)] = b;
        for (qint64 b = 1280; b <= 4096; b += 256)
            bytes[size_t(i++)] = b;
        for (qint64 power = 4096; power < StorageStash::kLargestClass; power *= 2) {
            for (int q = 5; q <= 8; ++q)
                bytes[size_t(i++)] = power * q / 4;
        }
    }
};

const Classes& ClassTable()
{
    static const Classes table;
    return table;
}
} // namespace

namespace {
// Set when the thread's stash is destroyed: buffers destroyed after it go to the heap.
thread_local bool t_stashGone = false;
} // namespace

quint8* StorageStash::HeapStorage(qint64 bytes)
{
    auto* storage = static_cast<quint8*>(std::malloc(size_t(bytes)));
    if (!storage)
        throw std::bad_alloc();
    return storage;
}

StorageStash* StorageStash::ForThread()
{
    if (t_stashGone)
        return nullptr;
    thread_local StorageStash stash(true);
    return &stash;
}

quint8* StorageStash::TakeHere(qint64 bytes, qint64* capacity)
{
    if (StorageStash* stash = ForThread())
        return stash->Take(bytes, capacity);
    *capacity = bytes;
    return HeapStorage(bytes);
}

void StorageStash::GiveHere(quint8* storage, qint64 capacity)
{
    if (StorageStash* stash = ForThread())
        stash->Give(storage, capacity);
    else
        std::free(storage);
}

StorageStash::StorageStash()
    : StorageStash(false)
{
}

StorageStash::StorageStash(bool ofThread)
    : m_ofThread(ofThread)
    , m_kept(size_t(kClassCount))
{
}

StorageStash::~StorageStash()
{
    if (m_ofThread)
        t_stashGone = true;
    for (const auto& kept : m_kept) {
        for (quint8* storage : kept)
            std::free(storage);
    }
}

int StorageStash::ClassOf(qint64 bytes)
{
    if (bytes <= 512)
        return int(qMax<qint64>(0, (bytes - 1) / 32));
    if (bytes <= 1024)
        return 16 + int((bytes - 512 - 1) / 64);
    if (bytes <= 4096)
        return 24 + int((bytes - 1024 - 1) / 256);
    const auto& table = ClassTable().bytes;
    int i = 36;
    while (i < kClassCount - 1 && table[size_t(i)] < bytes)
        ++i;
    return i;
}

qint64 StorageStash::ClassBytes(qint64 bytes)
{
    if (bytes > kLargestClass)
        return bytes;
    return ClassTable().bytes[size_t(ClassOf(bytes))];
}

quint8* StorageStash::Take(qint64 bytes, qint64* capacity)
{
    if (bytes <= kLargestClass) {
        const int c = ClassOf(bytes);
        *capacity = ClassTable().bytes[size_t(c)];
        auto& kept = m_kept[size_t(c)];
        if (!kept.empty()) {
            quint8* storage = kept.back();
            kept.pop_back();
            m_keptBytes -= *capacity;
            return storage;
        }
    } else {
        *capacity = bytes;
    }
    return HeapStorage(*capacity);
}

void StorageStash::Give(quint8* storage, qint64 capacity)
{
    if (!storage)
        return;
    if (capacity > 0 && capacity <= kLargestClass) {
        const int c = ClassOf(capacity);
        const qint64 size = ClassTable().bytes[size_t(c)];
        auto& kept = m_kept[size_t(c)];
        if (size == capacity && (kept.size() < 2 || qint64(kept.size() + 1) * size <= kKeptPerClass)) {
            kept.push_back(storage);
            m_keptBytes += size;
            return;
        }
    }
    std::free(storage);
}
