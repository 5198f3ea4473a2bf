#pragma once

#include "viewer/shell/export/reading/SampleRange.h"

#include <QList>
#include <QString>

// The samples a user names as text ("0-99,250,300-400"), as sorted ranges that hold every sample
// at most once; with a multiplier the numbers are captures of that many samples each.
class SampleRangeList
{
public:
    SampleRangeList() = default;

    void SetMultiplier(const qint64 &multiplier) { m_multiplier = multiplier; }
    // False (and no ranges) when a number does not fit 63 bits, a capture range does not fit in
    // sample numbers, or captures are asked for without samples per capture; see ErrorText.
    bool Parse(const QString &text);
    QList<SampleRange> Ranges() const { return m_ranges; }
    QString ErrorText() const { return m_errorText; }

private:
    bool Number(const QString &text, qint64 &value);
    void Merge();

    QList<SampleRange> m_ranges;
    qint64 m_multiplier = -1;
    QString m_errorText;
};
