/*
 * Recycles decoded blocks through two mutex-guarded stacks, one per kind: Take pops the block
 * given back last or allocates one, and Give pushes it or deletes it once the limit is reached.
 */
#include "import/legacy/WdfBlockPool.h"

#include "import/legacy/CWdfDecodedBlock.h"

#include <QMutexLocker>

WdfBlockPool::WdfBlockPool(int limit) : m_limit(limit)
{
}

WdfBlockPool::~WdfBlockPool()
{
    for (CWdfDecodedBlock* block : m_raw)
        delete block;
    for (CWdfDecodedBlock* block : m_folded)
        delete block;
}

CWdfDecodedBlock* WdfBlockPool::Take(bool folded)
{
    {
        QMutexLocker lock(&m_mutex);
        std::vector<CWdfDecodedBlock*>& spare = Spare(folded);
        if (!spare.empty()) {
            CWdfDecodedBlock* block = spare.back();
            spare.pop_back();
            block->Reset();
            return block;
        }
    }
    if (folded)
        return new CWdfDecodedBlockFolded;
    return new CWdfDecodedBlockRaw;
}

// The flag must match the block's real kind, because a later Take hands it out for that kind
// unchecked.
void WdfBlockPool::Give(CWdfDecodedBlock* block, bool folded)
{
    if (!block)
        return;
    {
        QMutexLocker lock(&m_mutex);
        std::vector<CWdfDecodedBlock*>& spare = Spare(folded);
        // A negative limit keeps every block; a limit of 2 deletes a third spare of one kind.
        if (m_limit < 0 || int(spare.size()) < m_limit) {
            spare.push_back(block);
            return;
        }
    }
    delete block;
}

int WdfBlockPool::SpareCount(bool folded) const
{
    QMutexLocker lock(&m_mutex);
    return int((folded ? m_folded : m_raw).size());
}
