// A capture unit's trigger logic as the simulated core reads it from its configuration shift
// register: the field order of a known stream, and the logic evaluated over a table of
// conditions (levels, edges, mismatch, AND and OR parts, polarities, final mode, comparisons).

#include "sim/core/SimCaptureConfig.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

SimCaptureGeometry::Unit FourBitUnit()
{
    SimCaptureGeometry::Unit u;
    u.fifoDepth = 1024;
    u.triggerWidth = 4;
    u.dataWidth = 4;
    u.groups = {{SimCaptureGeometry::Signal{4, true, true}}};
    return u;
}

// Symbols written like a value string: the last character is bit 0.
SimCaptureConfig Config(const QString &symbols, quint8 orMask, quint8 mismatchMask, quint8 polarity,
                        quint8 finalMode)
{
    SimCaptureConfig c;
    c.width = 4;
    SimCaptureConfig::TriggerUnit t;
    for (int b = 0; b < 4; ++b) {
        const QChar ch = symbols.at(3 - b);
        const int symbol = QStringLiteral("01RFBN").indexOf(ch);
        t.pattern << quint8(symbol < 0 ? 7 : symbol);
        t.orPart << quint8((orMask >> b) & 1);
        t.op << quint8((mismatchMask >> b) & 1);
    }
    t.polarity = polarity;
    t.finalMode = finalMode;
    c.units << t;
    return c;
}

} // namespace

class TestSimCaptureConfig : public QObject
{
    Q_OBJECT

private slots:
    // "1R0X" in the AND part of a one-unit core: symbols 7, 0, 2, 1 from bit 0, final mode 01.
    void decodesAKnownStream()
    {
        SimCaptureConfig c;
        QVERIFY(c.Decode(FourBitUnit(), 1, QByteArray::fromHex("87020004")));
        QCOMPARE(c.group, 0);
        QCOMPARE(c.units.size(), 1);
        QCOMPARE(c.units[0].pattern, (QVector<quint8>{7, 0, 2, 1}));
        QCOMPARE(c.units[0].orPart, (QVector<quint8>{0, 0, 0, 0}));
        QCOMPARE(c.units[0].op, (QVector<quint8>{0, 0, 0, 0}));
        QCOMPARE(c.units[0].polarity, quint8(0));
        QCOMPARE(c.units[0].finalMode, quint8(1));
        QVERIFY(!c.triggerMask);
        const quint64 now = 0b1100, before = 0b1000;
        QVERIFY(c.Evaluate(0, &now, &before, nullptr));

        // A stream cut short reads as zeros past its end and says so.
        SimCaptureConfig cut;
        QVERIFY(!cut.Decode(FourBitUnit(), 1, QByteArray::fromHex("8702")));
        QCOMPARE(cut.units[0].finalMode, quint8(0));
    }

