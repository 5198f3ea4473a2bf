#pragma once

#include <QtEndian>
#include <QtGlobal>

// A typed window onto one entry of a per-signal value list. An entry is an 8-byte time word (the
// sample number in bits 0-55, the present flag in bit 56, bits 57-63 left alone) followed by the
// value in planes of PlaneSize() bytes. Views never own or allocate entry memory; the list that
// owns the storage re-points them.
class EncSignalValueBase
{
public:
    static constexpr int kTimeWordSize = 8;
    static constexpr quint64 kSampleMask = (Q_UINT64_C(1) << 56) - 1;
    static constexpr quint64 kPresentFlag = Q_UINT64_C(1) << 56;

    EncSignalValueBase() = default;
    explicit EncSignalValueBase(int planeSize) : m_planeSize(planeSize) {}
    virtual ~EncSignalValueBase() = default;

    // A new base view of the same plane size without an entry.
    virtual EncSignalValueBase *NewEmpty() const;
    // Copies the other entry's time word (present flag and sample).
    virtual void AssignFrom(const EncSignalValueBase &other);
    virtual void CopyValueFrom(const EncSignalValueBase &other);
    virtual bool Equals(const EncSignalValueBase &other) const;

    // Points the view at an entry (its value starts 8 bytes further on), or at none.
    void SetEntry(quint8 *entry)
    {
        m_entry = entry;
        m_value = entry ? entry + kTimeWordSize : nullptr;
    }
    void ClearEntry() { SetEntry(nullptr); }
    quint8 *Entry() const { return m_entry; }
    quint8 *Value() const { return m_value; }
    bool HasEntry() const { return m_entry != nullptr; }

    int PlaneSize() const { return m_planeSize; }
    void SetPlaneSize(int bytes) { m_planeSize = bytes; }
    quint8 *Plane(int index) const { return m_value + index * m_planeSize; }

    // Inline: folding and block encoding read the time word of every entry.
    quint64 TimeWord() const { return qFromLittleEndian<quint64>(m_entry); }
    void SetTimeWord(quint64 word) { qToLittleEndian<quint64>(word, m_entry); }
    quint64 GetSample() const { return TimeWord() & kSampleMask; }
    // Sets the sample number, keeping the flag bits.
    void SetSample(quint64 sample);
    bool IsPresent() const { return (TimeWord() & kPresentFlag) != 0; }
    void SetPresent(bool present);

protected:
    // Copies the other's present flag and sample, keeping this entry's bits 57-63.
    void CopyTimeWord(const EncSignalValueBase &other);
    bool PlanesEqual(int plane, const EncSignalValueBase &other, int otherPlane) const;
    void CopyPlane(int plane, const EncSignalValueBase &other, int otherPlane);
    // Unsigned comparison of two planes, most significant byte (the last) first: <0, 0, >0.
    int ComparePlanes(int plane, const EncSignalValueBase &other, int otherPlane) const;

private:
    quint8 *m_entry = nullptr;
    quint8 *m_value = nullptr;
    int m_planeSize = 0;
};
