#pragma once

#include <QtGlobal>

#include <mutex>
#include <vector>

class MemoryAccount;

// Large buffers that the encoder's jobs hand on to each other: a dense signal's block takes one
// for the buffer it is built in and gives it back once written, so that the next signal does not
// allocate and fault in the same amount of memory again. Keeps at most a limit of bytes; what is
// kept counts on the account. Any thread may take and give.
class SpareStorage
{
public:
    SpareStorage(qint64 limit, MemoryAccount* account);
    ~SpareStorage();
    SpareStorage(const SpareStorage&) = delete;
    SpareStorage& operator=(const SpareStorage&) = delete;

    // A buffer (from std::malloc) of at least bytes: the smallest kept one that is large enough,
    // or a new one. Its size goes to *capacity. Throws std::bad_alloc when there is no memory.
    quint8* Take(qint64 bytes, qint64* capacity);
    // Takes a buffer back (freed when the limit would be passed).
    void Give(quint8* storage, qint64 capacity);

private:
    struct Kept
    {
        quint8* storage;
        qint64 capacity;
    };
    qint64 m_limit;
    MemoryAccount* m_account;
    std::mutex m_mutex;
    std::vector<Kept> m_kept;
    qint64 m_keptBytes = 0;
};
