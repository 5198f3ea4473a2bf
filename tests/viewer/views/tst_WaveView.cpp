#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/widgets/Scrollbar64.h"
#include "viewer/views/input/UserActionScrollVertical.h"
#include "viewer/views/input/UserActionZoom.h"
#include "viewer/views/waves/WaveObject.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"

#include "foundation/widgets/InputWheelGuard.h"
#include "sigdb/read/SdfFileLocal.h"
#include "support/PixelBlend.h"
#include "support/ViewerTestCfg.h"
#include "support/ViewerTestDb.h"
#include "support/WheelOver.h"

#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// A sample view over the test capture with its rows: clk, cnt, k, tri (analog, 60 px), a
// separator and a collapsed group. The view's actions are collected.
struct Fixture {
    Fixture(SdfIntf *sdf, int areaWidth, int areaHeight) : rows(sdf)
    {
        clk = rows.AddWave(ViewerTestDb::Clk, 1, QStringLiteral("top/clk"));
        cnt = rows.AddWave(ViewerTestDb::Cnt, 8, QStringLiteral("top/cnt"));
        k = rows.AddWave(ViewerTestDb::K, 12, QStringLiteral("top/k"), 30, 2);
        tri = rows.AddWave(ViewerTestDb::Tri, 8, QStringLiteral("top/tri"), 60, 3, true);
        separator = rows.AddSeparator(QStringLiteral("sep"));
        group = rows.AddGroup(QStringLiteral("grp"), false);
        rows.AddWave(ViewerTestDb::Clk, 1, QStringLiteral("hidden below the group"), 30, 2, false, group);
        rows.Update();
        view.reset(new WaveView(nullptr, &rows.cfg, nullptr, nullptr, nullptr));
        QObject::connect(view.get(), &WaveView::UserActionEvent, [this](UserAction *a) { actions.emplace_back(a); });
        view->resize(areaWidth + WaveView::ScrollBarSize, areaHeight + WaveView::ScrollBarSize);
        view->show();
        QCoreApplication::processEvents();
        actions.clear();
    }

    // The refresh steps that show the rows, as a pass runs them.
    void Show(quint64 first, quint64 last, bool force = false)
    {
        view->SetVisibleSamples(first, last, true);
        view->UpdateVerticalOffsets();
        view->UpdateVScrollbar();
        view->UpdateVisibleObjects();
        view->UpdateWaveMap();
        view->PaintWaves(force);
    }

    QImage Grab() { return view->SampleArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The last action, which must be of type T.
    template <class T>
    T *Last()
    {
        return actions.empty() ? nullptr : dynamic_cast<T *>(actions.back().get());
    }

    ViewerTestCfg rows;
    WaveCfg *clk, *cnt, *k, *tri;
    SeparatorCfg *separator;
    GroupCfg *group;
    std::unique_ptr<WaveView> view;
    std::vector<std::unique_ptr<UserAction>> actions;
};

QList<int> ColourColumns(const QImage &img, int y, QRgb colour, int from = 0, int to = -1)
{
    QList<int> xs;
    for (int x = from; x < (to < 0 ? img.width() : to); ++x)
        if (img.pixel(x, y) == colour)
            xs << x;
    return xs;
}
} // namespace

// The sample view: the scroll models and the window they give, panning, the rows of the vertical
// window, and the paint pass that draws them through the painting threads.
class tst_WaveView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void horizontalModel_data();
    void horizontalModel();
    void scrollBarAndStepsMoveWindow();
    void theWheelOverTheScrollBarsScrolls();
    void dragPansWindowAndRows_data();
    void dragPansWindowAndRows();
    void dragBelowOneSampleAccumulates();
    void shortContentResetsOffset();
    void scrollToSelection();
    void bisection_data();
    void bisection();
    void verticalWindowFollowsOffset();
    void paintShowsRows();
    void horizontalScrollMovesEdges();
    void objectsReusedAndCacheServesKnownWindow();
    void workersDrawLikeOne();
    void readersFollowTheFileOnDisk();
    void stepsFromRefreshThread();
    void zoomBand();
    void pixelToSample_data();
    void pixelToSample();

