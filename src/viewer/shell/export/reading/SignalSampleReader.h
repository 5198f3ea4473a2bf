#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class ExportSignal;
class SdfIntf;
class SignalDataBaseDecoder;
class SignalStream;

// Walks one signal's values out of the database, straight from the file: the value valid at the
// window's first sample, then the following changes. The target points at the reader's copy of
// the value last loaded. The caller holds the database lock.
//
// It reads through the database's decoder, or through a decoder of the caller's on the same file
// (raw values, level 0), which lets readers of different signals work on different threads.
class SignalSampleReader
{
public:
    static constexpr quint64 None = ~quint64(0);

    SignalSampleReader(SdfIntf *sdf, quint32 id, ExportSignal *target);
    SignalSampleReader(const SignalDataBaseDecoder *decoder, quint32 id, ExportSignal *target);
    ~SignalSampleReader();

    void SetWindow(quint64 first, quint64 last);
    bool IsEmpty() const { return !m_positioned; }
    quint64 CurrentSample() const;
    // The change after the current one (it may lie past the window), None when there is none.
    quint64 NextSample() const;
    void Pop();
    // Points the target at the current value (marking it changed).
    void Load();
    // The current value as Load gives it to the target, without touching the target; valid until
    // the next Pop, NextSample or SetWindow.
    const uchar *Value();
    ExportSignal *Target() const { return m_target; }

private:
    SdfIntf *m_sdf = nullptr;
    const SignalDataBaseDecoder *m_decoder = nullptr;
    quint32 m_id;
    ExportSignal *m_target;
    std::unique_ptr<SignalStream> m_stream;
    bool m_positioned = false;
    std::vector<uchar> m_value;
};
