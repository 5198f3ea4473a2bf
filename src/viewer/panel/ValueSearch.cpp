/*
 * Searches a signal's values forward or backward from a start sample for a text. The work is done
 * in batches of at most StepsPerLock values, each under the database lock, so other readers get a
 * turn in between. resumeAt carries the place from one batch to the next, and cancel is checked
 * while waiting, after each miss and between batches.
 */
#include "viewer/panel/ValueSearch.h"

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"

#include <QThread>

namespace {
// The number without its leading zeros ("05" and "5" name the same value); "0" stays "0".
QStringRef WithoutLeadingZeros(const QString &text)
{
    // Stops before the last character: "007" gives "7", "000" gives "0", and an empty text stays
    // empty. The result points into text, which must outlive it.
    int first = 0;
    while (first + 1 < text.size() && text.at(first) == QLatin1Char('0'))
        ++first;
    return text.midRef(first);
}
} // namespace

bool ValueSearch::Matches(const QString &valueText, const QString &searchText, bool wholeWord)
{
    // A plain substring test: "5" also finds "15", and leading zeros count, so "05" does not find
    // "5".
    if (!wholeWord)
        return valueText.contains(searchText);
    if (searchText.isEmpty())
        return false;
    return WithoutLeadingZeros(valueText) == WithoutLeadingZeros(searchText);
}

ValueSearch::Outcome ValueSearch::Run(const Request &request, const std::atomic<bool> &cancel, quint64 *hit,
                                      std::atomic<quint64> *position)
{
    if (request.sdf == nullptr)
        return NoDatabase;
    // The comparison is case-sensitive, so a typed "ff" is searched as "FF".
    const QString text = request.text.toUpper();
    const quint32 radix = quint32(request.radix);
    bool first = true;
    qint64 resumeAt = -1; // start of the last candidate tested, where the next batch goes on
    for (;;) {
        // Polls instead of blocking, so that a cancel is noticed while another reader holds the
        // lock.
        while (!request.sdf->TryLock(false)) {
            if (cancel.load())
                return Cancelled;
            QThread::usleep(200);
        }
        // Other readers share the database's value request between batches: select and place
        // it again every time.
        if (!request.sdf->IsOpen() || request.sdf->SelectSignal(request.signalId) == nullptr) {
            request.sdf->Unlock();
            return NoDatabase;
        }
        request.sdf->SetFoldingLevel(0);
        SignalValue *value = nullptr;
        // The value starting exactly at start is passed over, so repeating a search from its last
        // hit moves on. Backward, a value that began earlier still counts: with a value starting
        // at 80, a search from 100 tests it, and one from 80 goes to the value before.
        if (first) {
            value = request.sdf->GetValue(request.start);
            if (request.forward)
                value = request.sdf->GetNextValue();
            else if (value != nullptr && value->GetSample() == qint64(request.start))
                value = request.sdf->GetPreviousValue();
            first = false;
        } else {
            // Only places the request on the last tested value again; the step after it gives the
            // first untested one.
            request.sdf->GetValue(quint64(resumeAt));
            value = request.forward ? request.sdf->GetNextValue() : request.sdf->GetPreviousValue();
        }
        for (int step = 0; value != nullptr && step < StepsPerLock; ++step) {
            resumeAt = value->GetSample();
            if (Matches(value->GetText(0, radix), text, request.wholeWord)) {
                *hit = quint64(resumeAt);
                request.sdf->Unlock();
                return Found;
            }
            if (cancel.load()) {
                request.sdf->Unlock();
                return Cancelled;
            }
            // After the last step of a batch this value is not tested; the next batch fetches it
            // again from resumeAt.
            value = request.forward ? request.sdf->GetNextValue() : request.sdf->GetPreviousValue();
        }
        request.sdf->Unlock();
        if (position != nullptr && resumeAt >= 0)
            position->store(quint64(resumeAt));
        // No further value in the search direction, as opposed to a batch that merely used up its
        // steps.
        if (value == nullptr)
            return NotFound;
        if (cancel.load())
            return Cancelled;
    }
}