private:
    int Top() const { return int(TolvexPersistentSettings::Instance()->WaveSpacingTop()); }
    int Bottom() const { return int(TolvexPersistentSettings::Instance()->WaveSpacingBottom()); }
    QRgb Green() const { return TolvexPersistentSettings::Instance()->WaveColorForPreset(QColor(Qt::green)).rgb(); }
    QRgb Background() const { return TolvexPersistentSettings::Instance()->BackgroundColor().rgb(); }

    QTemporaryDir m_dir;
    SdfIntf m_sdf;
};

void tst_WaveView::initTestCase()
{
    const QString path = m_dir.filePath(QStringLiteral("view.sdf"));
    QVERIFY(ViewerTestDb::Write(path, 1000, 1));
    QCOMPARE(m_sdf.Open(new SdfFileLocal(path)), 0);
    QCOMPARE(m_sdf.GetNrOfSamples(), quint64(1000));
}

void tst_WaveView::horizontalModel_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<quint64>("minimum");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<quint64>("page");
    QTest::addColumn<quint64>("single");
    QTest::newRow("whole database") << quint64(0) << quint64(999) << quint64(0) << quint64(0) << quint64(0)
                                    << quint64(0) << quint64(0);
    QTest::newRow("100..199") << quint64(100) << quint64(199) << quint64(149) << quint64(50) << quint64(949)
                              << quint64(90) << quint64(10);
    QTest::newRow("one sample") << quint64(500) << quint64(500) << quint64(500) << quint64(0) << quint64(999)
                                << quint64(1) << quint64(1);
    QTest::newRow("at the end") << quint64(900) << quint64(999) << quint64(949) << quint64(50) << quint64(949)
                                << quint64(90) << quint64(10);
}

void tst_WaveView::horizontalModel()
{
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    Fixture f(&m_sdf, 400, 200);
    f.view->SetVisibleSamples(first, last, true);
    const SampleWindow::Horizontal m = f.view->HorizontalModel();
    QTEST(m.value, "value");
    QTEST(m.minimum, "minimum");
    QTEST(m.maximum, "maximum");
    QTEST(m.pageStep, "page");
    QTEST(m.singleStep, "single");
    // The bar shows the model and setting it emits nothing.
    Scrollbar64 *bar = f.view->HorizontalScrollBar();
    QCOMPARE(bar->Minimum64(), m.minimum);
    QCOMPARE(bar->Maximum64(), m.maximum);
    QCOMPARE(bar->Value64(), m.value);
    QVERIFY(f.actions.empty());
    // A scroll step moves a window narrower than the database only.
    f.view->ScrollHorizontally(false, 1);
    QCOMPARE(f.actions.empty(), m.maximum == 0);
    if (m.maximum == 0) {
        QCOMPARE(f.view->FirstVisibleSample(), first);
        QCOMPARE(f.view->LastVisibleSample(), last);
    }
}

