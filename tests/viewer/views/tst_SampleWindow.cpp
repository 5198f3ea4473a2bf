/*
 * Checks the arithmetic that links a window of samples to a scroll bar. Model() turns a window
 * into scroll bar values that refer to its centre, WindowAt() turns a centre back into a window,
 * and Step() moves the centre. FoldingLevel() and DragVertical() are tested on their own, and
 * Scrollbar64 must carry 64-bit positions on an int slider.
 */
#include "viewer/views/widgets/SampleWindow.h"
#include "viewer/views/widgets/Scrollbar64.h"

#include <QtTest>

// The window arithmetic of the sample view and the 64-bit scroll bar it drives.
class tst_SampleWindow : public QObject
{
    Q_OBJECT
private slots:
    void horizontalModel_data();
    void horizontalModel();
    void windowFromCentre();
    void steps();
    void foldingLevel_data();
    void foldingLevel();
    void verticalDrag_data();
    void verticalDrag();
    void scrollbar_data();
    void scrollbar();
    void scrollbarEndsExact();
};

void tst_SampleWindow::horizontalModel_data()
{
    QTest::addColumn<quint64>("n");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<QList<quint64>>("expected"); // value, minimum, maximum, single, page
    QTest::newRow("whole") << quint64(1000) << quint64(0) << quint64(999) << QList<quint64>{0, 0, 0, 0, 0};
    QTest::newRow("empty db") << quint64(0) << quint64(0) << quint64(0) << QList<quint64>{0, 0, 0, 0, 0};
    // The centre of 100 and 199 is 149, rounded down. Half a window, 50, is kept free at both ends
    // of 0 to 999, giving 50 and 949; the steps are 10 and 90 percent of the 100 samples.
    QTest::newRow("100..199") << quint64(1000) << quint64(100) << quint64(199)
                              << QList<quint64>{149, 50, 949, 10, 90};
    // Ten percent of one sample would round to 0, yet the expected step is 1, so the bar can still
    // move.
    QTest::newRow("one sample") << quint64(1000) << quint64(5) << quint64(5) << QList<quint64>{5, 0, 999, 1, 1};
    // The centre of 0 to 999 rounds down to 499, one below the minimum of 500.
    QTest::newRow("huge") << (quint64(1) << 40) << quint64(0) << quint64(999)
                          << QList<quint64>{499, 500, (quint64(1) << 40) - 501, 100, 900};
}

void tst_SampleWindow::horizontalModel()
{
    QFETCH(quint64, n);
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(QList<quint64>, expected);
    const SampleWindow::Horizontal m = SampleWindow::Model(n, first, last);
    QCOMPARE((QList<quint64>{m.value, m.minimum, m.maximum, m.singleStep, m.pageStep}), expected);
}

void tst_SampleWindow::windowFromCentre()
{
    const SampleWindow::Horizontal m = SampleWindow::Model(1000, 100, 199);
    quint64 first = 0, last = 0;
    // A centre of 500 with 50 samples on either side gives 450 to 550. A centre of 0 is first
    // raised to the minimum 50, and 5000 is lowered to 949, so the window stays within the
    // database.
    SampleWindow::WindowAt(m, 500, 1000, first, last);
    QCOMPARE(first, quint64(450));
    QCOMPARE(last, quint64(550));
    SampleWindow::WindowAt(m, 0, 1000, first, last); // clamped to the minimum
    QCOMPARE(first, quint64(0));
    SampleWindow::WindowAt(m, 5000, 1000, first, last); // clamped to the maximum
    QCOMPARE(last, quint64(999));
    // The whole database shown: a scroll gives the whole database again.
    SampleWindow::WindowAt(SampleWindow::Model(1000, 0, 999), 700, 1000, first, last);
    QCOMPARE(first, quint64(0));
    QCOMPARE(last, quint64(999));
}

void tst_SampleWindow::steps()
{
    const SampleWindow::Horizontal m = SampleWindow::Model(1000, 100, 199);
    // True steps towards the start: 149 + 10 = 159 and 149 - 3 * 10 = 119. A hundred steps back
    // would pass below zero, which unsigned values cannot hold, so the result must stop at the
    // minimum.
    QCOMPARE(SampleWindow::Step(m, false, 1), quint64(159));
    QCOMPARE(SampleWindow::Step(m, true, 3), quint64(119));
    QCOMPARE(SampleWindow::Step(m, true, 100), quint64(50));
    QCOMPARE(SampleWindow::Step(m, false, 1000), quint64(949));
}

