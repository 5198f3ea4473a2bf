#include "viewer/shell/export/dialogs/ChangeWindow.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

class TestChangeWindow : public QObject
{
    Q_OBJECT

private slots:
    void samplesComeInTimeOrderWithTheSignalsInWalkOrder_data();
    void samplesComeInTimeOrderWithTheSignalsInWalkOrder();
    void runLengthFollowsTheText();
};

namespace {

// Each signal's change samples; density in 1000 per sample, a burst of every-sample changes
// over [burstFirst, burstLast].
std::vector<std::vector<quint64>> MakeChanges(int signalCount, quint64 samples, int density,
                                              quint64 burstFirst, quint64 burstLast)
{
    std::mt19937 rng(7);
    std::vector<std::vector<quint64>> changes(static_cast<size_t>(signalCount));
    for (int s = 0; s < signalCount; ++s)
        for (quint64 n = 0; n < samples; ++n)
            if ((n >= burstFirst && n <= burstLast) || int(rng() % 1000) < density)
                changes[size_t(s)].push_back(n);
    return changes;
}

// Writes the run's samples in time order as the export does, then ends the run. A sample's copy
// must not touch anything past its text (the export copies the last sample to the end of its
// buffer): the bytes after it keep a mark.
template <class Write> void Flush(ChangeWindow &window, Write &&write)
{
    window.Order();
    std::vector<char> text(window.Bytes() + ChangeWindow::Slack);
    for (size_t i = 0; i <= size_t(window.Last() - window.First()); ++i) {
        if (!window.HasText(i))
            continue;
        std::fill(text.begin(), text.end(), '#');
        const size_t size = window.CopySample(i, text.data());
        QVERIFY(std::all_of(text.begin() + qint64(size), text.end(), [](char c) { return c == '#'; }));
        write(window.First() + i, text.data(), size);
    }
    window.Ended(window.Bytes());
}

// Lines of many lengths side by side, as bits and wide buses give them: short ones are moved in
// fixed-size steps that must not spill over the lines after them.
QByteArray Line(int signal, quint64 sample, bool mixed = false)
{
    static const int pads[] = {0, 9, 23, 1, 60, 5, 15};
    return "s" + QByteArray::number(signal) + "@" + QByteArray::number(sample) +
           QByteArray(mixed ? pads[signal % 7] : 0, 'x') + "\n";
}

} // namespace

// The export's walk: run after run, every signal appends its changes of the run, then the run
// is written. The result must be the sample-by-sample form: each sample with changes once, in
// time order, its lines in signal order; whatever lengths the runs take.
void TestChangeWindow::samplesComeInTimeOrderWithTheSignalsInWalkOrder_data()
{
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<int>("density");
    QTest::addColumn<qint64>("burstFirst");
    QTest::addColumn<qint64>("burstLast");
    QTest::addColumn<int>("budget");
    QTest::addColumn<bool>("mixed");

    // Runs grow to the longest and the last one is cut by the range's end.
    QTest::newRow("sparse, long range") << 5 << quint64(3) << quint64(20000) << 2 << qint64(-1)
                                        << qint64(-1) << int(ChangeWindow::Budget) << false;
    // One sample's text is above the budget: runs of one sample.
    QTest::newRow("every sample over the budget") << 12 << quint64(0) << quint64(700) << 1000
                                                  << qint64(-1) << qint64(-1) << 50 << false;
    // Runs shrink in the burst and grow again after it.
    QTest::newRow("burst in a sparse range") << 40 << quint64(10) << quint64(16000) << 1
                                             << qint64(2000) << qint64(9000) << 4000 << false;
    QTest::newRow("single sample range") << 8 << quint64(77) << quint64(77) << 500 << qint64(-1)
                                         << qint64(-1) << 100 << false;
    QTest::newRow("lines of many lengths") << 30 << quint64(5) << quint64(9000) << 300
                                           << qint64(4000) << qint64(4100) << 20000 << true;
}

