#pragma once

#include <QtGlobal>

#include <vector>

class SignalDataBaseDecoder;

// The values of one bit source of a bus being built, read ahead in batches: the bus's merge
// takes them in sample order.
class SourceCursor
{
public:
    static constexpr int Capacity = 0x10000;

    SourceCursor(SignalDataBaseDecoder *decoder, quint32 signalId, int position);

    // Reads values from sample start on, up to Capacity; false when none was read.
    bool Fill(quint64 start);
    bool HasValue() const { return m_read < m_write; }
    quint64 NextSample() const { return m_entries[size_t(m_read)].sample; }
    bool NextBit() const { return m_entries[size_t(m_read)].bit != 0; }
    // Steps past the next value, reading on when the batch is used up; false when the source
    // has no value left.
    bool Step();

    int ByteIndex() const { return m_byteIndex; }
    int BitIndex() const { return m_bitIndex; }

private:
    struct Stored
    {
        quint64 sample;
        quint8 bit;
        quint8 last;
    };

    SignalDataBaseDecoder *m_decoder;
    quint32 m_signalId;
    int m_byteIndex;
    int m_bitIndex;
    std::vector<Stored> m_entries;
    int m_read = 0;
    int m_write = 0;
};
