/*
 * Drives a DrawingWidget from both sides. Simulated mouse and key events must come out of
 * UserActionEvent as actions carrying the source of the widget's kind, and rows loaded from a
 * small database, painted offscreen and handed over with SetRows() must appear in its backing
 * image. For the rows the order is fixed: load events, paint, finish the painting threads, set the
 * rows under the drawing lock, then grab.
 */
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/input/UserActionKeyboard.h"
#include "viewer/views/input/UserActionMouse.h"
#include "viewer/views/input/UserActionScrollVertical.h"
#include "viewer/views/input/UserActionZoom.h"
#include "viewer/views/waves/WaveAnalog.h"
#include "viewer/views/waves/WaveBit.h"
#include "viewer/views/waves/WaveBus.h"
#include "viewer/views/events/WaveEventLoader.h"
#include "viewer/views/drawing/WaveViewPaintSamples.h"

#include "sigdb/read/SdfFileLocal.h"
#include "support/ViewerTestDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The drawing surface: its input becomes user actions of its column, and its paint shows the rows
// the painting threads finished.
class tst_DrawingWidget : public QObject
{
    Q_OBJECT
private slots:
    void inputBecomesActions_data();
    void inputBecomesActions();
    void rightReleaseRunsOnGuiThread();
    void viewActionsCompareTheirFields();
    void rowsPaintedOffscreen();
};

void tst_DrawingWidget::inputBecomesActions_data()
{
    // The kind selects the source its actions carry; a kind other than 1, 2 and 4, here 8, gives
    // source 0.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::newRow("names") << 1 << 0x40000000;
    QTest::newRow("values") << 2 << 0x50000000;
    QTest::newRow("samples") << 4 << 0x60000000;
    QTest::newRow("other") << 8 << 0;
}

void tst_DrawingWidget::inputBecomesActions()
{
    QFETCH(int, kind);
    QFETCH(int, source);
    DrawingWidget w;
    w.SetKind(kind);
    w.resize(100, 50);
    QList<UserAction *> actions;
    // The signal hands over raw pointers. They are collected here so that both can be examined,
    // and deleted at the end of the test.
    connect(&w, &DrawingWidget::UserActionEvent, [&](UserAction *a) { actions << a; });
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
    QTest::keyPress(&w, Qt::Key_A);
    QCOMPARE(actions.size(), 2);
    auto *mouse = dynamic_cast<UserActionMouse *>(actions[0]);
    QVERIFY(mouse);
    QCOMPARE(mouse->getSource(), source);
    QCOMPARE(mouse->getType(), 96);
    QCOMPARE(mouse->GetPosition(), QPoint(7, 9));
    QVERIFY(mouse->GetPress() && !mouse->GetRelease());
    auto *key = dynamic_cast<UserActionKeyboard *>(actions[1]);
    QVERIFY(key);
    QCOMPARE(key->getSource(), source);
    QCOMPARE(key->getType(), 112);
    QCOMPARE(key->GetKey(), int(Qt::Key_A));
    qDeleteAll(actions);
}

