#pragma once

#include "import/legacy/CWdfSignalList.h"

#include <memory>
#include <vector>

// The value lists of one decoded block in stream order. A block is recycled: its lists stay
// allocated and are reused in order; the content is the lists made since the last reset (a reset
// touches no list).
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
    size_t m_count = 0;    // lists made since the last reset
    size_t m_position = 0; // m_count is the end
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
