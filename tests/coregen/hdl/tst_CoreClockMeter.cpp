// The clock meter behind a capture unit's SlowClk bit: a sampling clock at any rate from below to
// well above the register clock is seen running (also at an exact multiple, where sampling a
// toggling bit would alias), a stopped clock is seen within two windows and a restarted one again
// within two; a clock with fewer than three edges per window counts as slow.

#include "GhdlBench.h"

#include <QtTest>

class TestCoreClockMeter : public QObject
{
    Q_OBJECT

private slots:
    void stopAndRestart_data();
    void stopAndRestart();
};

void TestCoreClockMeter::stopAndRestart_data()
{
    QTest::addColumn<int>("periodPs"); // the register clock's period is 10 ns, a window 400 ns
    QTest::addColumn<bool>("tooSlow");
    QTest::newRow("8 times the register clock") << 1250 << false;
    QTest::newRow("4 times") << 2500 << false;
    QTest::newRow("unrelated, faster") << 7000 << false;
    QTest::newRow("the register clock's rate") << 10000 << false;
    QTest::newRow("4 times slower") << 40000 << false;
    QTest::newRow("2.5 edges per window") << 160000 << true;
}

void TestCoreClockMeter::stopAndRestart()
{
    QFETCH(int, periodPs);
    QFETCH(bool, tooSlow);
    static GhdlBench bench({GhdlBench::Source("resources/hdl/common/freq_meter.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_freq_meter.vhd")},
                           QStringLiteral("tb_freq_meter"));
    QVERIFY2(bench.Run({QStringLiteral("g_PERIOD_PS=%1").arg(periodPs),
                        QStringLiteral("g_TOO_SLOW=%1").arg(tooSlow ? "true" : "false")},
                       QStringLiteral("100us")),
             qPrintable(bench.Log()));
    QVERIFY2(bench.Log().contains(QStringLiteral("PASS")), qPrintable(bench.Log()));
}

QTEST_GUILESS_MAIN(TestCoreClockMeter)
#include "tst_CoreClockMeter.moc"