void TestChangeWindow::samplesComeInTimeOrderWithTheSignalsInWalkOrder()
{
    QFETCH(int, signalCount);
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(int, density);
    QFETCH(qint64, burstFirst);
    QFETCH(qint64, burstLast);
    QFETCH(int, budget);
    QFETCH(bool, mixed);

    const auto changes = MakeChanges(signalCount, last + 1, density,
                                     burstFirst < 0 ? ~quint64(0) : quint64(burstFirst),
                                     burstLast < 0 ? 0 : quint64(burstLast));
    std::vector<std::pair<quint64, int>> all;
    for (int s = 0; s < signalCount; ++s)
        for (quint64 c : changes[size_t(s)])
            if (c >= first && c <= last)
                all.emplace_back(c, s);
    std::sort(all.begin(), all.end());
    QByteArray expected;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == 0 || all[i].first != all[i - 1].first)
            expected += "#" + QByteArray::number(all[i].first) + "\n";
        expected += Line(all[i].second, all[i].first, mixed);
    }

    ChangeWindow window{size_t(budget)};
    std::vector<size_t> next(size_t(signalCount), 0);
    QByteArray written;
    quint64 shortest = ~quint64(0);
    quint64 longest = 0;
    for (quint64 from = first; from <= last;) {
        const quint64 to = window.Begin(from, last);
        QCOMPARE(window.First(), from);
        QVERIFY(to >= from && to <= last);
        shortest = qMin(shortest, to - from + 1);
        longest = qMax(longest, to - from + 1);
        for (int s = 0; s < signalCount; ++s) {
            const std::vector<quint64> &c = changes[size_t(s)];
            size_t &i = next[size_t(s)];
            for (; i < c.size() && c[i] <= to; ++i) {
                if (c[i] < from)
                    continue;
                const QByteArray line = Line(s, c[i], mixed);
                std::memcpy(window.Append(c[i], size_t(line.size())), line.constData(),
                            size_t(line.size()));
            }
        }
        Flush(window, [&](quint64 sample, const char *text, size_t size) {
            QVERIFY(sample >= from && sample <= to);
            QVERIFY(size > 0);
            written += "#" + QByteArray::number(sample) + "\n" + QByteArray(text, int(size));
        });
        from = to + 1;
    }
    QCOMPARE(written, expected);
    if (QByteArray(QTest::currentDataTag()) == "sparse, long range") {
        QCOMPARE(longest, ChangeWindow::MaxSamples);
    } else if (QByteArray(QTest::currentDataTag()) == "every sample over the budget") {
        QCOMPARE(longest, quint64(64));
        QCOMPARE(shortest, quint64(1));
    } else if (QByteArray(QTest::currentDataTag()) == "burst in a sparse range") {
        // 360 bytes a sample in the burst: runs of 8 take 2880.
        QCOMPARE(shortest, quint64(8));
        QVERIFY(longest > 256);
    }
}

void TestChangeWindow::runLengthFollowsTheText()
{
    ChangeWindow window{1000};
    const auto flush = [&window] { Flush(window, [](quint64, const char *, size_t) {}); };
    // Over the budget: halves, down to one sample and no further.
    quint64 expected = 64;
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(window.Begin(100, 1000000), 100 + expected - 1);
        std::memset(window.Append(100, 1001), 'x', 1001);
        flush();
        expected = qMax<quint64>(1, expected / 2);
        QCOMPARE(window.Samples(), expected);
    }
    // Between a quarter and the whole budget: stays.
    window.Begin(5, 1000000);
    std::memset(window.Append(5, 600), 'x', 600);
    flush();
    QCOMPARE(window.Samples(), quint64(1));
    // Little text: doubles up to the longest run and no further; a run cut short by the range's
    // end says nothing about a whole one: no growth then.
    expected = 1;
    for (int i = 0; i < 16; ++i) {
        if (i == 3) {
            QCOMPARE(window.Begin(7, 8), quint64(8));
            flush();
            QCOMPARE(window.Samples(), expected);
        }
        const quint64 to = window.Begin(0, ~quint64(0) >> 1);
        QCOMPARE(to, expected - 1);
        std::memset(window.Append(to, 10), 'x', 10);
        flush();
        expected = qMin(ChangeWindow::MaxSamples, expected * 2);
        QCOMPARE(window.Samples(), expected);
    }
    // A run ends at the range's last sample.
    QCOMPARE(window.Begin(10, 20), quint64(20));
    QCOMPARE(window.Last(), quint64(20));
}

QTEST_APPLESS_MAIN(TestChangeWindow)
#include "tst_ChangeWindow.moc"
