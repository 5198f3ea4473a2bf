/*
 * Makes random signal rows from a seed, stores them in a test database as changes and folded
 * summaries, and compares what a decoder returns with the same rows. Generate builds the rows,
 * AddToDatabase derives the stored entries from them, and Check works out its expected answers
 * from the rows again, so both need the same Generated object. The QtTest macros in Check return
 * only from Check itself, so a caller that goes on afterwards has to ask QtTest whether the test
 * has already failed.
 */
#pragma once

// A generator of sample rows and the checks that a database read back holds exactly those rows:
// values at random samples, every transition forwards and backwards, and every folded entry.

#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include "SdfTestFile.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace RoundTrip {

using SdfTest::Value;

// signalList and rows run in parallel: index k is the same signal in both, and rows[k] holds one
// value for each of the samples.
struct Generated
{
    quint64 samples = 0;
    QVector<SdfTest::Signal> signalList;
    // rows[k][s]: the value of signal k at sample s.
    QVector<QVector<Value>> rows;
};

// The last byte is the most significant one. Width must be at least 1, because Generate touches
// byte 0 of the result.
inline Value RandomValue(QRandomGenerator &rng, quint32 width)
{
    Value v(int((width + 7) / 8), '\0');
    for (int i = 0; i < v.size(); ++i)
        v[i] = char(rng.bounded(256));
    // Clears the bits above the width: width 12 takes two bytes and masks the last with 0x0F.
    // Whole-byte widths must skip this, since their mask would be 0 and wipe the top byte.
    if (width % 8)
        v[v.size() - 1] = char(quint8(v[v.size() - 1]) & ((1u << (width % 8)) - 1));
    return v;
}

// Signal k has width widths[k] and changes at a sample with probability 1 / changeEvery[k].
inline Generated Generate(quint32 seed, quint64 samples, const QVector<quint32> &widths,
                          const QVector<int> &changeEvery, quint32 firstId = 1)
{
    // One generator feeds all signals in turn, so changing the width or change rate of one signal
    // also changes the values of those after it.
    QRandomGenerator rng(seed);
    Generated g;
    g.samples = samples;
    for (int k = 0; k < widths.size(); ++k) {
        SdfTest::Signal s;
        s.id = firstId + quint32(k);
        s.width = widths[k];
        s.flags = widths[k] == 1 ? 1 : 2;
        s.name = QStringLiteral("sig%1_w%2").arg(k).arg(widths[k]);
        g.signalList.append(s);
        QVector<Value> rows;
        rows.reserve(int(samples));
        Value v = RandomValue(rng, widths[k]);
        for (quint64 i = 0; i < samples; ++i) {
            // Sample 0 keeps the starting value. A changeEvery of 1 changes every later sample,
            // because bounded(1) can only give 0.
            if (i > 0 && rng.bounded(changeEvery[k]) == 0) {
                Value next = RandomValue(rng, widths[k]);
                if (next == v) // a change must change the value
                    next[0] = char(quint8(next[0]) ^ 1);
                v = next;
            }
            rows.append(v);
        }
        g.rows.append(rows);
    }
    return g;
}

// Level-0 changes and every folding level that folds something, split into blocks of random sizes.
inline void AddToDatabase(const Generated &g, SdfTest::Database &db, quint32 seed, int section = 0)
{
    QRandomGenerator rng(seed);
    // Gives 1 to 200 entries per block. The generator is captured by reference, so successive
    // calls continue one sequence.
    auto blockSize = [&rng]() { return 1 + int(rng.bounded(200)); };
    for (int k = 0; k < g.signalList.size(); ++k) {
        // Works on a copy, so that setting the section leaves g as it was for Check.
        SdfTest::Signal s = g.signalList[k];
        s.section = section;
        db.AddSignal(s);
        QVector<SdfTest::Entry> level = SdfTest::Changes(g.rows[k]);
        db.AddEntries(s.id, 0, level, blockSize, section);
        // Each level is folded from the one below it. The size is tested before folding, so a
        // level that shrinks to one entry is still written and ends the loop, while a signal that
        // never changes gets level 0 only.
        for (int l = 1; l <= 16 && level.size() > 1; ++l) {
            level = SdfTest::Fold(level, l, s.width);
            db.AddEntries(s.id, quint8(l), level, blockSize, section);
        }
    }
}

// A null pointer counts as a mismatch. Otherwise p must hold at least v.size() bytes.
inline bool SameBytes(const uchar *p, const Value &v)
{
    return p && std::memcmp(p, v.constData(), size_t(v.size())) == 0;
}

