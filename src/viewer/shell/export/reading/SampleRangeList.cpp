/*
 * Turns text of numbers and ranges into sorted ranges that do not overlap. Parse splits the text
 * at commas, reads each number through Number, scales captures to samples when a multiplier is
 * set, sorts by start and lets Merge remove what is named twice. Merge relies on that order, since
 * it compares a range only with those after it. The result reaches m_ranges only after every check
 * has passed.
 */
#include "viewer/shell/export/reading/SampleRangeList.h"

#include <QStringList>

#include <algorithm>
#include <limits>

bool SampleRangeList::Number(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    if (ok)
        return true;
    // A failed conversion is either no number at all or too many digits: "abc" and an empty text
    // go on as 0, while twenty nines end the parse with an error.
    value = 0;
    // Text that is not a number counts as 0; a number too large for a sample number is refused.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(),
                                          [](QChar c) { return c.isDigit(); })) {
        m_errorText = QStringLiteral("The number %1 is too large.").arg(trimmed);
        return false;
    }
    return true;
}

bool SampleRangeList::Parse(const QString &text)
{
    m_ranges.clear();
    m_errorText.clear();
    if (m_multiplier != -1 && m_multiplier <= 0) {
        m_errorText = QStringLiteral("The database holds no captures.");
        return false;
    }
    // Collected apart from m_ranges, so an error return halfway leaves the list empty.
    QList<SampleRange> ranges;
    for (const QString &part : text.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        if (!part.contains(QLatin1Char('-'))) {
            qint64 v = 0;
            if (!Number(part, v))
                return false;
            ranges.append(SampleRange(v, -1));
            continue;
        }
        const QStringList pieces = part.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        qint64 a = 0;
        qint64 b = 0;
        if (!Number(pieces.at(0), a) || !Number(pieces.at(1), b))
            return false;
        // The ends may come in either order: "9-3" gives 3 to 9, and "5-", whose empty side reads
        // as 0, gives 0 to 5.
        ranges.append(SampleRange(qMin(a, b), qMax(a, b)));
    }
    if (m_multiplier != -1) {
        const qint64 m = m_multiplier;
        for (SampleRange &r : ranges) {
            const qint64 last = r.Last();
            // Keeps m * (last + 1) below within qint64. With 100 samples per capture, capture 2
            // becomes 200 to 299 and "1-2" becomes 100 to 299.
            if (last >= std::numeric_limits<qint64>::max() / m) {
                m_errorText = QStringLiteral("The capture %1 lies beyond the last sample number.")
                                  .arg(last);
                return false;
            }
            r = SampleRange(m * r.Start(), m * (last + 1) - 1);
        }
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const SampleRange &x, const SampleRange &y) { return x.Start() < y.Start(); });
    m_ranges = ranges;
    if (m_ranges.size() >= 2)
        Merge();
    return true;
}

void SampleRangeList::Merge()
{
    // Each range A trims or removes the later ones: 0-10 and 5-20 become 0-10 and 11-20. After a
    // removal b stays put, because the next range has moved into its place.
    for (int a = 0; a + 1 < m_ranges.size(); ++a) {
        const SampleRange A = m_ranges.at(a);
        int b = a + 1;
        while (b < m_ranges.size()) {
            SampleRange &B = m_ranges[b];
            if (A.IsSingle()) {
                if (A.Start() < B.Start()) {
                    ++b;
                } else if (B.IsSingle()) {
                    m_ranges.removeAt(b);
                } else {
                    B.SetStart(B.Start() + 1);
                    ++b;
                }
            } else if (B.IsSingle()) {
                if (B.Start() < A.Start())
                    ++b;
                else if (A.End() >= B.Start())
                    m_ranges.removeAt(b);
                else
                    ++b;
            } else if (A.End() < B.Start()) {
                ++b;
            } else if (A.End() >= B.End()) {
                m_ranges.removeAt(b);
            } else {
                B.SetStart(A.End() + 1);
                ++b;
            }
        }
    }
    // A single sample equal to the start of a one-sample range leaves that range empty.
    for (int i = m_ranges.size() - 1; i >= 0; --i) {
        // Runs backwards so that a removal does not shift the entries still to be looked at.
        // "5,5-5" gets here as 5 and the empty range 6-5.
        if (!m_ranges.at(i).IsSingle() && m_ranges.at(i).Start() > m_ranges.at(i).End())
            m_ranges.removeAt(i);
    }
}
