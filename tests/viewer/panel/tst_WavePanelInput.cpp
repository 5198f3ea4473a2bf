// Keys, mouse and wheel reaching a shown wave panel through its drawing widgets, with the built-in
// shortcut set: the actions the widgets send are handled as the viewer's queue would handle them.
#include "viewer/panel/WavePanel.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/widgets/RenameDialog.h"
#include "viewer/views/widgets/Splitter.h"
#include "viewer/views/labels/WaveNameView.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"

#include "support/ModalDialogs.h"
#include "support/SmallSdf.h"
#include "support/Waits.h"

#include <QCursor>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <mutex>
#include <vector>

Q_DECLARE_METATYPE(UserAction *)

namespace {

constexpr int Rows = 40;

// A 4-bit bus "d" (id 1) and 39 bits s01..s39 (ids 2..40), 100 samples.
bool WriteRows(const QString &path)
{
    EncSignalDefinitionList definitions;
    SmallSdf::AddDefinition(definitions, 1, 2, 4, 0, QStringLiteral("d"));
    for (int i = 1; i < Rows; ++i)
        SmallSdf::AddDefinition(definitions, i + 1, 1, 1, 3 + i, QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')));
    std::vector<quint8> rows(6 * 100);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint8(i * 13 + i / 6);
    return SmallSdf::WriteRows(path, definitions, 6, rows.data(), 100, nullptr, 100);
}

struct Panel
{
    Panel()
    {
        sdf = dir.filePath(QStringLiteral("rows.sdf"));
        WriteRows(sdf);
        QObject::connect(&panel, &WavePanel::UserActionEvent, &panel, [this](UserAction *a) { Dispatch(a); },
                         Qt::DirectConnection);
        panel.CreateViews();
        panel.resize(900, 360);
        panel.show();
        panel.GetSplitter()->setSizes({150, 50, 700});
        QCoreApplication::processEvents();
        QCOMPARE(panel.OpenFile(sdf), 0);
        Settle();
    }
    ~Panel() { panel.Stop(); }

    // Actions are handled one at a time as they come, on the GUI thread; those sent while one is
    // handled follow it, as in the viewer's queue.
    void Dispatch(UserAction *action)
    {
        if (QThread::currentThread() != qApp->thread()) {
            QMetaObject::invokeMethod(&panel, [this, action] { Dispatch(action); }, Qt::QueuedConnection);
            return;
        }
        pending.append(action);
        if (dispatching)
            return;
        dispatching = true;
        while (!pending.isEmpty()) {
            UserAction *next = pending.takeFirst();
            panel.GetUah()->Handle(next);
            delete next;
        }
        dispatching = false;
    }

    void Settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!panel.GetRefresh()->IsBusy(), Waits::ReplyMs);
        QCoreApplication::processEvents();
    }

