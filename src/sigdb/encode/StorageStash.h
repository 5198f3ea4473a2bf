#pragma once

#include <QtGlobal>

#include <vector>

// Small storage that the encoder's buffers take and give back in size classes, kept per thread:
// a folding level's block bytes grow step by step and go back when the block is written, thousands
// of times a second for a wide capture. Through malloc and realloc that meant growing and trimming
// the heap again and again, and a thread reallocating storage another thread had allocated waited
// for that thread's heap. The stash keeps the storage given back for the next taker on the same
// thread instead, a bounded amount per class; what does not fit goes back to the heap.
//
// Storage is plain malloc storage: it may be freed with std::free, and storage from elsewhere may be
// given (it is kept when its capacity is a class size).
class StorageStash
{
public:
    // Requests above this many bytes are not served in classes (they go to the heap directly).
    static constexpr qint64 kLargestClass = 64 * 1024;

    // The calling thread's stash; null once the thread's stash is gone (in the thread's last
    // destructors).
    static StorageStash* ForThread();
    // Take and Give through the calling thread's stash, or the heap once it is gone.
    static quint8* TakeHere(qint64 bytes, qint64* capacity);
    static void GiveHere(quint8* storage, qint64 capacity);

    StorageStash();
    ~StorageStash();
    StorageStash(const StorageStash&) = delete;
    StorageStash& operator=(const StorageStash&) = delete;

    // Storage of at least bytes (bytes > 0), its size through *capacity: the class size for a
    // request up to kLargestClass, else bytes. Throws std::bad_alloc when there is no memory.
    quint8* Take(qint64 bytes, qint64* capacity);
    // Takes storage back (null is ignored).
    void Give(quint8* storage, qint64 capacity);
    // Size of the class that serves a request of bytes, or bytes above kLargestClass.
    static qint64 ClassBytes(qint64 bytes);
    // New storage of bytes from the heap (std::malloc); throws std::bad_alloc when there is none.
    static quint8* HeapStorage(qint64 bytes);
    // Bytes the stash keeps now.
    qint64 KeptBytes() const { return m_keptBytes; }

private:
    explicit StorageStash(bool ofThread);
    static int ClassOf(qint64 bytes);

    bool m_ofThread = false;  // the thread's own (ForThread)

    std::vector<std::vector<quint8*>> m_kept;  // per class
    qint64 m_keptBytes = 0;
};