// Checks every signal of g against the decoder; a mismatch fails the running test.
inline void Check(SignalDataBaseDecoder &decoder, const Generated &g, quint32 seed)
{
    QRandomGenerator rng(seed ^ 0x5A5A5A5Au);
    for (int k = 0; k < g.signalList.size(); ++k) {
        const SdfTest::Signal &s = g.signalList[k];
        const QVector<Value> &rows = g.rows[k];
        const SignalDefinition *d = decoder.GetSignalDefinition(s.id);
        if (!d) {
            QFAIL(qPrintable(QStringLiteral("signal %1 is not defined").arg(s.id)));
        }
        QCOMPARE(d->GetName(), s.name);
        QCOMPARE(d->GetWidthInBits(), s.width);
        QCOMPARE(d->GetFlags(), s.flags);

        SignalValueRequest request;
        request.signalId = s.id;
        // Random samples.
        for (int i = 0; i < 300; ++i) {
            // The casts here and in the row lookups need at least one sample and a count that fits
            // an int.
            request.sample = rng.bounded(quint32(g.samples));
            request.level = 0;
            SignalValue *v = decoder.GetValue(&request);
            QVERIFY(v);
            // The decoder answers with the change in force at the sample: with changes at 0, 40
            // and 90, a request for 57 gives 40.
            QVERIFY(v->GetSample() <= qint64(request.sample));
            QVERIFY(SameBytes(v->GetData(0), rows[int(request.sample)]));
            // No change between the change found and the sample asked for.
            QVERIFY(rows[int(v->GetSample())] == rows[int(request.sample)]);
        }

        // Forwards through every transition, then backwards.
        const QVector<SdfTest::Entry> changes = SdfTest::Changes(rows);
        const qint64 none = -1;
        request.sample = 0;
        request.level = 0;
        SignalValue *v = decoder.GetValue(&request);
        QVERIFY(v);
        int n = 0;
        while (v) {
            // Stops a decoder that returns too many values before changes is indexed past its end;
            // the count after the loop catches too few.
            QVERIFY2(n < changes.size(), "more transitions than written");
            QCOMPARE(v->GetSample(), qint64(changes[n].sample));
            QVERIFY(SameBytes(v->GetData(0), changes[n].first));
            ++n;
            v = decoder.GetNextValue(&none);
        }
        QCOMPARE(n, changes.size());
        // The forward walk has run off the end, so the first step back must give the last change
        // again: 0, 40, 90, end, then 90, 40, 0, end.
        for (int i = changes.size() - 1; i >= 0; --i) {
            v = decoder.GetPreviousValue(&none);
            QVERIFY(v);
            QCOMPARE(v->GetSample(), qint64(changes[i].sample));
        }
        QVERIFY(!decoder.GetPreviousValue(&none));

        // Every folded entry summarises the rows it covers.
        const int maxLevel = decoder.GetMaxFoldingLevel(s.id);
        for (int level = 1; level <= maxLevel; ++level) {
            request.sample = 0;
            request.level = quint8(level);
            QVector<qint64> starts;
            QVector<QVector<Value>> parts; // first, last, minimum, maximum, changed
            for (v = decoder.GetValue(&request); v; v = decoder.GetNextValue(&none)) {
                starts.append(v->GetSample());
                QVector<Value> p;
                const int bytes = s.width == 1 ? 1 : d->GetWidthInBytes();
                // The order of selectors fixes the indexes in parts. Selector 3, the changed flag,
                // comes last and is one byte at any width.
                for (quint32 sel : {1u, 2u, 4u, 5u, 3u}) {
                    const uchar *data = v->GetData(sel);
                    p.append(data ? Value(reinterpret_cast<const char *>(data), sel == 3 ? 1 : bytes) : Value());
                }
                parts.append(p);
            }
            QVERIFY(!starts.isEmpty());
            QCOMPARE(starts.first(), qint64(0));
            for (int e = 0; e < starts.size(); ++e) {
                const int from = int(starts[e]);
                // An entry covers the samples up to the next start: starts 0 and 64 in 100 samples
                // cover 0 to 63 and 64 to 99.
                const int to = e + 1 < starts.size() ? int(starts[e + 1]) : int(g.samples);
                QVERIFY(from < to);
                Value lo = rows[from], hi = rows[from];
                bool changed = false;
                for (int j = from; j < to; ++j) {
                    if (SdfTest::Less(rows[j], lo))
                        lo = rows[j];
                    if (SdfTest::Less(hi, rows[j]))
                        hi = rows[j];
                    // Comparing with the first row is enough: a value that changes and returns
                    // still differs somewhere in between.
                    changed = changed || rows[j] != rows[from];
                }
                QCOMPARE(parts[e][0], rows[from]);
                QCOMPARE(parts[e][1], rows[to - 1]);
                if (s.width > 1) {
                    QCOMPARE(parts[e][2], lo);
                    QCOMPARE(parts[e][3], hi);
                }
                QCOMPARE(parts[e][4], Value(1, char(changed ? 1 : 0)));
            }
        }
    }
}

} // namespace RoundTrip
