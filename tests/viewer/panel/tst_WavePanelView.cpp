#include "viewer/panel/WavePanel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalValue.h"
#include "support/PixelBlend.h"
#include "support/ViewerTestDb.h"
#include "support/Waits.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkerPointer.h"
#include "viewer/panel/markers/WaveCaptures.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/widgets/Splitter.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"
#include "viewer/views/timescale/WaveCapturesRuler.h"
#include "viewer/views/timescale/WaveTimeScale.h"
#include "viewer/views/timescale/WaveTimeScaleRuler.h"

namespace {
// The panel on the test capture (2 x 1000 samples, trigger 100) with a 398-pixel sample area.
struct ViewFixture {
    static constexpr int AreaWidth = 398;
    const int areaWidth;
    QTemporaryDir dir;
    QString sdf;
    // The actions the panel sends to the window's queue (resizes, scrolls), owned as the queue would
    // (declared before the panel, so they outlive it).
    std::mutex actionsMutex;
    std::vector<std::unique_ptr<UserAction>> actions;
    WavePanel panel;
    std::atomic<int> openUnlocks{0};

    explicit ViewFixture(int width = AreaWidth) : areaWidth(width)
    {
        sdf = dir.filePath(QStringLiteral("capture.sdf"));
        ViewerTestDb::Write(sdf);
        QObject::connect(&panel, &WavePanel::UiSetLock, &panel, [this](UiFeatures feature, bool lock) {
            if (feature == UiFeature::OpenDatabase && !lock)
                ++openUnlocks;
        }, Qt::DirectConnection);
        QObject::connect(&panel, &WavePanel::UserActionEvent, &panel, [this](UserAction *action) {
            std::lock_guard<std::mutex> lock(actionsMutex);
            actions.emplace_back(action);
        }, Qt::DirectConnection);
        panel.CreateViews();
        Splitter *splitter = panel.GetSplitter();
        panel.resize(100 + 50 + areaWidth + WaveView::ScrollBarSize + 2 * splitter->handleWidth(), 360);
        panel.show();
        splitter->setSizes({100, 50, areaWidth + WaveView::ScrollBarSize});
        QCoreApplication::processEvents();
        // Whatever the style's handles take: widen the panel until the sample area has its width.
        const int missing = areaWidth - View()->SampleArea()->width();
        panel.resize(panel.width() + missing, panel.height());
        splitter->setSizes({100, 50, View()->width() + missing});
        QCoreApplication::processEvents();
    }
    ~ViewFixture() { panel.Stop(); }

    void Open()
    {
        QCOMPARE(panel.OpenFile(sdf), 0);
        QTRY_COMPARE_WITH_TIMEOUT(openUnlocks.load(), 1, Waits::ReplyMs);
        Settle();
    }
    void Settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!panel.GetRefresh()->IsBusy(), Waits::ReplyMs);
        QCoreApplication::processEvents();
    }
    void Show(quint64 first, quint64 last)
    {
        const bool recompute = true;
        panel.SetRange(&first, &last, &recompute);
        Settle();
    }
    WaveView *View() { return panel.GetWaveView(); }
    QImage Area() { return View()->SampleArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage Whole() { return View()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // y of the sample area inside the view.
    int AreaTop() { return View()->SampleArea()->mapTo(View(), QPoint(0, 0)).y(); }
    WaveCfg *Row(int i) { return qobject_cast<WaveCfg *>(panel.GetWavesCfg()->Children().at(i)); }
    QRgb WaveColour(int i)
    {
        return TolvexPersistentSettings::Instance()->WaveColorForPreset(Row(i)->GetWaveColor()).rgb();
    }
};

int Top() { return int(TolvexPersistentSettings::Instance()->WaveSpacingTop()); }
int Bottom() { return int(TolvexPersistentSettings::Instance()->WaveSpacingBottom()); }
QRgb Background() { return TolvexPersistentSettings::Instance()->BackgroundColor().rgb(); }

QList<int> Columns(const QImage &image, int y, QRgb colour)
{
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour)
            xs << x;
    return xs;
}

QRgb Blend(QRgb under, const QColor &over) { return PixelBlend(QColor(under), over); }

