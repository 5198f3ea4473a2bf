#pragma once

#include <QtGlobal>

// Number of samples, number of captures and trigger position of a database. A trigger position of
// SdfFormat::kNoTrigger (the caller's -1) marks a capture without a trigger.
class SamplesInfo
{
public:
    SamplesInfo() = default;

    quint64 GetNrOfSamples() const { return m_nrOfSamples; }
    void SetNrOfSamples(quint64 value) { m_nrOfSamples = value; }
    quint64 GetNrOfCaptures() const { return m_nrOfCaptures; }
    void SetNrOfCaptures(quint64 value) { m_nrOfCaptures = value; }
    quint64 GetTriggerPosition() const { return m_triggerPosition; }
    void SetTriggerPosition(quint64 value) { m_triggerPosition = value; }

private:
    quint64 m_nrOfSamples = 0;
    quint64 m_nrOfCaptures = 0;
    quint64 m_triggerPosition = 0;
};
