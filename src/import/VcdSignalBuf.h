#pragma once

#include "sigdb/format/ValueBytes.h"

#include <QtGlobal>

#include <vector>

// The value changes of one signal collected for the encoder: values of a fixed size, each with
// its sample number. The arrays grow as values arrive, up to a batch that the reader then hands
// over: kCapacity values, fewer for wide signals so that a batch holds at most kMaxBatchBytes of
// values. A signal that gets few values holds little memory however wide it is.
class VcdSignalBuf
{
public:
    enum Kind { Bit = 1, Bus = 2, RegroupedBus = 4 };
    static constexpr int kCapacity = 1024;
    static constexpr int kMaxBatchBytes = 64 * 1024;

    VcdSignalBuf(Kind kind, quint32 signalId, qint32 width);
    virtual ~VcdSignalBuf();
    VcdSignalBuf(const VcdSignalBuf&) = delete;
    VcdSignalBuf& operator=(const VcdSignalBuf&) = delete;

    Kind GetKind() const { return m_kind; }
    quint32 GetSignalId() const { return m_signalId; }
    qint32 GetWidth() const { return m_width; }
    int GetValueSize() const { return m_valueSize; }
    // The values of a full batch.
    int BatchSize() const { return m_batch; }

    // Call only while not full.
    void Add(const quint8* value, quint64 time)
    {
        if (m_count == m_room)
            Grow();
        ValueBytes::Copy(m_values.data() + size_t(m_count) * size_t(m_valueSize), value, size_t(m_valueSize));
        m_times[size_t(m_count)] = time;
        ++m_count;
        m_hasValues = true;
    }
    // Overwrites the value of the last entry.
    void ReplaceLast(const quint8* value)
    {
        ValueBytes::Copy(m_values.data() + size_t(m_count - 1) * size_t(m_valueSize), value,
                         size_t(m_valueSize));
    }
    bool IsEmpty() const { return m_count == 0; }
    bool IsFull() const { return m_count == m_batch; }
    quint64 LastTime() const { return m_times[size_t(m_count - 1)]; }
    const quint8* Values() const { return m_values.data(); }
    const quint64* Times() const { return m_times.data(); }
    quint32 Count() const { return quint32(m_count); }
    void Reset() { m_count = 0; }
    // True once any value was added, also when it has been handed over since.
    bool HasValues() const { return m_hasValues; }

private:
    void Grow();

    Kind m_kind;
    quint32 m_signalId;
    qint32 m_width;
    int m_valueSize;
    int m_batch;
    int m_count = 0;
    int m_room = 0;
    bool m_hasValues = false;
    std::vector<quint8> m_values;
    std::vector<quint64> m_times;
};
