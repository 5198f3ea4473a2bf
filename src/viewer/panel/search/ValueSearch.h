#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

class SdfIntf;

// Searches one signal's values for a text, forwards or backwards from a sample. The value holding
// at the start sample is a candidate only backwards, and only when it starts before the sample.
// The database lock is taken for a batch of steps at a time and given up between batches (and
// while another thread holds it), so drawing and other readers go on during a long search; a
// cancel request is honoured between steps.
class ValueSearch
{
public:
    enum Outcome { Found, NotFound, Cancelled, NoDatabase };
    static constexpr int StepsPerLock = 4096;

    struct Request
    {
        SdfIntf *sdf = nullptr;
        quint32 signalId = 0;
        int radix = 2;
        quint64 start = 0;
        bool forward = true;
        QString text;       // compared upper-cased
        bool wholeWord = true;
    };

    // hit: the start sample of the matching value. position (when given) follows the search.
    static Outcome Run(const Request &request, const std::atomic<bool> &cancel, quint64 *hit,
                       std::atomic<quint64> *position = nullptr);

    // The value text against the upper-cased search text: with whole word the same number (leading
    // zeros aside: "5" finds the hexadecimal 05 but not 5A), else contained.
    static bool Matches(const QString &valueText, const QString &searchText, bool wholeWord);

    // Binary (1) and hexadecimal (2) texts of a value, as the database writes them, into a reused
    // buffer: the search forms one text per value. Bit i of the value is bit i % 8 of byte i / 8.
    // False for the other radices.
    static bool FastText(const uchar *data, quint32 width, int radix, QByteArray *out);
};