void tst_WaveView::scrollBarAndStepsMoveWindow()
{
    Fixture f(&m_sdf, 400, 200);
    f.view->SetVisibleSamples(100, 199, true);
    // The bar moved to 500 gives 450..550 (an even window grows by one) and a zoom action that
    // leaves the bar alone.
    f.view->HorizontalScrollBar()->SetValue64(500);
    auto *zoom = f.Last<UserActionZoom>();
    QVERIFY(zoom);
    QCOMPARE(zoom->getSource(), 0x60000000);
    QCOMPARE(zoom->getType(), 133);
    QCOMPARE(zoom->GetFirstSample(), quint64(450));
    QCOMPARE(zoom->GetLastSample(), quint64(550));
    QVERIFY(!zoom->GetUpdateScrollbar());
    QCOMPARE(f.view->FirstVisibleSample(), quint64(450));
    QCOMPARE(f.view->LastVisibleSample(), quint64(550));

    // Two steps towards the end from 100..199 (centre 149, step 10): centre 169; one towards the
    // start from near the start stops at the minimum.
    f.view->SetVisibleSamples(100, 199, true);
    f.view->ScrollHorizontally(false, 2);
    zoom = f.Last<UserActionZoom>();
    QCOMPARE(zoom->GetFirstSample(), quint64(119));
    QCOMPARE(zoom->GetLastSample(), quint64(219));
    QVERIFY(zoom->GetUpdateScrollbar());
    QCOMPARE(f.view->HorizontalScrollBar()->Value64(), quint64(169));
    f.view->SetVisibleSamples(5, 104, true);
    f.view->ScrollHorizontally(true, 3);
    zoom = f.Last<UserActionZoom>();
    QCOMPARE(zoom->GetFirstSample(), quint64(0));
    QCOMPARE(zoom->GetLastSample(), quint64(100));
    // And towards the end it stops where the window touches the last sample.
    f.view->SetVisibleSamples(890, 989, true);
    f.view->ScrollHorizontally(false, 5);
    QCOMPARE(f.view->LastVisibleSample(), quint64(999));
}

void tst_WaveView::theWheelOverTheScrollBarsScrolls()
{
    // The program's guard keeps the wheel from drop-downs, spin boxes and sliders not in use; the
    // view's own scroll bars are no such inputs: the wheel over either moves the view.
    InputWheelGuard::Install();
    Fixture f(&m_sdf, 400, 75);
    f.Show(100, 199);
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    QCOMPARE(f.view->VerticalScrollBar()->value(), 0);
    f.actions.clear();
    QVERIFY(WheelOver::Turn(f.view->VerticalScrollBar(), -1));
    QVERIFY(f.view->VerticalScrollBar()->value() > 0);
    auto *scroll = f.Last<UserActionScrollVertical>();
    QVERIFY(scroll);
    QCOMPARE(scroll->GetOffset(), f.view->VerticalScrollBar()->value());
    const quint64 first = f.view->FirstVisibleSample();
    QVERIFY(WheelOver::Turn(f.view->HorizontalScrollBar(), -1));
    QVERIFY(f.view->FirstVisibleSample() > first);
}

void tst_WaveView::dragPansWindowAndRows_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("expected");
    // Rows of 190 px (+5) over a 75 px area: maximum 120.
    QTest::newRow("upwards past the maximum") << 100 << -50 << 120;
    QTest::newRow("downwards past the top") << 100 << 150 << 0;
    QTest::newRow("downwards a little") << 100 << 30 << 70;
    QTest::newRow("upwards a little") << 10 << -20 << 30;
}

void tst_WaveView::dragPansWindowAndRows()
{
    QFETCH(int, offset);
    QFETCH(int, dy);
    Fixture f(&m_sdf, 400, 75);
    f.Show(100, 199);
    QCOMPARE(f.view->VerticalModel().maximum, 120);
    f.view->SetVerticalOffset(offset);
    f.actions.clear();
    f.view->DragView(QPoint(0, dy));
    auto *scroll = f.Last<UserActionScrollVertical>();
    QVERIFY(scroll);
    QCOMPARE(scroll->getType(), 81);
    QTEST(scroll->GetOffset(), "expected");
    QTEST(f.view->GetVerticalOffset(), "expected");
    QTEST(f.view->VerticalScrollBar()->value(), "expected");
    QCOMPARE(f.view->FirstVisibleSample(), quint64(100)); // no horizontal move
}

