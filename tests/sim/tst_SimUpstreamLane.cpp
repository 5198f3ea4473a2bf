// The probe side's upstream lane receiver on long streams: it locks at the lane's bit offset, keeps
// yielding every word after it has dropped the bits it no longer needs, and never locks on a lane
// without idle words.

#include "sim/probe/SimUpstreamLane.h"

#include <QtTest>

namespace {

// The core's scrambler (x^58 + x^39 + 1, bit 0 first) over idle words of lane 2, shifted `slip`
// bits later on the wire; `idle` false sends counting words instead.
QVector<quint64> Lane(int words, int slip, bool idle)
{
    QVector<quint8> bits;
    quint64 state = 0;
    for (int k = 0; k < words; ++k) {
        const quint32 w = idle ? SimUpstreamLane::IdleTag | quint32((k % 256) << 8) | 2u : quint32(k) * 2654435761u;
        for (int b = 0; b < 32; ++b) {
            const quint8 out = quint8(((w >> b) & 1) ^ ((state >> 38) & 1) ^ ((state >> 57) & 1));
            state = ((state << 1) | out) & ((quint64(1) << 58) - 1);
            bits.append(out);
        }
    }
    bits = QVector<quint8>(slip, 0) + bits;
    QVector<quint64> lane;
    for (int at = 0; at + 32 <= bits.size(); at += 32) {
        quint64 w = 0;
        for (int b = 0; b < 32; ++b)
            w |= quint64(bits[at + b]) << b;
        lane << w;
    }
    return lane;
}

} // namespace

class TestSimUpstreamLane : public QObject
{
    Q_OBJECT

private slots:
    void longStreamKeepsEveryWord()
    {
        SimUpstreamLane rx(32, true);
        const QVector<quint64> lane = Lane(5000, 13, true);
        for (quint64 w : lane)
            rx.Push(w);
        QVERIFY(rx.Locked());
        QCOMPARE(rx.BitOffset(), 13);
        const QVector<quint64> &words = rx.Words();
        QVERIFY(words.size() > 4990);
        for (int k = 0; k < words.size(); ++k) {
            QVERIFY(SimUpstreamLane::IsIdle(words[k], 32));
            QCOMPARE(SimUpstreamLane::IdleLane(words[k]), 2);
            if (k > 0)
                QCOMPARE(SimUpstreamLane::IdleBeat(words[k]), (SimUpstreamLane::IdleBeat(words[k - 1]) + 1) % 256);
        }
    }

    void noIdleWordsNoLock()
    {
        SimUpstreamLane rx(32, true);
        for (quint64 w : Lane(5000, 7, false))
            rx.Push(w);
        QVERIFY(!rx.Locked());
        QVERIFY(rx.Words().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimUpstreamLane)
#include "tst_SimUpstreamLane.moc"