// Pixels of one colour inside a rectangle of the image.
int Count(const QImage &image, const QRect &rect, QRgb colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// The columns a vertical line at x covers when drawn with a pen of that width (the painters'
// own rasterisation, without antialiasing).
QList<int> LineColumns(int x, int penWidth)
{
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::white, penWidth));
        painter.drawLine(20, 2, 20, 7);
    }
    QList<int> xs;
    for (int c : Columns(image, 4, qRgb(255, 255, 255)))
        xs << c - 20 + x;
    return xs;
}

QList<int> Sorted(QList<int> xs)
{
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

// Whether a column within reach of x holds the colour at y.
bool Near(const QImage &image, int x, int y, QRgb colour, int reach = 1)
{
    for (int dx = -reach; dx <= reach; ++dx)
        if (x + dx >= 0 && x + dx < image.width() && image.pixel(x + dx, y) == colour)
            return true;
    return false;
}
} // namespace

// The panel's whole road: a capture opened through the panel, drawn by its views with the
// markers and trigger overlays over them, scrolled through the action path.
class tst_WavePanelView : public QObject
{
    Q_OBJECT

private slots:
    void openedCaptureIsDrawn()
    {
        ViewFixture f;
        QCOMPARE(f.View()->SampleArea()->width(), ViewFixture::AreaWidth);
        f.Open();
        QImage whole = f.Whole();
        whole.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_open.png"));
        f.panel.grab().save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_panel.png"));
        const int areaTop = f.AreaTop();
        const int rowsEnd = areaTop + 4 * 18;

        // Red dotted trigger lines at samples 100 and 1100 below the rows, the band over capture 1.
        const double pps = double(ViewFixture::AreaWidth) / 1999.0;
        const QRgb red = QColor(Qt::red).rgb();
        for (quint64 trigger : {100, 1100}) {
            const int x = int(trigger * pps);
            int dots = 0;
            for (int y = rowsEnd + 2; y < rowsEnd + 60; ++y)
                dots += whole.pixel(x, y) == red ? 1 : 0;
            QVERIFY2(dots > 5 && dots < 55, qPrintable(QString::number(trigger)));
        }
        const int y = rowsEnd + 30;
        QCOMPARE(whole.pixel(int(500 * pps), y), Background());
        QCOMPARE(whole.pixel(int(1500 * pps), y), Blend(Background(), QColor(255, 255, 255, 25)));

        // One marker in the middle, current: a 2-px yellow line over the samples.
        WaveMarker *marker = f.panel.GetMarkers()->CurrentMarker();
        QVERIFY(marker != nullptr);
        QCOMPARE(marker->Sample(), quint64(999));
        const QRgb yellow = WaveMarkerPointer::MarkerColor(true, false).rgb();
        const QList<int> line = Columns(whole, rowsEnd + 10, yellow);
        QCOMPARE(line.size(), 2);
        QCOMPARE(line.at(1), line.at(0) + 1);

        // The first rows: clk drawn in its colour, the time scale and the marker row below.
        const QImage area = f.Area();
        QVERIFY(!Columns(area, Top(), f.WaveColour(0)).isEmpty());
        QVERIFY(!Columns(area, 18 - 1 - Bottom(), f.WaveColour(0)).isEmpty());
    }