void tst_WaveView::dragBelowOneSampleAccumulates()
{
    Fixture f(&m_sdf, 392, 200);
    f.Show(100, 198); // 4 px per sample, an odd window keeps its width
    QCOMPARE(f.view->PixelsPerSample(), 4.0);
    f.actions.clear();
    f.view->DragView(QPoint(3, 0));
    QVERIFY(f.Last<UserActionZoom>() == nullptr);
    QCOMPARE(f.view->FirstVisibleSample(), quint64(100));
    // 3 + 6 = 9 px: two samples earlier (dragging right shows earlier samples).
    f.view->DragView(QPoint(6, 0));
    auto *zoom = f.Last<UserActionZoom>();
    QVERIFY(zoom);
    QCOMPARE(zoom->GetFirstSample(), quint64(98));
    QCOMPARE(zoom->GetLastSample(), quint64(196));
    QVERIFY(zoom->GetUpdateScrollbar());
    // Leftwards by 8 px: two samples later; the accumulator started over.
    f.view->DragView(QPoint(-8, 0));
    QCOMPARE(f.Last<UserActionZoom>()->GetFirstSample(), quint64(100));
}

void tst_WaveView::shortContentResetsOffset()
{
    Fixture f(&m_sdf, 400, 400); // 200 px of rows (+5) fit
    f.view->SetVerticalOffset(30);
    f.view->UpdateVerticalOffsets();
    f.view->UpdateVScrollbar();
    QCOMPARE(f.view->GetVerticalOffset(), 0);
    QCOMPARE(f.view->VerticalModel().maximum, 0);
    auto *scroll = f.Last<UserActionScrollVertical>();
    QVERIFY(scroll);
    QCOMPARE(scroll->GetOffset(), 0);
    QCOMPARE(f.view->VerticalScrollBar()->maximum(), 0);
}

void tst_WaveView::scrollToSelection()
{
    Fixture f(&m_sdf, 400, 75); // rows at 0 clk, 30 cnt, 60 k, 90 tri, 150 separator; maximum 120
    f.Show(0, 199);
    // A selected row outside the vertical window comes into view: the offset is the height of
    // the rows above it, less one.
    f.tri->SetSelected(true);
    f.view->ScrollToSelection();
    QCOMPARE(f.view->GetVerticalOffset(), 89);
    QCOMPARE(f.Last<UserActionScrollVertical>()->GetOffset(), 89);
    // A selected row already in view keeps the offset (the action still reports it).
    f.Show(0, 199);
    f.actions.clear();
    f.view->ScrollToSelection();
    QCOMPARE(f.view->GetVerticalOffset(), 89);
    QCOMPARE(f.Last<UserActionScrollVertical>()->GetOffset(), 89);
    // Past the maximum: the maximum.
    f.tri->SetSelected(false);
    f.group->SetSelected(true);
    f.view->SetVerticalOffset(0);
    f.Show(0, 199);
    f.view->ScrollToSelection();
    QCOMPARE(f.view->GetVerticalOffset(), 120);
    // Top and bottom.
    f.view->ScrollToTop();
    QCOMPARE(f.Last<UserActionScrollVertical>()->GetOffset(), 0);
    f.view->ScrollToBottom();
    QCOMPARE(f.Last<UserActionScrollVertical>()->GetOffset(), 120);
    // Nothing to scroll: nothing done.
    Fixture all(&m_sdf, 400, 400);
    all.Show(0, 199);
    all.tri->SetSelected(true);
    all.actions.clear();
    all.view->ScrollToSelection();
    QVERIFY(all.actions.empty());
}

void tst_WaveView::bisection_data()
{
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("index");
    const QList<int> rows{0, 30, 60, 120, 140};
    QTest::newRow("top") << rows << 0 << 0;
    QTest::newRow("inside the first") << rows << 10 << 0;
    QTest::newRow("start of the second") << rows << 30 << 1;
    QTest::newRow("end of the second") << rows << 59 << 1;
    QTest::newRow("inside the third") << rows << 61 << 2;
    QTest::newRow("end of the fourth") << rows << 139 << 3;
    QTest::newRow("start of the last") << rows << 140 << 4;
    QTest::newRow("below all rows") << rows << 500 << 4;
    QTest::newRow("one row") << QList<int>{0} << 25 << 0;
    QTest::newRow("two rows, second") << QList<int>{0, 30} << 40 << 1;
    QTest::newRow("no rows") << QList<int>{} << 0 << -1;
}

