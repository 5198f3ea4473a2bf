#pragma once

#include "sigdb/format/SdfFormat.h"

#include <QtGlobal>

// The visible sample window as the captures strip and its ruler share it, with the capture
// figures of the open database.
class WaveCapturesRange
{
public:
    // A capture taken without a trigger (an immediate run) stores SdfFormat::kNoTrigger: it has
    // no trigger flag or line, and its ruler counts from the capture's first sample.
    void SetCaptures(quint64 samplesPerCapture, quint64 triggerPosition)
    {
        m_samplesPerCapture = samplesPerCapture;
        m_hasTrigger = triggerPosition != SdfFormat::kNoTrigger;
        m_trigger = m_hasTrigger ? triggerPosition : 0;
    }
    quint64 SamplesPerCapture() const { return m_samplesPerCapture; }
    bool HasTrigger() const { return m_hasTrigger; }
    quint64 TriggerPosition() const { return m_trigger; }
    void Reset();
    // last < first is taken as first..first.
    void SetVisibleSamples(quint64 first, quint64 last);
    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    quint64 Span() const { return m_span; }
    quint64 CaptureOf(quint64 sample) const;
    quint64 FirstVisibleCapture() const { return CaptureOf(m_first); }
    quint64 LastVisibleCapture() const { return CaptureOf(m_last); }
    // 0 for a sample before the window; a window of one sample maps everything to 0.
    int SampleToX(int width, quint64 sample) const;
    bool TooManyCaptures(int width) const;

private:
    quint64 m_samplesPerCapture = 0;
    quint64 m_trigger = 0;
    bool m_hasTrigger = true;
    quint64 m_first = 0;
    quint64 m_last = 0;
    quint64 m_span = 0;
};