    // The rows of the opened capture: clk's levels and full edges, cnt's and k's cells with their
    // texts, tri drawn as an analog curve.
    void rowsOfTheCapture()
    {
        ViewFixture f;
        f.Open();
        const int h = 18;
        const int top = Top();
        const int bottom = h - 1 - Bottom();
        const int w = ViewFixture::AreaWidth;
        const QRgb white = qRgb(255, 255, 255);
        auto row = [&](const QImage &area, int i) { return area.copy(0, i * h, w, h); };

        // 0..199: 2 px per sample. clk low, then flipping at 10, 20 ... with full-height edges.
        f.Show(0, 199);
        const double pps200 = double(w) / 199.0;
        QImage area = f.Area();
        area.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_rows.png"));
        const QImage clk = row(area, 0);
        const QRgb clkColour = f.WaveColour(0);
        for (int s = 10; s < 200; s += 10)
            for (int y = top; y <= bottom; ++y)
                QVERIFY2(clk.pixel(int(s * pps200), y) == clkColour, qPrintable(QStringLiteral("edge %1 y %2").arg(s).arg(y)));
        QVERIFY(clk.pixel(0, (top + bottom) / 2) != clkColour);

        // k holds 0xABC throughout: one hexagon over the row, bevelled at its left end, in k's
        // colour, with the white text inside.
        const QImage k = row(area, 2);
        const QRgb kColour = f.WaveColour(2);
        const int mid = top + (h - top - Bottom()) / 2;
        QCOMPARE(k.pixel(0, mid), kColour);
        QVERIFY(k.pixel(0, top) != kColour);
        QCOMPARE(k.pixel(2, top), kColour);
        QCOMPARE(k.pixel(2, bottom), kColour);
        QCOMPARE(k.pixel(w / 2, top), kColour);
        QCOMPARE(k.pixel(w / 2, bottom), kColour);
        QVERIFY(Count(k, QRect(0, top + 1, w, bottom - top - 1), white) > 10);

        // cnt changes every sample: 2-px cells carry no text (nor do 7-px ones); 20-px cells do.
        QCOMPARE(Count(row(area, 1), QRect(0, 0, w, h), white), 0);
        f.Show(0, 57);
        QCOMPARE(Count(row(f.Area(), 1), QRect(0, 0, w, h), white), 0);
        f.Show(0, 19);
        const QImage wide = f.Area();
        QVERIFY(Count(row(wide, 1), QRect(0, 0, w, h), white) > 20);
        // Equal values draw identical pixels: cnt and k hold the same values from 256 on as from 0.
        f.Show(256, 275);
        const QImage shifted = f.Area();
        QCOMPARE(row(shifted, 1), row(wide, 1));
        QCOMPARE(row(shifted, 2), row(wide, 2));

        // tri as an analog curve over 0..255: on the baseline at its troughs (0, 510, 1020 ...),
        // at the top at its peaks (255, 765 ...).
        {
            std::lock_guard<std::recursive_mutex> lock(f.panel.GetRefresh()->RefreshMutex());
            WaveCfg *tri = f.Row(3);
            tri->SetAnalog(true);
            tri->GetAnalogCfg()->SetRangeAutomatic(false);
            tri->GetAnalogCfg()->SetRangeMinimum(0);
            tri->GetAnalogCfg()->SetRangeMaximum(255);
            tri->SetRedraw(true);
        }
        f.panel.Refresh(WavePanel::FormatChanged);
        f.Settle();
        f.Show(0, 1999);
        const QImage curve = row(f.Area(), 3);
        curve.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_tri.png"));
        const QRgb triColour = f.WaveColour(3);
        const int baseline = h - 1 - top;
        const int peak = Bottom();
        const double pps = double(w) / 1999.0;
        for (quint64 s : {510, 1020, 1530})
            QVERIFY2(Near(curve, int(s * pps), baseline, triColour), qPrintable(QString::number(s)));
        for (quint64 s : {255, 765, 1275, 1785}) {
            QVERIFY2(Near(curve, int(s * pps), peak, triColour), qPrintable(QString::number(s)));
            QVERIFY2(!Near(curve, int(s * pps), baseline, triColour, 3), qPrintable(QString::number(s)));
        }
    }

    // 199 samples over 398 pixels: clk's full edges every 20 px; a 5-sample scroll moves each by 10.
    void scrollMovesEdges()
    {
        ViewFixture f;
        f.Open();
        f.Show(0, 199);
        QCOMPARE(f.View()->FirstVisibleSample(), quint64(0));
        const int high = Top();
        const int low = 18 - 1 - Bottom();
        const QRgb green = f.WaveColour(0);
        QImage before = f.Area();
        before.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_clk.png"));
        for (int period = 0; period < 9; ++period) {
            const int x = period * 20 + 10;
            const bool isHigh = period % 2 == 1;
            QCOMPARE(before.pixel(x, isHigh ? high : low), green);
            QVERIFY(before.pixel(x, isHigh ? low : high) != green);
        }
        const QList<int> edges = Columns(before, (high + low) / 2, green);
        QVERIFY(edges.size() >= 15);
        f.Show(5, 204);
        const QList<int> after = Columns(f.Area(), (high + low) / 2, green);
        int matched = 0;
        for (int x : edges) {
            if (x - 10 < 0)
                continue;
            QVERIFY2(after.contains(x - 10), qPrintable(QString::number(x)));
            ++matched;
        }
        QVERIFY(matched >= 10);
    }

