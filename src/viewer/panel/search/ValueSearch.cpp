/*
 * Walks through a signal's values in one direction and compares the text of each with the search
 * text. Run does the walking in batches under the database lock and keeps its place between them
 * as a sample number, not as a value pointer. For radix 1 and 2 the text is built from the raw
 * bytes by FastText and compared by MatchesBytes; otherwise the database supplies it and Matches
 * compares. Both comparisons must follow the same rules, or the result would depend on the radix.
 */
#include "viewer/panel/search/ValueSearch.h"

#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"

#include <QThread>

#include <cstring>

namespace {
// The number without its leading zeros ("05" and "5" name the same value); "0" stays "0".
QStringRef WithoutLeadingZeros(const QString &text)
{
    // Stopping one short of the end keeps the last digit, so "000" becomes "0" and an empty text
    // stays empty.
    int first = 0;
    while (first + 1 < text.size() && text.at(first) == QLatin1Char('0'))
        ++first;
    return text.midRef(first);
}

} // namespace

bool ValueSearch::FastText(const uchar *data, quint32 width, int radix, QByteArray *out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (data == nullptr || width == 0)
        return false;
    if (radix == 2) {
        // Rounds up to whole digits: 6 bits need (6 + 3) / 4 = 2. The lowest nibble goes to the
        // last character, so a byte 0x2A gives "2A".
        const quint32 digits = (width + 3) / 4;
        out->resize(int(digits));
        char *text = out->data();
        for (quint32 j = 0; j < digits; ++j) {
            unsigned nibble = (data[j / 2] >> ((j % 2) * 4)) & 0xF;
            // Clears the bits above the width in the top digit. With 6 bits the mask is 3, so a
            // byte 0xEA also reads "2A".
            if (j == digits - 1 && width % 4 != 0)
                nibble &= (1u << (width % 4)) - 1;
            text[digits - 1 - j] = kDigits[nibble];
        }
        return true;
    }
    if (radix == 1) {
        out->resize(int(width));
        char *text = out->data();
        for (quint32 i = 0; i < width; ++i)
            text[width - 1 - i] = ((data[i / 8] >> (i % 8)) & 1) != 0 ? '1' : '0';
        return true;
    }
    return false;
}

namespace {

bool MatchesBytes(const QByteArray &valueText, const QByteArray &searchText, bool wholeWord)
{
    if (!wholeWord)
        return valueText.contains(searchText);
    if (searchText.isEmpty())
        return false;
    int a = 0;
    while (a + 1 < valueText.size() && valueText.at(a) == '0')
        ++a;
    int b = 0;
    while (b + 1 < searchText.size() && searchText.at(b) == '0')
        ++b;
    // a and b are the counts of skipped zeros: "05" against "5" leaves one character on each side.
    // The lengths are compared first, so memcmp stays inside both buffers.
    const int n = valueText.size() - a;
    return n == searchText.size() - b && memcmp(valueText.constData() + a, searchText.constData() + b, size_t(n)) == 0;
}

} // namespace

bool ValueSearch::Matches(const QString &valueText, const QString &searchText, bool wholeWord)
{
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
    const QString text = request.text.toUpper();
    const QByteArray textBytes = text.toLatin1();
    // A text outside Latin-1 cannot be in a value text of the fast radices.
    const bool latin1 = QString::fromLatin1(textBytes) == text;
    const quint32 radix = quint32(request.radix);
    QByteArray valueText;
    bool first = true;
    qint64 resumeAt = -1; // start of the last candidate tested, where the next batch goes on
    for (;;) {
        // Readers waiting for the database (a paint pass) go first.
        while (request.sdf->ReadersWaiting() || !request.sdf->TryLock(false)) {
            // Checked while waiting too, so a cancel works even if another thread keeps the lock.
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
        // The first batch starts from the value holding at the start sample. With changes at 100
        // and 200, a backward search from 150 tests 100 first, one from 200 also begins at 100,
        // and a forward search from 150 begins at 200.
        if (first) {
            value = request.sdf->GetValue(request.start);
            if (request.forward)
                value = request.sdf->GetNextValue();
            else if (value != nullptr && value->GetSample() == qint64(request.start))
                value = request.sdf->GetPreviousValue();
            first = false;
        } else {
            // Only puts the database back on the last tested value; the step after it fetches the
            // next untested one. resumeAt is valid here, because a further batch follows only
            // after at least one test.
            request.sdf->GetValue(quint64(resumeAt));
            value = request.forward ? request.sdf->GetNextValue() : request.sdf->GetPreviousValue();
        }
        for (int step = 0; value != nullptr && step < StepsPerLock; ++step) {
            resumeAt = value->GetSample();
            const bool fast = latin1 && value->GetDefinition() != nullptr &&
                              FastText(value->GetData(0), value->GetDefinition()->GetWidthInBits(), int(radix), &valueText);
            const bool match = fast ? MatchesBytes(valueText, textBytes, request.wholeWord)
                                    : Matches(value->GetText(0, radix), text, request.wholeWord);
            if (match) {
                *hit = quint64(resumeAt);
                request.sdf->Unlock();
                return Found;
            }
            // Comes after the comparison, so a match in the same step wins over a cancel.
            if (cancel.load()) {
                request.sdf->Unlock();
                return Cancelled;
            }
            // At the batch limit this value is fetched but not tested; it only shows that the
            // signal goes on, and the next batch fetches it again.
            value = request.forward ? request.sdf->GetNextValue() : request.sdf->GetPreviousValue();
        }
        request.sdf->Unlock();
        if (position != nullptr && resumeAt >= 0)
            position->store(quint64(resumeAt));
        // The lock is already released, so the pointer may be compared with null here but not
        // followed.
        if (value == nullptr)
            return NotFound;
        if (cancel.load())
            return Cancelled;
    }
}
