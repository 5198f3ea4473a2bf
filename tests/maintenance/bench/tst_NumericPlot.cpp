// The throughput plot: its scale follows the last minute's values, points are computed without
// overflow, and the grabbed drawing puts the curves where the values say.

#include "maintenance/bench/NumericPlot.h"

#include <QImage>
#include <QtTest>

namespace {

// Rows (top to bottom) in which a column holds a pixel of the colour family: mostly green for the
// sent curve, mostly blue for the received one.
QList<int> CurveRows(const QImage &image, int x, bool green)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        const int main = green ? c.green() : c.blue();
        const int others = green ? qMax(c.red(), c.blue()) : qMax(c.red(), c.green());
        if (main >= 80 && main - others >= 60)
            rows << y;
    }
    return rows;
}

QImage Grab(NumericPlot &plot, const QString &name)
{
    const QImage image = plot.grab().toImage();
    image.save(QDir::temp().filePath(name));
    return image;
}

} // namespace

class NumericPlotTest : public QObject
{
    Q_OBJECT

private slots:
    void pointHeights_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<quint64>("scale");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("height");
        QTest::newRow("half of 101 pixels") << 50u << quint64(100) << 101 << 50;
        QTest::newRow("top") << 100u << quint64(100) << 101 << 101;
        QTest::newRow("scale 0 lies on the axis") << 7u << quint64(0) << 101 << 0;
        QTest::newRow("4e9 times the height needs 64 bits") << 4000000000u << quint64(4000000000) << 500 << 500;
        QTest::newRow("largest value") << 0xFFFFFFFFu << quint64(4294967300) << 1000 << 999;
    }

    void pointHeights()
    {
        QFETCH(quint32, value);
        QFETCH(quint64, scale);
        QFETCH(int, area);
        QFETCH(int, height);
        QCOMPARE(NumericPlot::PointHeight(value, scale, area), height);
    }

    // The scale is the last minute's largest value rounded up to 50, recomputed on every step.
    void scaleFollowsTheValues()
    {
        NumericPlot plot;
        QCOMPARE(plot.Scale(), quint64(0));
        plot.SetThroughput(120, 30);
        plot.SetThroughput(101, 30); // only the last pair before a step counts
        plot.Timeout();
        QCOMPARE(plot.Scale(), quint64(150));
        plot.SetThroughput(0xFFFFFFFFu, 0);
        plot.Timeout();
        QCOMPARE(plot.Scale(), quint64(4294967300));
        plot.SetThroughput(0, 0);
        for (int i = 0; i < NumericPlot::HistorySize - 1; ++i)
            plot.Timeout();
        QCOMPARE(plot.Scale(), quint64(4294967300)); // the large value is the oldest entry now
        plot.Timeout();
        QCOMPARE(plot.Scale(), quint64(0));
        plot.SetThroughput(80, 0);
        plot.Timeout();
        plot.Clear();
        QCOMPARE(plot.Scale(), quint64(0));
    }

    void drawing()
    {
        NumericPlot plot;
        plot.resize(420, 260);
        const QImage empty = Grab(plot, "veldrix_plot_empty.png");
        // Both curves lie on the time axis, the frame's bottom line: the lowest dark row of a
        // column clear of labels and grid lines.
        int axis = -1;
        for (int y = 0; y < empty.height(); ++y)
            if (empty.pixelColor(280, y).lightness() < 160)
                axis = y;
        QVERIFY(axis > empty.height() / 2);
        QVERIFY(CurveRows(empty, 280, true).isEmpty() || CurveRows(empty, 280, true).first() >= axis - 1);
        QVERIFY(CurveRows(empty, 280, false).isEmpty() || CurveRows(empty, 280, false).first() >= axis - 1);

        // 4e9 sent (the top of the scale) and 2e9 received (half of it).
        plot.SetThroughput(4000000000u, 2000000000u);
        for (int i = 0; i < 300; ++i)
            plot.Timeout();
        QCOMPARE(plot.Scale(), quint64(4000000000));
        const QImage full = Grab(plot, "veldrix_plot_4e9.png");
        const QList<int> green = CurveRows(full, 380, true);
        const QList<int> blue = CurveRows(full, 380, false);
        QVERIFY(!green.isEmpty() && !blue.isEmpty());
        const int top = axis - green.first();
        const int half = axis - blue.first();
        QVERIFY2(top > 100, qPrintable(QString::number(top)));
        QVERIFY2(qAbs(half - top / 2) <= 2, qPrintable(QString("%1 %2").arg(half).arg(top)));
        // The older half of the minute still lies on the axis.
        QVERIFY(CurveRows(full, 100, true).isEmpty() || CurveRows(full, 100, true).first() >= axis - 1);
    }
};

QTEST_MAIN(NumericPlotTest)
#include "tst_NumericPlot.moc"
