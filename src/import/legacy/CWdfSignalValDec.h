#pragma once

#include "import/legacy/WdfSignal.h"

#include <vector>

// A decoded value of one definition at one sample. Values are recycled with their lists: the
// buffers only grow, and the used mark tells whether the value belongs to the current content.
class CWdfSignalValDecBase
{
public:
    virtual ~CWdfSignalValDecBase() = default;
    virtual void CopyFrom(const CWdfSignalValDecBase& other) { (void)other; }
    virtual void Merge(const CWdfSignalValDecBase& other) { (void)other; }
    virtual bool Equals(const CWdfSignalValDecBase& a, const CWdfSignalValDecBase& b) const
    {
        (void)a;
        (void)b;
        return false;
    }
    virtual const quint8* Data() const { return nullptr; }
    virtual quint8* MutableData() { return nullptr; }
    virtual void EnsureBuffer() {}

    void Attach(const WdfSignal* definition)
    {
        m_definition = definition;
        EnsureBuffer();
    }
    void SetUsed() { m_used = 1; }
    void ClearUsed() { m_used = 0; }
    bool IsUsed() const { return m_used != 0; }
    const WdfSignal* Signal() const { return m_definition; }
    quint32 Size() const { return m_definition ? m_definition->ValueBytes() : 0; }

protected:
    const WdfSignal* m_definition = nullptr;
    qint32 m_used = 1;
    qint32 m_allocated = 0;
};

// A level-0 value: the value bytes, little-endian.
class CWdfSignalValDecRaw : public CWdfSignalValDecBase
{
public:
    void CopyFrom(const CWdfSignalValDecBase& other) override;
    void Merge(const CWdfSignalValDecBase& other) override { CopyFrom(other); }
    bool Equals(const CWdfSignalValDecBase& a, const CWdfSignalValDecBase& b) const override;
    const quint8* Data() const override { return m_buffer.data(); }
    quint8* MutableData() override { return m_buffer.data(); }
    void EnsureBuffer() override;
    void SetBytes(const quint8* bytes);

private:
    std::vector<quint8> m_buffer;
};

// A folded value: four planes of the value's bytes (plane 0 minimum, plane 2 maximum).
class CWdfSignalValDecFolded : public CWdfSignalValDecBase
{
public:
    void CopyFrom(const CWdfSignalValDecBase& other) override;
    void Merge(const CWdfSignalValDecBase& other) override;
    bool Equals(const CWdfSignalValDecBase& a, const CWdfSignalValDecBase& b) const override;
    const quint8* Data() const override { return Plane(3); }
    quint8* MutableData() override { return PlaneMut(0); }
    void EnsureBuffer() override;
    void SetPlanes(const quint8* const planes[4]);
    // Copies plane 0 into planes 1 to 3 and sets the used mark.
    void SpreadPlane0();
    const quint8* Plane(int k) const { return m_buffer.data() + size_t(k) * Size(); }

private:
    quint8* PlaneMut(int k) { return m_buffer.data() + size_t(k) * Size(); }
    std::vector<quint8> m_buffer;
};