    QWidget *Names() { return panel.GetNameView()->GetDrawingWidget(); }
    QWidget *Area() { return panel.GetWaveView()->SampleArea(); }
    WavesCfg *Cfg() { return panel.GetWavesCfg(); }
    CfgObject *RowAt(int i) { return Cfg()->Children().at(i); }
    WaveCfg *Wave(int i) { return qobject_cast<WaveCfg *>(RowAt(i)); }
    static int RowHeight() { return int(TolvexPersistentSettings::Instance()->DefaultWaveHeight()); }
    // The middle of row i in the columns' coordinates, at the current vertical offset.
    QPoint RowPoint(int i, int x = 40) { return QPoint(x, i * RowHeight() + RowHeight() / 2 - panel.VerticalOffset()); }
    QStringList Selected()
    {
        QStringList names;
        for (CfgObject *o : Cfg()->GetSelectedObjects())
            names << o->GetName();
        return names;
    }
    void ClickName(int row)
    {
        QTest::mouseClick(Names(), Qt::LeftButton, Qt::NoModifier, RowPoint(row));
        Settle();
    }
    void Wheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(QPointF(100, 50), QPointF(widget->mapToGlobal(QPoint(100, 50))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
    QImage Grab(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir dir;
    QString sdf;
    WavePanel panel;
    QList<UserAction *> pending;
    bool dispatching = false;
};

bool SameBand(const QImage &a, const QImage &b, int top, int height)
{
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

class TestWavePanelInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<UserAction *>("UserAction*"); }
    void init() { VelMsgBox::SetShowDialogs(false); }
    void radixKeys();
    void f2RenamesAndTheNameColumnShowsIt();
    void upSelectsInTheNamesAndScrollsTheWaves();
    void wheelNotches();
    void ctrlDragEndingAtItsStart();
    void zoomGestureEndedByTheKeyOrTheButton_data();
    void zoomGestureEndedByTheKeyOrTheButton();
};

void TestWavePanelInput::radixKeys()
{
    Panel p;
    p.ClickName(0);
    QCOMPARE(p.Selected(), QStringList{"d"});
    const struct { Qt::Key key; int radix; } keys[] = {
        {Qt::Key_B, 1}, {Qt::Key_H, 2}, {Qt::Key_U, 3}, {Qt::Key_T, 4}, {Qt::Key_S, 5}, {Qt::Key_H, 2}};
    for (QWidget *widget : {p.Area(), p.Names()}) {
        for (const auto &k : keys) {
            QTest::keyClick(widget, k.key, Qt::ControlModifier);
            QCOMPARE(p.Wave(0)->GetRadix(), k.radix);
        }
    }
    // Unselected rows keep theirs; the key without Ctrl is no radix key.
    QCOMPARE(p.Wave(1)->GetRadix(), 2);
    QTest::keyClick(p.Area(), Qt::Key_B);
    QCOMPARE(p.Wave(0)->GetRadix(), 2);
    p.Settle();
}

void TestWavePanelInput::f2RenamesAndTheNameColumnShowsIt()
{
    Panel p;
    p.ClickName(2);
    QCOMPARE(p.Selected(), QStringList{"s02"});
    const QImage before = p.Grab(p.Names());
    bool asked = false;
    ModalDialogs::WhenModal([&asked](QWidget *widget) {
        auto *dialog = qobject_cast<RenameDialog *>(widget);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->Text(), QStringLiteral("s02"));
        asked = true;
        dialog->SetText(QStringLiteral("renamed_wire_02"));
        dialog->accept();
    });
    QTest::keyClick(p.Names(), Qt::Key_F2);
    QVERIFY(asked);
    p.Settle();
    QCOMPARE(p.RowAt(2)->GetName(), QStringLiteral("renamed_wire_02"));
    const QImage after = p.Grab(p.Names());
    after.save(QStringLiteral(VEL_BINARY_DIR "/tst_WavePanelInput_renamed.png"));
    const int h = Panel::RowHeight();
    // Only the renamed row is drawn anew, and its text reaches further right.
    QVERIFY(!SameBand(before, after, 2 * h, h));
    QVERIFY(SameBand(before, after, 1 * h, h));
    QVERIFY(SameBand(before, after, 3 * h, h));
    auto rightmostText = [h](const QImage &image) {
        const QRgb background = image.pixel(image.width() - 1, 2 * h + 1);
        int right = -1;
        for (int y = 2 * h + 2; y < 3 * h - 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background && image.pixel(x, y) != image.pixel(0, 2 * h + 1))
                    right = qMax(right, x);
        return right;
    };
    QVERIFY2(rightmostText(after) > rightmostText(before) + 30,
             qPrintable(QStringLiteral("%1 %2").arg(rightmostText(before)).arg(rightmostText(after))));

    // Cancel leaves the name.
    ModalDialogs::WhenModal([](QWidget *widget) { qobject_cast<QDialog *>(widget)->reject(); });
    QTest::keyClick(p.Names(), Qt::Key_F2);
    p.Settle();
    QCOMPARE(p.RowAt(2)->GetName(), QStringLiteral("renamed_wire_02"));
}

void TestWavePanelInput::upSelectsInTheNamesAndScrollsTheWaves()
{
    Panel p;
    QCOMPARE(p.panel.VerticalOffset(), 0);
    QTest::keyClick(p.Area(), Qt::Key_Down);
    p.Settle();
    const int step = p.panel.VerticalOffset();
    QVERIFY(step > 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(p.Area(), Qt::Key_Down);
    p.Settle();
    QCOMPARE(p.panel.VerticalOffset(), 4 * step);
    p.ClickName(10);
    QCOMPARE(p.Selected(), QStringList{"s10"});

    // Up in the name column: the previous row is selected, nothing scrolls.
    QTest::keyClick(p.Names(), Qt::Key_Up);
    p.Settle();
    QCOMPARE(p.Selected(), QStringList{"s09"});
    QCOMPARE(p.panel.VerticalOffset(), 4 * step);
    // Up in the wave area: one step up, the selection stays.
    QTest::keyClick(p.Area(), Qt::Key_Up);
    p.Settle();
    QCOMPARE(p.Selected(), QStringList{"s09"});
    QCOMPARE(p.panel.VerticalOffset(), 3 * step);
    // Down in the name column selects the next row; at the first row Up changes nothing.
    QTest::keyClick(p.Names(), Qt::Key_Down);
    p.Settle();
    QCOMPARE(p.Selected(), QStringList{"s10"});
    p.ClickName(0);
    QTest::keyClick(p.Names(), Qt::Key_Up);
    p.Settle();
    QCOMPARE(p.Selected(), QStringList{"d"});
}

void TestWavePanelInput::wheelNotches()
{
    Panel p;
    QTest::keyClick(p.Area(), Qt::Key_Down);
    p.Settle();
    const int step = p.panel.VerticalOffset();
    QTest::keyClick(p.Area(), Qt::Key_Up);
    p.Settle();
    QCOMPARE(p.panel.VerticalOffset(), 0);

    // Deltas down (negative) and the steps taken so far after each, with the remainder kept.
    const struct { int delta; int steps; int remainder; } events[] = {
        {-60, 0, -60}, {-60, 1, 0}, {-240, 2, 0}, {-150, 3, -30}, {-30, 3, -60}, {-60, 4, 0}, {120, 3, 0}};
    for (QWidget *widget : {p.Area(), p.Names()}) {
        for (const auto &e : events) {
            p.Wheel(widget, e.delta);
            p.Settle();
            QCOMPARE(p.panel.VerticalOffset(), e.steps * step);
            QCOMPARE(p.panel.WheelRemainder().y(), e.remainder);
        }
        QTest::keyClick(p.Area(), Qt::Key_Home);
        p.Settle();
        QCOMPARE(p.panel.VerticalOffset(), 0);
    }

    // With Ctrl in the wave area, 240 units zoom in once.
    quint64 first = 0, last = 0;
    p.panel.GetVisibleSamples(first, last);
    const quint64 before = last - first;
    p.panel.SetPointerSampleSource([] { return quint64(50); });
    QTest::keyPress(p.Area(), Qt::Key_Control, Qt::ControlModifier);
    p.Wheel(p.Area(), 240, Qt::ControlModifier);
    QTest::keyRelease(p.Area(), Qt::Key_Control);
    p.Settle();
    p.panel.GetVisibleSamples(first, last);
    QVERIFY2(last - first < before && last - first > before / 4, qPrintable(QString::number(last - first)));
    QCOMPARE(p.panel.VerticalOffset(), 0);
}

void TestWavePanelInput::ctrlDragEndingAtItsStart()
{
    Panel p;
    p.ClickName(1);
    QCOMPARE(p.Selected(), QStringList{"s01"});
    quint64 first = 0, last = 0;
    p.panel.GetVisibleSamples(first, last);
    const int history = p.panel.ZoomHistory().size();
    {
        // A pass that cannot start keeps the codes asked for meanwhile in the queue.
        std::unique_lock<std::recursive_mutex> hold(p.panel.GetRefresh()->RefreshMutex());
        p.panel.Refresh(WavePanel::Nothing);
        const QPoint at = p.RowPoint(5, 300);
        QTest::mousePress(p.Area(), Qt::LeftButton, Qt::ControlModifier, at);
        QTest::mouseRelease(p.Area(), Qt::LeftButton, Qt::ControlModifier, at);
        // The rectangle's start (5) and its end where it started: a repaint (4), no selection (8).
        QCOMPARE(p.panel.GetRefresh()->QueuedCodes(), (QList<int>{WavePanel::ZoomGesture, WavePanel::RangeChanged}));
    }
    p.Settle();
    QCOMPARE(p.panel.ZoomHistory().size(), history + 1);
    quint64 f2 = 0, l2 = 0;
    p.panel.GetVisibleSamples(f2, l2);
    QCOMPARE(f2, first);
    QCOMPARE(l2, last);
    QCOMPARE(p.Selected(), QStringList{"s01"});

    // A Ctrl-drag over a band zooms to it; a plain click there selects the row under it.
    QTest::mousePress(p.Area(), Qt::LeftButton, Qt::ControlModifier, p.RowPoint(5, 100));
    QMouseEvent move(QEvent::MouseMove, p.RowPoint(5, 300), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(p.Area(), &move);
    QTest::mouseRelease(p.Area(), Qt::LeftButton, Qt::ControlModifier, p.RowPoint(5, 300));
    p.Settle();
    p.panel.GetVisibleSamples(f2, l2);
    QVERIFY2(l2 - f2 < last - first, qPrintable(QStringLiteral("%1..%2").arg(f2).arg(l2)));
    QCOMPARE(p.panel.ZoomHistory().size(), history + 2);
    QTest::mouseClick(p.Area(), Qt::LeftButton, Qt::NoModifier, p.RowPoint(6, 200));
    p.Settle();
    QCOMPARE(p.Selected(), QStringList{"s06"});
}

// A Ctrl-press in the waves ends with the button's release or, released first, the Ctrl key's (at
// the mouse cursor): unmoved, either way only a repaint; dragged over a band, either way the
// window of the samples nearest to the band's ends.
void TestWavePanelInput::zoomGestureEndedByTheKeyOrTheButton_data()
{
    QTest::addColumn<bool>("keyFirst");
    QTest::addColumn<bool>("moved");
    QTest::newRow("button, unmoved") << false << false;
    QTest::newRow("Ctrl key, unmoved") << true << false;
    QTest::newRow("button, over a band") << false << true;
    QTest::newRow("Ctrl key, over a band") << true << true;
}

void TestWavePanelInput::zoomGestureEndedByTheKeyOrTheButton()
{
    QFETCH(bool, keyFirst);
    QFETCH(bool, moved);
    Panel p;
    quint64 first = 0, last = 0;
    p.panel.GetVisibleSamples(first, last);
    const int width = p.Area()->width();
    // The pixel's position in samples, and the sample nearest to it (halves to the later one).
    const auto at = [&](int x) { return double(x) * double(last - first) / width; };
    const auto nearest = [&](int x) { return first + quint64(std::floor(at(x) + 0.5)); };
    // Band ends between two samples, nearer to the later one: taking the earlier would be seen.
    const auto roundsUp = [&](int x) {
        while (at(x) - std::floor(at(x)) < 0.6)
            ++x;
        return x;
    };
    const QPoint from = p.RowPoint(5, roundsUp(100));
    const QPoint end = moved ? p.RowPoint(5, roundsUp(300)) : from;
    QCursor::setPos(p.Area()->mapToGlobal(end));
    QCOMPARE(p.Area()->mapFromGlobal(QCursor::pos()), end);
    QTest::mousePress(p.Area(), Qt::LeftButton, Qt::ControlModifier, from);
    if (end != from) {
        QMouseEvent move(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(p.Area(), &move);
    }
    if (keyFirst) {
        QTest::keyRelease(p.Area(), Qt::Key_Control);
        p.Settle();
        QTest::mouseRelease(p.Area(), Qt::LeftButton, Qt::NoModifier, end);
    } else {
        QTest::mouseRelease(p.Area(), Qt::LeftButton, Qt::ControlModifier, end);
    }
    p.Settle();
    quint64 shownFirst = 0, shownLast = 0;
    p.panel.GetVisibleSamples(shownFirst, shownLast);
    const quint64 expectedFirst = end == from ? first : nearest(from.x());
    const quint64 expectedLast = end == from ? last : nearest(end.x());
    QCOMPARE(shownFirst, expectedFirst);
    QCOMPARE(shownLast, expectedLast);
}

QTEST_MAIN(TestWavePanelInput)
#include "tst_WavePanelInput.moc"
