/*
 * Feeds one signal's values from the database to its target, window by window. SetWindow empties
 * the ring and fills it again, starting with the value GetValue finds for the window's first
 * sample. CurrentSample and NextSample peek at the two oldest records, Load hands the oldest to
 * the target, and Pop drops it and refills the ring once at most one record is left.
 */
#include "viewer/shell/export/SignalSampleReader.h"

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/ExportSignal.h"

#include <cstring>

SignalSampleReader::SignalSampleReader(SdfIntf *sdf, quint32 id, ExportSignal *target)
    : m_sdf(sdf), m_id(id), m_target(target), m_valueSize(target->ByteCount()),
      m_recordSize(target->ByteCount() + 8)
{
    m_ring.resize(RingRecords * m_recordSize);
}

void SignalSampleReader::SetWindow(quint64 first, quint64 last)
{
    m_first = first;
    m_last = last;
    m_head = 0;
    m_current = 0;
    m_count = 0;
    m_endOfData = false;
    Fill(true);
}

quint64 SignalSampleReader::CurrentSample() const
{
    if (m_count == 0)
        return None;
    quint64 n;
    std::memcpy(&n, Record(m_current), 8);
    return n;
}

quint64 SignalSampleReader::NextSample() const
{
    if (m_count < 2)
        return None;
    quint64 n;
    std::memcpy(&n, Record((m_current + 1) % RingRecords), 8);
    return n;
}

void SignalSampleReader::Push(quint64 sample, const uchar *data)
{
    uchar *record = reinterpret_cast<uchar *>(m_ring.data()) + m_head * m_recordSize;
    std::memcpy(record, &sample, 8);
    if (data != nullptr)
        std::memcpy(record + 8, data, size_t(m_valueSize));
    else
        std::memset(record + 8, 0, size_t(m_valueSize));
    m_head = (m_head + 1) % RingRecords;
    ++m_count;
}

void SignalSampleReader::Fill(bool first)
{
    SignalValue *value = nullptr;
    if (first) {
        if (m_sdf->SelectSignal(m_id) == nullptr) {
            m_endOfData = true;
            return;
        }
        value = m_sdf->GetValue(m_first);
        if (value == nullptr) {
            m_endOfData = true;
            return;
        }
        Push(quint64(value->GetSample()), value->GetData(0));
    } else {
        // Other readers may have selected their own signals on the same SdfIntf since the last
        // fill, so this one is selected again before reading on.
        value = m_sdf->ReselectSignal(m_id);
        if (value == nullptr) {
            m_endOfData = true;
            return;
        }
    }
    while (m_count < RingRecords && !m_endOfData) {
        // The test looks at the value pushed last, so one change past m_last still enters the
        // ring: with m_last 8 and values at 5, 9 and 12, 9 is pushed and 12 is not read.
        if (value->GetSample() < 0 || quint64(value->GetSample()) > m_last)
            break;
        value = m_sdf->GetNextValue();
        if (value == nullptr) {
            m_endOfData = true;
            break;
        }
        Push(quint64(value->GetSample()), value->GetData(0));
    }
}

void SignalSampleReader::Pop()
{
    if (m_count == 0)
        return;
    m_current = (m_current + 1) % RingRecords;
    --m_count;
    // Refilling while one record is left lets NextSample see the following change before the
    // current one is dropped.
    if (m_count <= 1 && !m_endOfData)
        Fill(false);
}

void SignalSampleReader::Load()
{
    if (m_count != 0)
        m_target->SetData(Record(m_current) + 8);
}