void tst_SampleWindow::foldingLevel_data()
{
    QTest::addColumn<quint64>("samples");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maxLevel");
    QTest::addColumn<int>("level");
    // The levels fit a factor of 16 each, going up while more than 16 samples share a pixel: 300
    // becomes 18.75, then about 1.2, so level 2. For 1e9 over 2000, 500000 per pixel needs four
    // such steps. Zero width must give 0.
    QTest::newRow("300 spp") << quint64(300 * 1000) << 1000 << 3 << 2;
    QTest::newRow("10 spp") << quint64(10 * 1000) << 1000 << 3 << 0;
    QTest::newRow("16 spp") << quint64(16 * 1000) << 1000 << 3 << 0;
    QTest::newRow("17 spp") << quint64(17 * 1000) << 1000 << 3 << 1;
    QTest::newRow("no levels") << quint64(300 * 1000) << 1000 << 0 << 0;
    QTest::newRow("capped") << quint64(1000000000) << 2000 << 2 << 2;
    QTest::newRow("1e9 over 2000") << quint64(1000000000) << 2000 << 8 << 4;
    QTest::newRow("zero width") << quint64(1000) << 0 << 3 << 0;
}

void tst_SampleWindow::foldingLevel()
{
    QFETCH(quint64, samples);
    QFETCH(int, width);
    QFETCH(int, maxLevel);
    QFETCH(int, level);
    // The last index is inclusive. Samples must be at least 1, since 0 - 1 would wrap to the
    // largest 64-bit value.
    QCOMPARE(SampleWindow::FoldingLevel(0, samples - 1, width, maxLevel), level);
}

void tst_SampleWindow::verticalDrag_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("result");
    // A drag upwards has a negative dy and increases the offset: 100 + 50 = 150 is cut to the
    // maximum 120, and 100 - 150 is raised to 0.
    QTest::newRow("up 50 capped") << 100 << -50 << 120 << 120;
    QTest::newRow("down 150 floored") << 100 << 150 << 120 << 0;
    QTest::newRow("down 30") << 100 << 30 << 120 << 70;
    QTest::newRow("none") << 100 << 0 << 120 << 100;
}

void tst_SampleWindow::verticalDrag()
{
    QFETCH(int, offset);
    QFETCH(int, dy);
    QFETCH(int, maximum);
    QFETCH(int, result);
    QCOMPARE(SampleWindow::DragVertical(offset, dy, maximum), result);
}

void tst_SampleWindow::scrollbar_data()
{
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("sliderMaximum");
    QTest::addColumn<int>("sliderValue");
    QTest::newRow("2^30-1 unchanged") << quint64(1073741823) << quint64(123456789) << 1073741823 << 123456789;
    QTest::newRow("2^30") << quint64(1073741824) << quint64(0) << 1073741823 << 0;
    // The slider ends at 2^30 - 1, so larger ranges are scaled down. Half of 2^40 lands on
    // 536870911.5, which is cut to 536870911.
    QTest::newRow("2^40") << (quint64(1) << 40) << (quint64(1) << 39) << 1073741823 << 536870911;
}

void tst_SampleWindow::scrollbar()
{
    QFETCH(quint64, maximum);
    QFETCH(quint64, value);
    QFETCH(int, sliderMaximum);
    QFETCH(int, sliderValue);
    Scrollbar64 bar(Qt::Horizontal);
    bar.SetRange(0, maximum);
    bar.SetValue64(value);
    QCOMPARE(bar.maximum(), sliderMaximum);
    QCOMPARE(bar.value(), sliderValue);
    // One slider step covers 1 / Factor() values, about 1024 for the 2^40 range, so reading back
    // may be off by that much. The difference is taken in double because unsigned subtraction
    // could wrap.
    const double tolerance = 1.0 / bar.Factor() + 1;
    QVERIFY(qAbs(static_cast<double>(bar.Value64()) - static_cast<double>(value)) <= tolerance);
}

void tst_SampleWindow::scrollbarEndsExact()
{
    Scrollbar64 bar(Qt::Horizontal);
    const quint64 max = (quint64(1) << 40) + 12345;
    bar.SetRange(500, max);
    bar.SetSingleStep(100); // below 1 / factor: no slider step
    QCOMPARE(bar.singleStep(), 0);
    // Both ends must come back exactly, without the tolerance allowed in between; otherwise the
    // first or last position could not be reached by dragging the slider.
    bar.setValue(bar.maximum());
    QCOMPARE(bar.Value64(), max);
    bar.setValue(bar.minimum());
    QCOMPARE(bar.Value64(), quint64(500));
}

QTEST_MAIN(tst_SampleWindow)
#include "tst_SampleWindow.moc"
