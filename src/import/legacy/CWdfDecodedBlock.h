#pragma once

#include "import/legacy/CWdfSignalList.h"

#include <memory>
#include <vector>

// The value lists of one decoded block in stream order. A block is recycled: its lists stay
// allocated and are reused in order; the first list without the used mark ends the content.
class CWdfDecodedBlock
{
public:
    virtual ~CWdfDecodedBlock() = default;

    // The next list of the chain for this decoding.
    CWdfSignalListBase* NewList();
    // Prepares a recycled block for a new decoding.
    void Reset();

    CWdfSignalListBase* First();
    CWdfSignalListBase* Next();
    CWdfSignalListBase* Previous();
    CWdfSignalListBase* Last();

protected:
    virtual std::unique_ptr<CWdfSignalListBase> CreateList() const = 0;

private:
    CWdfSignalListBase* UsedAt(size_t index) const;

    std::vector<std::unique_ptr<CWdfSignalListBase>> m_lists;
    size_t m_position = 0; // m_lists.size() is the end
};

class CWdfDecodedBlockRaw : public CWdfDecodedBlock
{
protected:
    std::unique_ptr<CWdfSignalListBase> CreateList() const override
    {
        return std::make_unique<CWdfSignalListRaw>();
    }
};

class CWdfDecodedBlockFolded : public CWdfDecodedBlock
{
protected:
    std::unique_ptr<CWdfSignalListBase> CreateList() const override
    {
        return std::make_unique<CWdfSignalListFolded>();
    }
};