void tst_WaveView::bisection()
{
    QFETCH(QList<int>, offsets);
    QFETCH(int, offset);
    std::vector<std::unique_ptr<CfgObject>> objects;
    QVector<CfgObject *> rows;
    for (int at : offsets) {
        objects.emplace_back(new CfgObject);
        objects.back()->SetVerticalOffset(at);
        rows << objects.back().get();
    }
    QTEST(WaveView::FindFirstVisible(rows, offset), "index");
}

void tst_WaveView::verticalWindowFollowsOffset()
{
    Fixture f(&m_sdf, 400, 75);
    // Rows at 0 clk, 30 cnt, 60 k, 90 tri (60), 150 separator, 170 group.
    f.view->SetVerticalOffset(45);
    f.Show(0, 199);
    QCOMPARE(f.rows.cfg.GetVisibleObjects(), (QVector<CfgObject *>{f.cnt, f.k, f.tri}));
    QVERIFY(!f.clk->IsVisible() && f.cnt->IsVisible() && f.tri->IsVisible() && !f.separator->IsVisible());
    // Scrolled to the bottom (an offset past the maximum stops there): the rows that left the
    // window lose their objects and flags, the row that stays keeps its object.
    const QList<WaveObject *> before = f.view->WaveObjects();
    f.view->SetVerticalOffset(150);
    f.Show(0, 199);
    QCOMPARE(f.view->GetVerticalOffset(), 120);
    QCOMPARE(f.rows.cfg.GetVisibleObjects(), (QVector<CfgObject *>{f.tri, f.separator, f.group}));
    QVERIFY(!f.cnt->IsVisible() && f.separator->IsVisible());
    const QList<WaveObject *> after = f.view->WaveObjects();
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[0], before[2]);
    QCOMPARE(after[1]->GetCfgObject(), static_cast<CfgObject *>(f.separator));
    // The rows are drawn at their offsets less the view's: tri's lower half on top, then the
    // blank separator.
    const QImage img = f.Grab();
    QCOMPARE(img.pixel(1, 90 + 60 - 1 - Top() - 120), Green());
    QCOMPARE(img.pixel(100, 40), Background());
}

void tst_WaveView::paintShowsRows()
{
    Fixture f(&m_sdf, 396, 300);
    f.cnt->SetSelected(true);
    f.Show(0, 198); // 2 px per sample
    const QImage img = f.Grab();
    img.save(QStringLiteral(VEL_BINARY_DIR "/tst_WaveView_rows.png"));
    const int high = Top();
    const int low = 30 - 1 - Bottom();
    // clk: low for samples 0..9, high for 10..19 ...; full edges at 10, 20, ...
    for (int period = 0; period < 9; ++period) {
        const int x = period * 20 + 10;
        const bool isHigh = period % 2 == 1;
        QCOMPARE(img.pixel(x, isHigh ? high : low), Green());
        QVERIFY(img.pixel(x, isHigh ? low : high) != Green());
    }
    for (int s = 10; s < 190; s += 10)
        for (int y = high; y <= low; ++y)
            QCOMPARE(img.pixel(s * 2, y), Green());
    // cnt is selected: its row is tinted where nothing is drawn.
    QCOMPARE(img.pixel(1, 30 + 15), PixelBlend(Background(), QColor(61, 96, 89, 192)));
    QCOMPARE(img.pixel(1, 15), Background());
    // k: one cell in the wave colour over the whole window, with white text.
    QCOMPARE(img.pixel(200, 60 + high), Green());
    QCOMPARE(img.pixel(200, 60 + low), Green());
    QVERIFY(!ColourColumns(img, 60 + 15, qRgb(255, 255, 255)).isEmpty());
    // tri (60 px from 90): on the baseline at sample 0, rising to the right.
    const int triBase = 90 + 60 - 1 - Top();
    QCOMPARE(img.pixel(1, triBase), Green());
    QVERIFY(ColourColumns(img, 90 + Bottom(), Green()).isEmpty()); // no peak before sample 255
    // Separator and collapsed group rows are blank; below them the background.
    for (int y : {150 + 10, 170 + 10, 250})
        QVERIFY(ColourColumns(img, y, Green()).isEmpty());
    QCOMPARE(img.pixel(100, 160), Background());
}

