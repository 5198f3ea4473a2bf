/*
 * Checks how the ruler spaces its labels and ticks and what it paints for a window of samples. The
 * step calculation runs alone on a table of widths and ranges; the other tests give a ruler its
 * size, then its range, and read back the labels or the image.
 */
#include "viewer/views/timescale/WaveTimeScaleRuler.h"

#include <QImage>
#include <QtTest>

class tst_WaveTimeScaleRuler : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void labelsOfAWindow();
    void zeroWindowBackgroundOnly();
    void singleSampleWindowNoTicks();
    void tooNarrowKeepsImage();
};

void tst_WaveTimeScaleRuler::steps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<quint64>("range");
    QTest::addColumn<quint64>("labelStep");
    QTest::addColumn<double>("tickStep");
    QTest::addColumn<bool>("every");
    QTest::newRow("0..1000 on 1000 px") << 1000 << 40 << quint64(1000) << quint64(80) << 8.0 << false;
    // Two 500 px labels fit, half of that is 1, so the whole range is the raw step. It is rounded
    // to one leading digit: 1234 gives 1000, 1500 gives 2000, 96 gives 100. The tick step is a
    // tenth of the label step.
    QTest::newRow("b 1234") << 1000 << 500 << quint64(1234) << quint64(1000) << 100.0 << false;
    QTest::newRow("b 1500") << 1000 << 500 << quint64(1500) << quint64(2000) << 200.0 << false;
    QTest::newRow("b 96") << 1000 << 500 << quint64(96) << quint64(100) << 10.0 << false;
    QTest::newRow("b 7") << 1000 << 500 << quint64(7) << quint64(7) << 0.7 << false;
    // 100 labels fit and half is 50, more than the 20 samples, so the step is 1.
    QTest::newRow("range below half") << 1000 << 10 << quint64(20) << quint64(1) << 0.1 << true;
    // Only one label fits and half of 1 is 0 in integers: both steps are 0.
    QTest::newRow("half 0") << 30 << 20 << quint64(1000) << quint64(0) << 0.0 << false;
}

void tst_WaveTimeScaleRuler::steps()
{
    QFETCH(int, width);
    QFETCH(int, labelWidth);
    QFETCH(quint64, range);
    QFETCH(quint64, labelStep);
    QFETCH(double, tickStep);
    QFETCH(bool, every);
    const auto s = WaveTimeScaleRuler::ComputeSteps(width, labelWidth, range);
    QCOMPARE(s.labelStep, labelStep);
    QCOMPARE(s.tickStep, tickStep);
    QCOMPARE(s.everyTickLabelled, every);
}

void tst_WaveTimeScaleRuler::labelsOfAWindow()
{
    WaveTimeScaleRuler ruler;
    ruler.resize(1000, 20);
    ruler.SetRange(1000, 1020); // fewer samples than half the labels: every sample labelled
    QList<quint64> expected;
    // The window's end gets no label: 1000 to 1019.
    for (quint64 s = 1000; s < 1020; ++s)
        expected << s;
    QCOMPARE(ruler.Labels(), expected);
    const QImage image = ruler.Image();
    QCOMPARE(image.size(), QSize(1000, 20));
    QVERIFY(image.pixel(500, 0) != image.pixel(500, 19)); // the top line

    ruler.SetRange(0, 1000000);
    const QList<quint64> labels = ruler.Labels();
    // Two labels are needed before labels[1] can serve as the reference distance.
    QVERIFY(labels.size() >= 2);
    for (int i = 1; i < labels.size(); ++i)
        QCOMPARE(labels[i] - labels[i - 1], labels[1] - labels[0]);
    QCOMPARE(labels.first(), quint64(0));
}

void tst_WaveTimeScaleRuler::zeroWindowBackgroundOnly()
{
    WaveTimeScaleRuler ruler;
    ruler.resize(400, 20);
    ruler.SetRange(0, 0);
    const QImage image = ruler.Image();
    // Steps need a label: 0..0 has half > 0, so the image exists and is one colour.
    QVERIFY(!image.isNull());
    const QRgb bg = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), bg);
}

void tst_WaveTimeScaleRuler::singleSampleWindowNoTicks()
{
    WaveTimeScaleRuler ruler;
    ruler.resize(400, 20);
    ruler.SetRange(500, 500);
    QVERIFY(ruler.Labels().isEmpty());
    const QImage image = ruler.Image();
    QVERIFY(image.pixel(10, 0) != image.pixel(10, 10)); // only the top line
    // A tick reaching down to row 10 would break the uniform colour.
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixel(x, 10), image.pixel(0, 10));
}

void tst_WaveTimeScaleRuler::tooNarrowKeepsImage()
{
    WaveTimeScaleRuler ruler;
    ruler.resize(400, 20);
    ruler.SetRange(0, 100);
    const QImage before = ruler.Image();
    // No label fits in 5 px, so the new range must leave the 400 px image as it was.
    ruler.resize(5, 20);
    ruler.SetRange(0, 1000000);
    QCOMPARE(ruler.Image(), before);
}

QTEST_MAIN(tst_WaveTimeScaleRuler)
#include "tst_WaveTimeScaleRuler.moc"
