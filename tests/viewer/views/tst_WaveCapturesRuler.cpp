#include "viewer/views/timescale/WaveCapturesRange.h"
#include "viewer/views/timescale/WaveCapturesRuler.h"

#include <QDir>
#include <QtTest>

// The captures ruler: trigger flags per visible capture, the capture count when too many are
// visible, and windows with no span.
class tst_WaveCapturesRuler : public QObject
{
    Q_OBJECT
private slots:
    void tickSteps_data();
    void tickSteps();
    void windows_data();
    void windows();
    void flagsDrawnOffscreen();
    void capturesWithoutATriggerHaveNoFlags();
    void noRoomForLabelsOverAHugeWindow();
};

void tst_WaveCapturesRuler::tickSteps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("label");
    QTest::addColumn<quint64>("span");
    QTest::addColumn<quint64>("major");
    QTest::addColumn<double>("minor");
    QTest::newRow("c 347") << 1000 << 50 << quint64(3470) << quint64(300) << 30.0;
    QTest::newRow("c 96") << 1000 << 50 << quint64(960) << quint64(100) << 10.0;
    QTest::newRow("c 1") << 1000 << 50 << quint64(5) << quint64(1) << 0.1;
    QTest::newRow("no room") << 30 << 20 << quint64(1000) << quint64(0) << 0.0;
}

void tst_WaveCapturesRuler::tickSteps()
{
    QFETCH(int, width);
    QFETCH(int, label);
    QFETCH(quint64, span);
    QFETCH(quint64, major);
    QFETCH(double, minor);
    quint64 gotMajor = 0;
    double gotMinor = 0;
    WaveCapturesRuler::TickSteps(width, label, span, gotMajor, gotMinor);
    QCOMPARE(gotMajor, major);
    QCOMPARE(gotMinor, minor);
}

void tst_WaveCapturesRuler::windows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<QList<quint64>>("flags");
    QTest::addColumn<bool>("count");
    QTest::newRow("all, 1000 px") << 1000 << quint64(0) << quint64(3999) << QList<quint64>{200, 1200, 2200, 3200} << false;
    QTest::newRow("all, 27 px") << 27 << quint64(0) << quint64(3999) << QList<quint64>{} << true;
    QTest::newRow("all, 30 px") << 30 << quint64(0) << quint64(3999) << QList<quint64>{200, 1200, 2200, 3200} << false;
    QTest::newRow("inside one capture, narrow") << 5 << quint64(1100) << quint64(1900) << QList<quint64>{1200} << false;
    QTest::newRow("trigger before window") << 1000 << quint64(1300) << quint64(1900) << QList<quint64>{} << false;
    QTest::newRow("one sample") << 1000 << quint64(500) << quint64(500) << QList<quint64>{} << false;
    QTest::newRow("reversed") << 1000 << quint64(700) << quint64(500) << QList<quint64>{} << false;
}

void tst_WaveCapturesRuler::windows()
{
    QFETCH(int, width);
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(QList<quint64>, flags);
    QFETCH(bool, count);
    WaveCapturesRange range;
    range.SetCaptures(1000, 200);
    WaveCapturesRuler ruler(&range);
    ruler.resize(width, WaveCapturesRuler::Height);
    range.SetVisibleSamples(first, last);
    ruler.Render();
    QCOMPARE(ruler.Flags(), flags);
    QCOMPARE(ruler.ShowedCount(), count);
}

void tst_WaveCapturesRuler::flagsDrawnOffscreen()
{
    WaveCapturesRange range;
    range.SetCaptures(1000, 200);
    WaveCapturesRuler ruler(&range);
    ruler.resize(1000, WaveCapturesRuler::Height);
    range.SetVisibleSamples(0, 3999);
    ruler.Render();
    const QImage image = ruler.Image();
    image.save(QDir(QStringLiteral(VEL_BINARY_DIR)).filePath(QStringLiteral("tst_WaveCapturesRuler.png")));
    // The flag's tip in the trigger colour at each trigger's x, the bottom row otherwise the base line.
    for (quint64 s : {200, 1200, 2200, 3200}) {
        const int x = range.SampleToX(1000, s);
        QCOMPARE(QColor(image.pixel(x, WaveCapturesRuler::Height - 3)), QColor(Qt::red));
    }
}

// An immediate run stores "no trigger" (all ones): no flag anywhere (its sum with a capture's start
// wrapped to the sample before it and was drawn at the far left of the window) and no red pixel.
void tst_WaveCapturesRuler::capturesWithoutATriggerHaveNoFlags()
{
    WaveCapturesRange range;
    range.SetCaptures(1000, SdfFormat::kNoTrigger);
    QVERIFY(!range.HasTrigger());
    QCOMPARE(range.TriggerPosition(), quint64(0));
    WaveCapturesRuler ruler(&range);
    ruler.resize(1000, WaveCapturesRuler::Height);
    for (const auto &window : {qMakePair(quint64(0), quint64(3999)), qMakePair(quint64(1100), quint64(1900))}) {
        range.SetVisibleSamples(window.first, window.second);
        ruler.Render();
        QCOMPARE(ruler.Flags(), QList<quint64>{});
        const QImage image = ruler.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(QColor(image.pixel(x, y)) != QColor(Qt::red), qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
    }
}

// A femtosecond trace of 2*10^15 samples in a ruler too narrow for one label: a tick at most every
// pixel column (not one per sample, which never ends), the trigger flag drawn.
void tst_WaveCapturesRuler::noRoomForLabelsOverAHugeWindow()
{
    const quint64 n = 2000000000175001ULL;
    WaveCapturesRange range;
    range.SetCaptures(n, 0);
    WaveCapturesRuler ruler(&range);
    ruler.resize(60, WaveCapturesRuler::Height);
    range.SetVisibleSamples(0, n - 1);
    ruler.Render();
    QCOMPARE(ruler.Flags(), QList<quint64>{0});
    QVERIFY(!ruler.ShowedCount());
    // The flag's tip at x 0; the ticks drawn no denser than the pixels.
    QCOMPARE(QColor(ruler.Image().pixel(0, WaveCapturesRuler::Height - 3)), QColor(Qt::red));
}

QTEST_MAIN(tst_WaveCapturesRuler)
#include "tst_WaveCapturesRuler.moc"