    void evaluate_data()
    {
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<int>("orMask");
        QTest::addColumn<int>("mismatch");
        QTest::addColumn<int>("polarity");
        QTest::addColumn<int>("finalMode");
        QTest::addColumn<int>("now");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("fires");
        QTest::newRow("1R0X rise") << "1R0X" << 0 << 0 << 0 << 1 << 0b1101 << 0b1001 << true;
        QTest::newRow("1R0X no rise") << "1R0X" << 0 << 0 << 0 << 1 << 0b1101 << 0b1101 << false;
        QTest::newRow("1R0X level wrong") << "1R0X" << 0 << 0 << 0 << 1 << 0b1111 << 0b1011 << false;
        QTest::newRow("falling") << "XXXF" << 0 << 0 << 0 << 1 << 0b0000 << 0b0001 << true;
        QTest::newRow("falling, stays low") << "XXXF" << 0 << 0 << 0 << 1 << 0b0000 << 0b0000 << false;
        QTest::newRow("either edge, rise") << "XXBX" << 0 << 0 << 0 << 1 << 0b0010 << 0b0000 << true;
        QTest::newRow("either edge, fall") << "XXBX" << 0 << 0 << 0 << 1 << 0b0000 << 0b0010 << true;
        QTest::newRow("either edge, none") << "XXBX" << 0 << 0 << 0 << 1 << 0b0110 << 0b0110 << false;
        QTest::newRow("no change") << "NXXX" << 0 << 0 << 0 << 1 << 0b1000 << 0b1000 << true;
        QTest::newRow("no change, changed") << "NXXX" << 0 << 0 << 0 << 1 << 0b1000 << 0b0000 << false;
        // "!= 1010" in the OR part: any differing bit fires.
        QTest::newRow("!= equal") << "1010" << 0xF << 0xF << 0 << 0 << 0b1010 << 0 << false;
        QTest::newRow("!= one bit off") << "1010" << 0xF << 0xF << 0 << 0 << 0b1011 << 0 << true;
        // "!= 1010" in the AND part: one term, true when any bit differs (not when all do).
        QTest::newRow("!= AND part, equal") << "1010" << 0 << 0xF << 0 << 1 << 0b1010 << 0 << false;
        QTest::newRow("!= AND part, one bit off") << "1010" << 0 << 0xF << 0 << 1 << 0b1011 << 0 << true;
        // "== 1010" in the OR part: one term, all its bits must match.
        QTest::newRow("== OR part, equal") << "1010" << 0xF << 0 << 0 << 0 << 0b1010 << 0 << true;
        QTest::newRow("== OR part, one bit off") << "1010" << 0xF << 0 << 0 << 0 << 0b1011 << 0 << false;
        // bit 3 == 1 in the AND part, bit 0 == 1 in the OR part.
        QTest::newRow("AND gate, both") << "1XX1" << 0b0001 << 0 << 0 << 0 << 0b1001 << 0 << true;
        QTest::newRow("AND gate, AND only") << "1XX1" << 0b0001 << 0 << 0 << 0 << 0b1000 << 0 << false;
        QTest::newRow("OR gate, AND only") << "1XX1" << 0b0001 << 0 << 0 << 1 << 0b1000 << 0 << true;
        QTest::newRow("OR gate, OR only") << "1XX1" << 0b0001 << 0 << 0 << 1 << 0b0001 << 0 << true;
        QTest::newRow("OR gate, neither") << "1XX1" << 0b0001 << 0 << 0 << 1 << 0b0000 << 0 << false;
        QTest::newRow("AND input inverted") << "1XXX" << 0 << 0 << 2 << 1 << 0b0000 << 0 << true;
        QTest::newRow("AND input inverted, hit") << "1XXX" << 0 << 0 << 2 << 1 << 0b1000 << 0 << false;
        QTest::newRow("OR input inverted") << "XXX1" << 0b0001 << 0 << 1 << 0 << 0b0000 << 0 << true;
        QTest::newRow("result inverted") << "1XXX" << 0 << 0 << 0 << 3 << 0b1000 << 0 << false;
        QTest::newRow("nothing used fires at once") << "XXXX" << 0 << 0 << 0 << 1 << 0 << 0 << true;
    }

    void evaluate()
    {
        QFETCH(QString, symbols);
        QFETCH(int, orMask);
        QFETCH(int, mismatch);
        QFETCH(int, polarity);
        QFETCH(int, finalMode);
        QFETCH(int, now);
        QFETCH(int, before);
        QFETCH(bool, fires);
        const SimCaptureConfig c = Config(symbols, quint8(orMask), quint8(mismatch), quint8(polarity), quint8(finalMode));
        const quint64 n = quint64(now), b = quint64(before);
        QCOMPARE(c.Evaluate(0, &n, &b, nullptr), fires);
    }

    // Two 2-bit probes (bits 0-1 and 2-3): each probe's condition is a term of its own part.
    void conditionsOfTwoProbes_data()
    {
        QTest::addColumn<int>("orMask");
        QTest::addColumn<int>("mismatch");
        QTest::addColumn<int>("now");
        QTest::addColumn<bool>("fires");
        // "== 10" on both probes ("1010").
        QTest::newRow("OR ==, upper alone") << 0xF << 0 << 0b1000 << true;
        QTest::newRow("OR ==, lower alone") << 0xF << 0 << 0b0010 << true;
        QTest::newRow("OR ==, neither") << 0xF << 0 << 0b0100 << false;
        QTest::newRow("AND ==, upper alone") << 0 << 0 << 0b1000 << false;
        QTest::newRow("AND ==, both") << 0 << 0 << 0b1010 << true;
        // "!= 10" on both probes.
        QTest::newRow("AND !=, one differs") << 0 << 0xF << 0b1011 << false;
        QTest::newRow("AND !=, both differ") << 0 << 0xF << 0b0011 << true;
        QTest::newRow("OR !=, one differs") << 0xF << 0xF << 0b1011 << true;
        QTest::newRow("OR !=, none differs") << 0xF << 0xF << 0b1010 << false;
        // Lower "== 10" in the OR part, upper "!= 10" in the OR part.
        QTest::newRow("OR == and !=, the != alone") << 0xF << 0b1100 << 0b0000 << true;
        QTest::newRow("OR == and !=, neither") << 0xF << 0b1100 << 0b1000 << false;
    }

    void conditionsOfTwoProbes()
    {
        QFETCH(int, orMask);
        QFETCH(int, mismatch);
        QFETCH(int, now);
        QFETCH(bool, fires);
        SimCaptureConfig c = Config("1010", quint8(orMask), quint8(mismatch), 0, orMask != 0 ? 0 : 1);
        c.conditionStart = {1, 0, 1, 0};
        const quint64 n = quint64(now), b = 0;
        QCOMPARE(c.Evaluate(0, &n, &b, nullptr), fires);
    }

