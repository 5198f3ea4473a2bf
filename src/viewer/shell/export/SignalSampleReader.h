#pragma once

#include <QByteArray>
#include <QtGlobal>

class ExportSignal;
class SdfIntf;

// Streams one signal's values out of the database through a ring of 128 records (sample number,
// then the value bytes): the value valid at the window's first sample, then the following changes
// up to the first one after the window. The caller holds the database lock.
class SignalSampleReader
{
public:
    static constexpr int RingRecords = 128;
    static constexpr quint64 None = ~quint64(0);

    SignalSampleReader(SdfIntf *sdf, quint32 id, ExportSignal *target);

    void SetWindow(quint64 first, quint64 last);
    bool IsEmpty() const { return m_count == 0; }
    quint64 CurrentSample() const;
    quint64 NextSample() const;
    void Pop();
    // Points the target at the current record's value (marking it changed).
    void Load();
    ExportSignal *Target() const { return m_target; }

private:
    void Fill(bool first);
    void Push(quint64 sample, const uchar *data);
    const uchar *Record(int index) const
    {
        return reinterpret_cast<const uchar *>(m_ring.constData()) + index * m_recordSize;
    }

    SdfIntf *m_sdf;
    quint32 m_id;
    ExportSignal *m_target;
    int m_valueSize;
    int m_recordSize;
    QByteArray m_ring;
    int m_head = 0;
    int m_current = 0;
    int m_count = 0;
    bool m_endOfData = false;
    quint64 m_first = 0;
    quint64 m_last = 0;
};