    // One column per sample, for several sample area widths and windows (whole and fractional
    // pixels per sample, zoomed to 8 samples): clk's edges, cnt's cell borders, the time scale's
    // ticks, the trigger flag and a marker all stand in the column of their sample,
    // (s - first) x width / (last - first) truncated; the sample under the marker's column is the
    // marker's, whose value the value column shows.
    void oneColumnPerSample_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<quint64>("first");
        QTest::addColumn<quint64>("last");
        QTest::newRow("398 px, 0..100") << 398 << quint64(0) << quint64(100);
        QTest::newRow("808 px, 0..100") << 808 << quint64(0) << quint64(100);
        QTest::newRow("398 px, 8 samples") << 398 << quint64(40) << quint64(48);
        QTest::newRow("808 px, 8 samples") << 808 << quint64(96) << quint64(104);
        QTest::newRow("611 px, 0..999") << 611 << quint64(0) << quint64(999);
        QTest::newRow("777 px, 13..140") << 777 << quint64(13) << quint64(140);
    }

    void oneColumnPerSample()
    {
        QFETCH(int, width);
        QFETCH(quint64, first);
        QFETCH(quint64, last);
        ViewFixture f(width);
        QCOMPARE(f.View()->SampleArea()->width(), width);
        f.Open();
        f.Show(first, last);
        const double scale = double(width) / double(last - first);
        const auto column = [&](quint64 s) { return int(double(s - first) * scale); };
        const int h = 18;
        const int top = Top();
        const int bottom = h - 1 - Bottom();
        const QImage area = f.Area();

        // clk: a full-height edge at every change in the window (10, 20 ...), nowhere else.
        QList<int> edges;
        for (int x = 0; x < width; ++x) {
            bool full = true;
            for (int y = top; y <= bottom && full; ++y)
                full = area.pixel(x, y) == f.WaveColour(0);
            if (full)
                edges << x;
        }
        QList<int> changes;
        for (quint64 s = (first / 10 + 1) * 10; s <= last && column(s) < width; s += 10)
            changes << column(s);
        QCOMPARE(edges, changes);

        // cnt changes at every sample: where cells are wide enough to tell apart, the hexagons' tips
        // on the row's middle line are the cells' borders.
        if (scale >= 3) {
            const int mid = h + top + (h - top - Bottom()) / 2;
            QList<int> borders{0};
            for (quint64 s = first + 1; s <= last && column(s) < width; ++s)
                borders << column(s);
            QCOMPARE(Columns(area, mid, f.WaveColour(1)), borders);
        }

        // The time scale's major ticks (2 px wide, the only marks on their 5th line) at the columns
        // of their labels.
        WaveTimeScaleRuler *ruler = f.panel.GetTimeScale()->GetRuler();
        const QList<quint64> labels = ruler->Labels();
        QVERIFY(labels.size() >= 2);
        const QRgb tickColour = TolvexPersistentSettings::Instance()->ForegroundColorForPreset(QColor(Qt::lightGray)).rgb();
        QList<int> ticks;
        for (quint64 s : labels) {
            for (int x : LineColumns(column(s), 2))
                if (x >= 0 && x < width)
                    ticks << x;
        }
        QCOMPARE(Columns(ruler->Image(), 5, tickColour), Sorted(ticks));

        // The captures ruler's trigger flags (samples 100 and 1100) point at their columns.
        WaveCapturesRuler *captures = f.panel.GetCaptures()->Ruler();
        for (quint64 trigger : {100, 1100}) {
            if (trigger <= first || trigger >= last)
                continue;
            const QImage strip = captures->Image();
            const QList<int> flag = Columns(strip, strip.height() - 3, QColor(Qt::red).rgb());
            QVERIFY(!flag.isEmpty());
            QCOMPARE((flag.first() + flag.last()) / 2, column(trigger));
        }

        // A marker moved to a labelled sample: its 2-px line over the rows is the tick's, and the
        // sample under its column is its own, whose value the value column shows.
        const quint64 s = labels.at(labels.size() / 2);
        WaveMarkers *markers = f.panel.GetMarkers();
        markers->MoveCurrentMarkerToSample(s);
        f.panel.Refresh(WavePanel::MarkersChanged);
        f.Settle();
        WaveMarker *marker = markers->CurrentMarker();
        QCOMPARE(marker->Pointer()->SampleX(), column(s));
        const QImage whole = f.Whole();
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^0-9a-z]+")), QStringLiteral("_"));
        f.panel.grab().save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelView_columns_%1.png").arg(name));
        const QRgb yellow = WaveMarkerPointer::MarkerColor(true, false).rgb();
        QCOMPARE(Columns(whole, f.AreaTop() + 4 * h + 10, yellow), LineColumns(column(s), 2));
        QCOMPARE(f.View()->PixelToSample(column(s)), s);
        SdfIntf db;
        QCOMPARE(db.Open(new SdfFileLocal(f.sdf)), 0);
        db.Lock(false);
        db.SelectSignal(ViewerTestDb::Cnt);
        const QString cnt = db.GetValue(s)->GetText(0, quint32(f.Row(1)->GetRadix()));
        db.Unlock();
        QCOMPARE(f.Row(1)->GetValueCurrent(), cnt);
    }

    // A selected row is tinted; the others keep the background.
    void valuesAtTheMarker()
    {
        // The value column's texts are read side by side through the sample view's readers: each
        // row shows its own signal's value at the marker, with one reading thread or several.
        for (int workers : {1, 3}) {
            ViewFixture f;
            f.View()->SetPaintWorkers(workers);
            f.Open();
            quint64 sample = 0;
            QVERIFY(f.panel.GetMarkers()->CurrentSample(&sample));
            SdfIntf db;
            QCOMPARE(db.Open(new SdfFileLocal(f.sdf)), 0);
            const int rows = f.panel.GetWavesCfg()->Children().size();
            QCOMPARE(rows, 4);
            QStringList texts;
            for (int i = 0; i < rows; ++i) {
                WaveCfg *row = f.Row(i);
                db.Lock(false);
                db.SelectSignal(row->GetSignalId());
                SignalValue *value = db.GetValue(sample);
                const int radix = row->GetRadix();
                const QString expected =
                    value != nullptr ? value->GetText(0, quint32(radix >= 1 && radix <= 5 ? radix : 0)) : QString();
                db.Unlock();
                QVERIFY(!expected.isEmpty());
                QCOMPARE(row->GetValueCurrent(), expected);
                texts << expected;
            }
            // clk, cnt, k and tri differ there: a row showing another row's value would be seen.
            QCOMPARE(texts.removeDuplicates(), 0);
        }
    }

    void selectedRowTinted()
    {
        ViewFixture f;
        f.Open();
        f.Row(1)->SetSelected(true);
        f.panel.Refresh(WavePanel::SelectionChanged);
        f.Settle();
        const QImage area = f.Area();
        const QRgb tint = Blend(Background(), QColor(61, 96, 89, 192));
        QVERIFY(!Columns(area, 18 + 1, tint).isEmpty() || !Columns(area, 18 + Top() + 1, tint).isEmpty());
        QVERIFY(Columns(area, 1, tint).isEmpty());
    }

    // Close and deletion while passes run end cleanly (sanitizer builds run this too).
    void closeAndDeleteDuringPasses()
    {
        auto f = std::make_unique<ViewFixture>();
        f->Open();
        for (int i = 0; i < 10; ++i) {
            f->panel.Refresh(WavePanel::Loaded);
            f->panel.Refresh(WavePanel::RangeChanged);
        }
        QCOMPARE(f->panel.CloseDatabase(true), 0);
        for (int i = 0; i < 5; ++i)
            f->panel.Refresh(WavePanel::RangeChanged);
        f.reset();
    }
};

QTEST_MAIN(tst_WavePanelView)
#include "tst_WavePanelView.moc"
