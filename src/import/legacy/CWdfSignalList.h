#pragma once

#include "import/legacy/CWdfSignalValDec.h"

#include <memory>
#include <vector>

// The values one block records together at one sample. Values are reused in order by later
// decodings; the content is the values added since the last reset, up to the first one without
// the used mark (a value whose bytes were cut off). A reset touches no value.
class CWdfSignalListBase
{
public:
    virtual ~CWdfSignalListBase() = default;
    virtual CWdfSignalValDecBase* AddValue(const WdfSignal* definition);
    // The first value of the current content; null when the list holds none.
    CWdfSignalValDecBase* FirstValue();
    CWdfSignalValDecBase* NextValue();
    CWdfSignalValDecBase* PreviousValue();
    CWdfSignalValDecBase* LastValue();

    void SetSample(quint64 sample)
    {
        m_sample = sample;
        m_endSample = sample;
    }
    quint64 Sample() const { return m_sample; }
    void SetUsed() { m_used = true; }
    bool IsUsed() const { return m_used; }
    void Reset();

protected:
    virtual std::unique_ptr<CWdfSignalValDecBase> NewValue() const = 0;

private:
    quint64 m_sample = 0;
    quint64 m_endSample = 0;
    bool m_used = false;
    std::vector<std::unique_ptr<CWdfSignalValDecBase>> m_values;
    size_t m_count = 0;    // values added since the last reset
    size_t m_position = 0; // m_count is the end
};

template <class Value>
class CWdfSignalListTemplate : public CWdfSignalListBase
{
protected:
    std::unique_ptr<CWdfSignalValDecBase> NewValue() const override
    {
        return std::make_unique<Value>();
    }
};

class CWdfSignalListRaw : public CWdfSignalListTemplate<CWdfSignalValDecRaw>
{
};

class CWdfSignalListFolded : public CWdfSignalListTemplate<CWdfSignalValDecFolded>
{
};
