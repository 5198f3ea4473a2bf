#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <memory>

class SignalValue;

// One entry of a wave's event list: the sample at which a value starts and the parts of the value
// the event's kind keeps (little-endian byte strings of the wave's byte width), each read from the
// database value by its selector (0 raw, 1 first, 2 last, 4 minimum, 5 maximum).
class WaveEvent
{
public:
    WaveEvent(int widthInBytes, std::initializer_list<quint32> selectors);
    virtual ~WaveEvent();
    WaveEvent(const WaveEvent &) = delete;
    WaveEvent &operator=(const WaveEvent &) = delete;

    // A new event of the same kind and byte width, not valid.
    virtual WaveEvent *NewEmpty() const = 0;
    // Copies the sample and the kind's parts from a database value and marks the event valid.
    void Set(SignalValue *value);

    quint64 GetSample() const { return m_sample; }
    void SetSample(quint64 sample)
    {
        m_sample = sample;
        m_valid = true;
    }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    int WidthInBytes() const { return m_widthInBytes; }
    // The part at index i of the kind's selector list.
    const uchar *Part(size_t i) const { return Bytes() + i * static_cast<size_t>(m_widthInBytes); }
    uchar *PartData(size_t i) { return Bytes() + i * static_cast<size_t>(m_widthInBytes); }

    static constexpr int MaxParts = 4;
    // Parts of values up to this many bytes in all live inside the event (no allocation of their own).
    static constexpr int InlineBytes = 16;

private:
    const uchar *Bytes() const { return m_heap ? m_heap.get() : m_inline; }
    uchar *Bytes() { return m_heap ? m_heap.get() : m_inline; }

    // A wave holds up to 16 events per pixel column of its window, reused from frame to frame:
    // one allocation per event, the parts side by side.
    quint64 m_sample = 0;
    bool m_valid = false;
    quint8 m_partCount = 0;
    quint8 m_selectors[MaxParts] = {};
    int m_widthInBytes;
    uchar m_inline[InlineBytes] = {};
    std::unique_ptr<uchar[]> m_heap;
};