void tst_DrawingWidget::rightReleaseRunsOnGuiThread()
{
    DrawingWidget w;
    w.SetKind(4);
    QList<int> threads;
    connect(&w, &DrawingWidget::UserActionEvent, [&](UserAction *a) {
        threads << a->getThreadType();
        delete a;
    });
    QTest::mouseRelease(&w, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // In the order of the two releases: the right button's action has thread type 2, the left
    // button's has 1.
    QCOMPARE(threads, (QList<int>{2, 1}));
}

void tst_DrawingWidget::viewActionsCompareTheirFields()
{
    UserActionScrollVertical a(0x60000000, 81), b(0x60000000, 81);
    a.SetOffset(10);
    b.SetOffset(10);
    QVERIFY(a.IsSame(b));
    b.SetOffset(11);
    QVERIFY(a.IsDifferent(b));
    UserActionZoom z(0x60000000, 133), y(0x60000000, 133);
    z.SetSamples(1, 2);
    y.SetSamples(1, 3);
    QVERIFY(z.IsDifferent(y));
    // Brings y from samples 1 to 3 back to 1 to 2, equal to z, so that the scrollbar flag set next
    // is the only difference left.
    y.SetLastSample(2);
    QVERIFY(z.IsSame(y));
    y.SetUpdateScrollbar(true);
    QVERIFY(z.IsDifferent(y));
    // Against a plain action of the same source and type: the same.
    UserAction plain(0x60000000, 133, 1);
    QVERIFY(z.IsSame(plain));
    // The constructor was given only source and type, so 1 is the thread type an action has by
    // default.
    QCOMPARE(z.getThreadType(), 1);
}

void tst_DrawingWidget::rowsPaintedOffscreen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.sdf"));
    QVERIFY(ViewerTestDb::Write(path));
    SdfIntf db;
    QCOMPARE(db.Open(new SdfFileLocal(path)), 0);

    const int H = 30;
    // Declared before the waves and the widget and therefore destroyed after them. Holding the
    // configs by pointer keeps the addresses returned below valid when the vector grows.
    std::vector<std::unique_ptr<WaveCfg>> cfgs;
    auto cfg = [&](quint32 id, int bits, bool analog, int offset) {
        cfgs.emplace_back(new WaveCfg);
        WaveCfg *c = cfgs.back().get();
        c->SetSignalId(id);
        c->SetWidth(bits);
        c->SetHeight(H);
        c->SetRadix(2);
        c->SetAnalog(analog);
        c->SetWaveColor(QColor(Qt::green));
        c->SetVerticalOffset(offset);
        c->SetRedraw(true);
        // The getter returns a reference, so this sets the top of the analog range to 255, the
        // largest 8-bit value. It is set on each row, though only tri is drawn as analog.
        c->GetAnalogCfg()->GetRangeMaximum() = 255;
        return c;
    };
    WaveBit clk(cfg(ViewerTestDb::Clk, 1, false, 0));
    WaveBus k(cfg(ViewerTestDb::K, 12, false, H));
    WaveBus cnt(cfg(ViewerTestDb::Cnt, 8, false, 2 * H));
    WaveAnalog tri(cfg(ViewerTestDb::Tri, 8, true, 3 * H));
    cfgs[2]->SetSelected(true);
    const QList<Wave *> waves{&clk, &k, &cnt, &tri};

    DrawingWidget area;
    area.SetKind(4);
    // Five row heights for four rows: they fill y 0 to 119 and leave 120 to 149 as bare
    // background.
    area.resize(600, 5 * H);
    area.show();
    {
        WaveViewPaintSamples painter;
        for (Wave *w : waves) {
            // Samples 0 to 59 over 600 pixels give 10 pixels per sample, read at folding level 0.
            // The events must be loaded before the row is given to the painter.
            QVERIFY(WaveEventLoader::Load(&db, w, 0, 59, 600, 0));
            painter.Paint(w, false);
        }
        // Comes before the rows go to the widget; the checks below expect each image to be
        // complete and no row to need a repaint.
        painter.DeleteThreads();
    }
    {
        // Held only while the rows are handed over; the scope ends before grab() makes the widget
        // paint.
        DrawingMutexLocker lock;
        area.SetRows({&clk, &k, &cnt, &tri}, 0);
    }
    const QImage shot = area.grab().toImage();
    const QString png = QDir(QStringLiteral(VEL_BINARY_DIR)).filePath(QStringLiteral("tst_DrawingWidget_rows.png"));
    shot.save(png);
    const QImage backing = area.BackingImage();
    QCOMPARE(backing.size(), QSize(600, 5 * H));
    // Row images copied at their offsets; below the last row the background.
    for (Wave *w : waves) {
        const int y = w->GetCfgObject()->GetVerticalOffset();
        QCOMPARE(backing.copy(0, y, 600, H), *w->GetImage());
        QVERIFY(!w->NeedsRepaint());
    }
    // The pixel tested lies at y 4 * 30 + 5 = 125, five pixels below the last row.
    const QRgb bg = TolvexPersistentSettings::Instance()->BackgroundColor().rgb();
    QCOMPARE(backing.pixel(300, 4 * H + 5), bg);
    QCOMPARE(shot.convertToFormat(QImage::Format_RGB32).pixel(300, 4 * H + 5), bg);
}

QTEST_MAIN(tst_DrawingWidget)
#include "tst_DrawingWidget.moc"
