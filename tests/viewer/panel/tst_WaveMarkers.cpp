#include "viewer/panel/markers/WaveMarkers.h"

#include <QtTest>

#include "foundation/messages/VelMsgBox.h"
#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkerPointer.h"

namespace {
// 1000 pixels over samples 0..1000: one sample per pixel.
struct MarkerFixture {
    WaveMarkers markers;
    int cursorX = 0;
    MarkerFixture()
    {
        markers.resize(1000, 200);
        markers.SetAreaRect(QRect(0, 0, 1000, 100));
        markers.ActionSetRange(0, 1000);
        markers.SetCursorXSource([this] { return cursorX; });
    }
    WaveMarker *At(quint64 sample)
    {
        WaveMarker *marker = markers.NewMarker(false);
        marker->MarkerMoveSample(sample);
        return marker;
    }
};
} // namespace

class tst_WaveMarkers : public QObject
{
    Q_OBJECT

private slots:
    void newMarkersAndLimits()
    {
        MarkerFixture f;
        f.markers.ActionSetRange(100, 301);
        WaveMarker *middle = f.markers.NewMarker(false);
        QCOMPARE(middle->Sample(), quint64(200));
        f.markers.ActionSetRange(0, 1000);
        f.cursorX = 321;
        WaveMarker *atCursor = f.markers.NewMarker(true);
        QCOMPARE(atCursor->Sample(), quint64(321));
        QCOMPARE(atCursor->Pointer()->SampleX(), 321);
        QCOMPARE(f.markers.CurrentMarker(), atCursor);

        QStringList texts;
        const VelMsgBox::Presenter before =
            VelMsgBox::SetPresenter([&](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
                texts << title + QLatin1Char('|') + text;
                return QMessageBox::Ok;
            });
        while (f.markers.Count() < WaveMarkers::MaxMarkers)
            QVERIFY(f.markers.NewMarker(false) != nullptr);
        QCOMPARE(f.markers.NewMarker(false), static_cast<WaveMarker *>(nullptr));
        VelMsgBox::SetPresenter(before);
        QCOMPARE(f.markers.Count(), 16);
        QCOMPARE(texts, QStringList{"Marker Error|The maximum number of 16 markers has been reached."});

        // Removing the current one makes the first current; the last one is never removed.
        f.markers.SetCurrentMarker(atCursor);
        f.markers.DeleteCurrentMarker();
        QCOMPARE(f.markers.CurrentMarker(), middle);
        f.markers.DeleteAllMarkers();
        QCOMPARE(f.markers.Count(), 0);
        f.markers.NewMarker(false);
        f.markers.DeleteCurrentMarker();
        QCOMPARE(f.markers.Count(), 1);
    }

    void nearestPreviousNext()
    {
        MarkerFixture f;
        WaveMarker *a = f.At(100);
        WaveMarker *b = f.At(300);
        WaveMarker *c = f.At(500);
        // Equal distances: the one made first.
        QCOMPARE(f.markers.NearestMarker(200), a);
        QCOMPARE(f.markers.CurrentMarker(), a);
        f.markers.SetCurrentMarker(b);
        QCOMPARE(f.markers.PreviousMarker(), a);
        QCOMPARE(f.markers.NextMarker(), c);
        f.markers.SetCurrentMarker(a);
        QCOMPARE(f.markers.PreviousMarker(), static_cast<WaveMarker *>(nullptr));
        // A click moves the nearest marker to the pixel.
        f.markers.MoveNearestMarkerTo(480);
        QCOMPARE(c->Sample(), quint64(480));
        QCOMPARE(f.markers.CurrentMarker(), c);
    }