void tst_WaveView::horizontalScrollMovesEdges()
{
    Fixture f(&m_sdf, 396, 300);
    const int mid = 15;
    f.Show(0, 198); // 0..198 over 396 px: 2 px per sample, single step 19
    const QList<int> before = ColourColumns(f.Grab(), mid, Green());
    QVERIFY(before.size() >= 15);
    f.view->ScrollHorizontally(false, 1);
    QCOMPARE(f.view->FirstVisibleSample(), quint64(19));
    QCOMPARE(f.view->LastVisibleSample(), quint64(217));
    f.Show(19, 217);
    const QList<int> after = ColourColumns(f.Grab(), mid, Green());
    // Every edge moved 19 samples = 38 px to the left; the edges of the new part follow.
    QVERIFY(after.size() >= 15);
    int matched = 0;
    for (int x : before) {
        if (x - 38 < 0)
            continue;
        QVERIFY2(after.contains(x - 38), qPrintable(QString::number(x)));
        ++matched;
    }
    QVERIFY(matched >= 10);
}

void tst_WaveView::objectsReusedAndCacheServesKnownWindow()
{
    Fixture f(&m_sdf, 400, 300);
    f.Show(0, 399);
    const QList<WaveObject *> first = f.view->WaveObjects();
    QCOMPARE(first.size(), 6);
    QVERIFY(f.view->LastPassEvents() > 40);
    const QImage shown = f.Grab();
    // The same window again: the same objects and no database reads.
    f.Show(0, 399);
    QCOMPARE(f.view->WaveObjects(), first);
    QCOMPARE(f.view->LastPassEvents(), qint64(0));
    // Another window is read; going back serves the stored renderings.
    f.Show(200, 599);
    QVERIFY(f.view->LastPassEvents() > 0);
    QVERIFY(f.Grab() != shown);
    f.Show(0, 399);
    QCOMPARE(f.view->LastPassEvents(), qint64(0));
    QCOMPARE(f.Grab(), shown);
    // A forced pass reads again and draws the same pixels.
    f.Show(0, 399, true);
    QVERIFY(f.view->LastPassEvents() > 0);
    QCOMPARE(f.Grab(), shown);
    // A changed height is drawn anew at the new height.
    f.clk->SetHeight(40);
    f.Show(0, 399);
    QCOMPARE(f.view->WaveObjects()[0]->ImageHeight(), 40);
    QCOMPARE(f.view->WaveObjects()[1], first[1]);
}

void tst_WaveView::workersDrawLikeOne()
{
    SdfIntf *sdf = &m_sdf;
    auto draw = [sdf](int workers) {
        Fixture f(sdf, 500, 800);
        for (int i = 0; i < 40; ++i)
            f.rows.AddWave(quint32(1 + i % 4), i % 4 == 0 ? 1 : 8, QStringLiteral("w%1").arg(i), 18, 2, i % 4 == 3);
        f.rows.Update();
        f.view->SetPaintWorkers(workers);
        f.Show(37, 611);
        return f.Grab();
    };
    const QImage one = draw(1);
    const QImage many = draw(0);
    QCOMPARE(many, one);
}

