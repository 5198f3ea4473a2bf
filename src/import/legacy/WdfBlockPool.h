#pragma once

#include <QMutex>
#include <QtGlobal>

#include <vector>

class CWdfDecodedBlock;

// Decoded blocks no data file holds any more, kept with their lists and values allocated so that
// the next block decoded, in any data file that shares the pool, reuses them instead of
// allocating a list per change and a value per list again.
class WdfBlockPool
{
public:
    // Keeps up to `limit` spare blocks of each kind (raw and folded); more are deleted.
    explicit WdfBlockPool(int limit = kUnlimited);
    ~WdfBlockPool();
    WdfBlockPool(const WdfBlockPool&) = delete;
    WdfBlockPool& operator=(const WdfBlockPool&) = delete;

    static constexpr int kUnlimited = -1;

    // A spare block of the kind, prepared for a new decoding, or a new one; the caller owns it.
    CWdfDecodedBlock* Take(bool folded);
    // Takes the block back (null is ignored).
    void Give(CWdfDecodedBlock* block, bool folded);
    int SpareCount(bool folded) const;

private:
    std::vector<CWdfDecodedBlock*>& Spare(bool folded) { return folded ? m_folded : m_raw; }

    int m_limit;
    std::vector<CWdfDecodedBlock*> m_raw;
    std::vector<CWdfDecodedBlock*> m_folded;
    mutable QMutex m_mutex;
};