    // 1000 samples over 300 pixels (3.33 samples a pixel): a pixel stands for the sample nearest
    // to it, for the zoom band's ends and for a click, which picks the marker nearest to that
    // sample and moves it there.
    void pixelToNearestSample_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<quint64>("sample");
        QTest::newRow("left of the area") << -3 << quint64(0);
        QTest::newRow("first pixel") << 0 << quint64(0);
        QTest::newRow("3.33: down") << 1 << quint64(3);
        QTest::newRow("6.66: up") << 2 << quint64(7);
        QTest::newRow("9.99: up") << 3 << quint64(10);
        QTest::newRow("a whole sample") << 100 << quint64(333);
        QTest::newRow("995.67: up") << 299 << quint64(996);
        QTest::newRow("right edge") << 300 << quint64(999);
        QTest::newRow("right of the area") << 340 << quint64(999);
    }
    void pixelToNearestSample()
    {
        QFETCH(int, x);
        QFETCH(quint64, sample);
        WaveMarkers markers;
        markers.resize(300, 200);
        markers.SetAreaRect(QRect(0, 0, 300, 100));
        markers.ActionSetRange(0, 999);
        QCOMPARE(markers.SampleAtX(x), sample);
        if (x < 0 || x > 300 || sample < 2)
            return;
        // Markers 2 before and 1 after the sample: the later one is nearer (the earlier one only
        // to the sample before, had the pixel been taken for that).
        WaveMarker *before = markers.NewMarker(false);
        before->MarkerMoveSample(sample - 2);
        WaveMarker *after = markers.NewMarker(false);
        after->MarkerMoveSample(sample + 1);
        markers.MoveNearestMarkerTo(x);
        QCOMPARE(markers.CurrentMarker(), after);
        QCOMPARE(after->Sample(), sample);
        QCOMPARE(before->Sample(), sample - 2);
    }

    void lockedMarkers()
    {
        MarkerFixture f;
        WaveMarker *m = f.At(100);
        f.markers.ToggleCurrentLock();
        f.markers.MoveCurrentMarkerToPos(600);
        QCOMPARE(m->Sample(), quint64(100));
        f.markers.MoveCurrentMarkerToSample(700);
        QCOMPARE(m->Sample(), quint64(700));
        f.markers.SnapCurrentMarker(698, ~quint64(0));
        QCOMPARE(m->Sample(), quint64(700));
    }

    void snap_data()
    {
        QTest::addColumn<quint64>("previous");
        QTest::addColumn<quint64>("next");
        QTest::addColumn<quint64>("expected");
        const quint64 none = ~quint64(0);
        QTest::newRow("4 and 8 px") << quint64(496) << quint64(508) << quint64(496);
        QTest::newRow("10 px snaps") << quint64(490) << none << quint64(490);
        QTest::newRow("11 px does not") << quint64(489) << quint64(511) << quint64(500);
        QTest::newRow("equal picks next") << quint64(497) << quint64(503) << quint64(503);
        QTest::newRow("none") << none << none << quint64(500);
    }
    void snap()
    {
        QFETCH(quint64, previous);
        QFETCH(quint64, next);
        QFETCH(quint64, expected);
        MarkerFixture f;
        WaveMarker *m = f.At(500);
        f.cursorX = 500;
        f.markers.SnapCurrentMarker(previous, next);
        QCOMPARE(m->Sample(), expected);
    }

    // Every row knows the markers below it; a marker left of the window has no pixel, and the
    // distance box of the row above it starts at the left edge.
    void rowsAndOverlay()
    {
        MarkerFixture f;
        WaveMarker *m1 = f.At(200);
        WaveMarker *m2 = f.At(400);
        WaveMarker *m3 = f.At(50);
        f.markers.ActionSetRange(100, 1100);
        f.markers.SetCurrentMarker(m2);
        QCOMPARE(m3->Pointer()->SampleX(), -1);
        QCOMPARE(m1->Pointer()->SampleX(), 100);
        QImage image(1000, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        f.markers.render(&image);
        // The overlay drew each visible marker's line and handed the rows their lists.
        QImage row(1000, 20, QImage::Format_RGB32);
        row.fill(Qt::black);
        m1->Pointer()->resize(1000, 20);
        m1->Pointer()->render(&row);
        const QColor later = WaveMarkerPointer::MarkerColor(true, false);
        QCOMPARE(QColor(row.pixel(300, 10)), later);   // m2's line in m1's row
        QCOMPARE(QColor(image.pixel(300, 5)), later);  // and over the samples
        // The first row's line ends at the top of the rows (here 0: the rows are in no view).
        QCOMPARE(QColor(image.pixel(100, 0)), WaveMarkerPointer::MarkerColor(false, false));
        QCOMPARE(QColor(image.pixel(101, 5)), QColor(Qt::black));
        // m2's row: the left box reaches to the left edge because m3 lies left of the window.
        QImage row2(1000, 20, QImage::Format_RGB32);
        row2.fill(Qt::black);
        m2->Pointer()->resize(1000, 20);
        m2->Pointer()->render(&row2);
        QCOMPARE(QColor(row2.pixel(0, 9)), QColor(Qt::lightGray));
        // m3's row has no later markers and no label box of its own.
        QImage row3(1000, 20, QImage::Format_RGB32);
        row3.fill(Qt::black);
        m3->Pointer()->resize(1000, 20);
        m3->Pointer()->render(&row3);
        QVERIFY(m3->Pointer()->LabelBox().isNull());
    }
};

QTEST_MAIN(tst_WaveMarkers)
#include "tst_WaveMarkers.moc"