void tst_WaveView::readersFollowTheFileOnDisk()
{
    // The painting threads read the rows through readers of their own: a database written anew
    // under the same name and opened again is drawn from the new file, as a view that never saw
    // the old one draws it.
    const QString path = m_dir.filePath(QStringLiteral("rewritten.sdf"));
    QVERIFY(ViewerTestDb::Write(path, 1000, 1));
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(path)), 0);
    Fixture f(&sdf, 398, 300);
    f.Show(0, 198);
    const QImage before = f.Grab();
    QVERIFY(ViewerTestDb::Write(path, 100, 1)); // ends inside the window
    QCOMPARE(sdf.Open(new SdfFileLocal(path)), 0);
    f.Show(0, 198, true);
    const QImage after = f.Grab();

    const QString copy = m_dir.filePath(QStringLiteral("fresh.sdf"));
    QVERIFY(QFile::copy(path, copy));
    SdfIntf fresh;
    QCOMPARE(fresh.Open(new SdfFileLocal(copy)), 0);
    Fixture g(&fresh, 398, 300);
    g.Show(0, 198);
    QCOMPARE(after, g.Grab());
    QVERIFY(after != before);
}

void tst_WaveView::stepsFromRefreshThread()
{
    Fixture f(&m_sdf, 398, 300);
    f.Show(0, 198);
    const QImage onGui = f.Grab();
    // The same steps on a worker thread, as the refresh engine runs them: the scroll-bar updates
    // are served by the GUI thread and the result is the same picture.
    f.view->InvalidateWaveObjects(true);
    f.view->SetVisibleSamples(0, 0, false);
    f.view->ClearRequest();
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> refresh(QThread::create([&] {
        f.Show(0, 198, true);
        done.store(true);
    }));
    refresh->start();
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    refresh->wait();
    QCOMPARE(f.Grab(), onGui);
    QCOMPARE(f.view->HorizontalScrollBar()->Value64(), quint64(99));
}

void tst_WaveView::zoomBand()
{
    Fixture f(&m_sdf, 398, 300);
    f.Show(0, 198);
    f.view->SetZoomArea(QRect(0, 0, 398, 300));
    f.view->Zoom(QPoint(100, 5), 51);
    f.view->Zoom(QPoint(300, 5), 52);
    quint32 start = 0;
    quint32 end = 0;
    f.view->GetZoomRange(start, end);
    QCOMPARE(start, quint32(100));
    QCOMPARE(end, quint32(300));
    const QImage img = f.Grab();
    img.save(QStringLiteral(VEL_BINARY_DIR "/tst_WaveView_zoom.png"));
    const QRgb shaded = PixelBlend(Background(), QColor(6, 128, 128, 96));
    QCOMPARE(img.pixel(50, 200), shaded);
    QCOMPARE(img.pixel(350, 200), shaded);
    QCOMPARE(img.pixel(200, 200), Background());
    QCOMPARE(img.pixel(100, 200), QColor(Qt::darkCyan).rgb());
    QCOMPARE(img.pixel(300, 200), QColor(Qt::darkCyan).rgb());
    // The end stays inside the area; the band ends at the release.
    f.view->Zoom(QPoint(1000, 5), 52);
    f.view->GetZoomRange(start, end);
    QCOMPARE(end, quint32(397));
    f.view->Zoom(QPoint(1000, 5), 53);
    QCOMPARE(f.Grab().pixel(50, 200), Background());
    // A band dragged leftwards is read back unordered.
    f.view->Zoom(QPoint(250, 5), 51);
    f.view->Zoom(QPoint(20, 5), 52);
    f.view->GetZoomRange(start, end);
    QCOMPARE(start, quint32(250));
    QCOMPARE(end, quint32(20));
}

void tst_WaveView::pixelToSample_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<quint64>("sample");
    const quint64 none = ~quint64(0);
    QTest::newRow("left of the area") << -1 << none;
    QTest::newRow("first pixel") << 0 << quint64(100);
    QTest::newRow("middle") << 199 << quint64(149);
    QTest::newRow("right edge") << 398 << quint64(199);
    QTest::newRow("right of the area") << 399 << none;
}

void tst_WaveView::pixelToSample()
{
    Fixture f(&m_sdf, 398, 100);
    f.view->SetVisibleSamples(100, 199, false);
    QFETCH(int, x);
    QTEST(f.view->PixelToSample(x), "sample");
}

QTEST_MAIN(tst_WaveView)
#include "tst_WaveView.moc"