    // The probes of the selected group mark where conditions start; data-only probes take no bit.
    void conditionsFollowTheSelectedGroup()
    {
        SimCaptureGeometry::Unit u = FourBitUnit();
        u.triggerWidth = 6;
        u.groups = {{SimCaptureGeometry::Signal{6, true, true}},
                    {SimCaptureGeometry::Signal{2, true, true}, SimCaptureGeometry::Signal{5, false, true},
                     SimCaptureGeometry::Signal{3, true, true}, SimCaptureGeometry::Signal{1, true, true}}};
        SimCaptureConfig c;
        c.Decode(u, 1, QByteArray(1, char(1))); // Select = group 1
        QCOMPARE(c.group, 1);
        QCOMPARE(c.conditionStart, (QVector<quint8>{1, 0, 1, 0, 0, 1}));
        c.Decode(u, 1, QByteArray(1, char(0)));
        QCOMPARE(c.conditionStart, (QVector<quint8>{1, 0, 0, 0, 0, 0}));
    }

    // The comparison bits form one number checked against the two values (ends included).
    void comparisons_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("toOr");
        QTest::addColumn<QVector<int>>("firing");
        // Values 5 and 9; which of 0..15 fire.
        QTest::newRow(">") << 2 << false << QVector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("<") << 3 << false << QVector<int>{0, 1, 2, 3, 4};
        QTest::newRow(">=") << 4 << false << QVector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("<=") << 5 << false << QVector<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("in range") << 6 << false << QVector<int>{5, 6, 7, 8, 9};
        QTest::newRow("outside the range") << 7 << false << QVector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15};
        QTest::newRow("in range, OR part") << 6 << true << QVector<int>{5, 6, 7, 8, 9};
    }

    void comparisons()
    {
        QFETCH(int, op);
        QFETCH(bool, toOr);
        QFETCH(QVector<int>, firing);
        SimCaptureConfig c = Config("XXXX", 0, 0, 0, toOr ? 0 : 1);
        SimCaptureConfig::TriggerUnit &t = c.units[0];
        for (int b = 0; b < 4; ++b) {
            t.op[b] = 2;
            t.pattern[b] = quint8((((5 >> b) & 1) << 1) | (((9 >> b) & 1) << 2));
        }
        t.rangeOperator = quint8(op);
        t.rangeToOr = toOr;
        QVector<int> fired;
        for (quint64 x = 0; x < 16; ++x)
            if (c.Evaluate(0, &x, &x, nullptr))
                fired << int(x);
        QCOMPARE(fired, firing);
    }

    // Streams of any length and content, for cores of several shapes: fields read within the
    // bytes given, evaluation within the vector.
    void randomStreams()
    {
        QRandomGenerator rng(24);
        for (int round = 0; round < 2000; ++round) {
            SimCaptureGeometry::Unit u = FourBitUnit();
            u.triggerWidth = rng.bounded(1, 130);
            u.triggerUnits = rng.bounded(1, 3);
            u.storageQualification = u.triggerUnits == 2;
            u.triggerUnitType = rng.bounded(2);
            u.counterWidth = rng.bounded(0, 70);
            u.groups = QVector<QVector<SimCaptureGeometry::Signal>>(rng.bounded(1, 6));
            const int units = rng.bounded(1, 17);
            QByteArray stream(rng.bounded(0, 200), '\0');
            for (char &c : stream)
                c = char(rng.bounded(256));
            SimCaptureConfig c;
            c.Decode(u, units, stream);
            QVERIFY(c.group >= 0);
            QCOMPARE(c.units.size(), u.triggerUnits);
            QVector<quint64> now((u.triggerWidth + 63) / 64), before(now.size());
            for (quint64 &w : now)
                w = rng.generate64();
            bool ext[32] = {};
            for (int i = 0; i < c.units.size(); ++i)
                c.Evaluate(i, now.constData(), before.constData(), ext);
        }
    }

    // Other capture units' outputs join a part, each possibly inverted.
    void otherUnits()
    {
        SimCaptureConfig c = Config("XXXX", 0, 0, 0, 0);
        c.unitCount = 3;
        c.units[0].extEnable = 0b011;
        c.units[0].extMode = 0b010;     // unit 1 joins the OR part, unit 0 the AND part
        c.units[0].extPolarity = 0b001; // unit 0 inverted
        const quint64 v = 0;
        const bool cases[][3] = {{false, true, false}, {true, true, false}, {false, false, true}};
        const bool expected[] = {true, false, false};
        for (int k = 0; k < 3; ++k)
            QCOMPARE(c.Evaluate(0, &v, &v, cases[k]), expected[k]);
    }
};

QTEST_GUILESS_MAIN(TestSimCaptureConfig)
#include "tst_SimCaptureConfig.moc"
