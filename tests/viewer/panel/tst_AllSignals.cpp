/*
 * Checks the all-signals list, and the dialog that wraps it, against one small signal database
 * that is written to a temporary directory before the first test. Each test builds its own list or
 * dialog on that shared database, drives it with synthetic key, mouse, wheel and drop events, and
 * compares the rows, signals or settings that result. Object ids come from one counter that runs
 * on through the tests, so expectations compare ids relatively. Drags go through a replaceable
 * static runner, which lets a test look at the mime data or perform the drop inside the call that
 * starts the drag.
 */
#include "viewer/panel/dialogs/AllSignalsDialog.h"
#include "viewer/views/widgets/AllSignalsWidget.h"
#include "viewer/views/input/DragAndDrop.h"
#include "viewer/views/waves/WaveDragRegistry.h"
#include "viewer/views/waves/WaveSelection.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserActionDragAndDrop.h"

#include "support/CfgTree.h"
#include "support/SmallSdf.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets a QVariant hold the pointer, which the tests need to read recorded signal arguments back
// with value<UserAction *>().
Q_DECLARE_METATYPE(UserAction *)

namespace {

// Keeps the order of the objects, so comparing the result with a list checks the sequence of rows
// as well as their presence.
QStringList Names(const QVector<CfgObject *> &objects)
{
    QStringList names;
    for (const CfgObject *o : objects)
        names << o->GetName();
    return names;
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared, all on
// this one object, so the database and counter carry over from test to test.
class TestAllSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsOfTheDatabase();
    void filters_data();
    void filters();
    void emptyFilterIsAStar();
    void selectAllDragsFilteredOutRows();
    void aBusOfBitsCarriesItsMembers();
    void keysAndWheel();
    void onlyRowsInViewAreDrawn();
    void toggledDialogStartsFresh();

private:
    std::unique_ptr<AllSignalsWidget> NewList(int height = 400);

    // Declared before m_sdf, so it is destroyed after it and the directory outlasts the object
    // that has the file open.
    QTemporaryDir m_dir;
    SdfIntf m_sdf;
    int m_counter = 100;
};

void TestAllSignals::initTestCase()
{
    // QSignalSpy can record an argument only if its type is registered with the meta-type system,
    // so this has to come before any spy is created.
    qRegisterMetaType<UserAction *>("UserAction*");
    const QString path = m_dir.filePath(QStringLiteral("list.sdf"));
    QVector<quint16> rows;
    QVector<quint64> samples;
    for (quint64 s = 0; s < 64; ++s) {
        // The sample number determines all four values: s = 37 gives 37, 5, 1 and 0.
        rows << SmallSdf::Row(quint8(s), quint8(s & 0xF), quint8(s & 1), quint8((s >> 1) & 1));
        samples << s;
    }
    QVERIFY(SmallSdf::Write(path, rows, samples, 64));
    QCOMPARE(m_sdf.Open(new SdfFileLocal(path)), 0);
    // A bus made of the bits b (msb) and a, and the bits split off "bus": derived signals.
    quint32 bus = 0;
    bool changed = false;
    // Ids 4 and 3 are b and a, most significant first; rowsOfTheDatabase expects them back as a,
    // b. The file is opened afresh after this step and again after the split.
    QCOMPARE(m_sdf.CreateBus({4, 3}, bus, nullptr, &changed), 0);
    QCOMPARE(m_sdf.Open(new SdfFileLocal(path)), 0);
    QVector<quint32> bits;
    QCOMPARE(m_sdf.SplitBus(1, bits, nullptr, &changed), 0);
    QCOMPARE(m_sdf.Open(new SdfFileLocal(path)), 0);
}

std::unique_ptr<AllSignalsWidget> TestAllSignals::NewList(int height)
{
    auto list = std::make_unique<AllSignalsWidget>();
    list->resize(300, height);
    // The list gets a pointer to the shared counter, so ids handed out for one list are not
    // repeated in the next.
    list->SetSdfIntf(&m_sdf, &m_counter);
    list->Reload();
    return list;
}

void TestAllSignals::rowsOfTheDatabase()
{
    auto list = NewList();
    // Bits taken from a bus are left out; the bus of bits lists its members in reverse order.
    const QVector<CfgObject *> rows = list->ShownRows();
    QCOMPARE(Names(rows).mid(0, 4), (QStringList{"bus", "data", "a", "b"}));
    // Four plain signals plus the bus of bits make five; the bits split off "bus" would raise the
    // count if they were listed.
    QCOMPARE(rows.size(), 5);
    auto *made = qobject_cast<WaveCfg *>(rows[4]);
    QVERIFY(made != nullptr);
    QCOMPARE(Names(made->Children()), (QStringList{"a", "b"}));
    QCOMPARE(made->GetRadix(), 2);
    // Ids come from the panel's counter and keep rising across reloads.
    const int firstId = rows[0]->GetObjectId();
    QVERIFY(firstId >= 100);
    int highest = 0;
    // Descending takes in the members of the bus, whose ids count too; looking at the top rows
    // alone could miss the highest one.
    for (CfgObject *o : list->GetWavesCfg()->CollectObjects(CfgObject::CollectAnyState | CfgObject::CollectDescend, nullptr))
        highest = qMax(highest, o->GetObjectId());
    list->Reload();
    // The rows are asked for again because the reload numbers them anew: even the first new id
    // must exceed the highest old one.
    QVERIFY(list->ShownRows()[0]->GetObjectId() > highest);
}

void TestAllSignals::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<QStringList>("shown");

    // Patterns are wildcards matched against the whole name, and the rows that pass keep their
    // list order. "?" thus gives a and b but not bus, and "[ad]*" gives data and a, the names
    // starting with either letter.
    QTest::newRow("star") << "*" << false << QStringList{"bus", "data", "a", "b", "b[1..0]"};
    QTest::newRow("contains a, case-sensitive") << "*a*" << false << QStringList{"data", "a"};
    QTest::newRow("upper case matches nothing") << "*A*" << false << QStringList{};
    QTest::newRow("one character") << "?" << false << QStringList{"a", "b"};
    QTest::newRow("set") << "[ad]*" << false << QStringList{"data", "a"};
    QTest::newRow("whole name") << "bus" << false << QStringList{"bus"};
}

void TestAllSignals::filters()
{
    QFETCH(QString, filter);
    QFETCH(bool, shortNames);
    QFETCH(QStringList, shown);
    auto list = NewList();
    list->SetShortNames(shortNames);
    list->SetFilter(filter);
    QStringList names = Names(list->ShownRows());
    QCOMPARE(names, shown);
    // The content height follows the rows that pass (18 pixels each by default).
    QCOMPARE(list->ContentHeight(), shown.size() * 18);
}

void TestAllSignals::emptyFilterIsAStar()
{
    AllSignalsDialog dialog;
    dialog.Init(&m_sdf, &m_counter);
    dialog.show();
    auto *filter = dialog.findChild<QLineEdit *>(QStringLiteral("filter_lineEdit"));
    QCOMPARE(filter->text(), QStringLiteral("*"));
    filter->setText(QStringLiteral("*a*"));
    QCOMPARE(dialog.Widget()->ShownRows().size(), 2);
    // Clearing the field must put the star back by itself and show all five rows again, not leave
    // an empty pattern that hides them.
    filter->clear();
    QCOMPARE(filter->text(), QStringLiteral("*"));
    QCOMPARE(dialog.Widget()->ShownRows().size(), 5);
    QVERIFY(TolvexPersistentSettings::Instance()->AllSignalsShortNames());
}

void TestAllSignals::selectAllDragsFilteredOutRows()
{
    auto list = NewList();
    // Leaves bus, b and b[1..0] in view; data and a are hidden but are still expected among the
    // carried objects below.
    list->SetFilter(QStringLiteral("b*"));
    list->show();
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    QVector<CfgObject *> carried;
    QString format;
    // Stands in for the real drag loop, which would wait for user input. The runner is static and
    // captures locals by reference, so it is put back before this function's checks can return
    // early.
    AllSignalsWidget::SetDragRunner([&](QDrag *drag) {
        format = drag->mimeData()->formats().value(0);
        const QVector<CfgObject *> *objects =
            WaveDragRegistry::Lookup(drag->mimeData()->data(QLatin1String(DragAndDrop::CopyFormat)));
        if (objects != nullptr)
            carried = *objects;
    });
    QSignalSpy actions(list.get(), &AllSignalsWidget::UserActionEvent);
    // A press on a selected row keeps the selection; a vertical move of the drag distance starts it.
    const QPoint on(20, 5);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, on);
    // Built by hand so that the event reports the left button as held during the move. sendEvent
    // delivers it synchronously, so the runner has finished by the time it returns.
    QMouseEvent move(QEvent::MouseMove, on + QPoint(0, QApplication::startDragDistance()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.get(), &move);
    AllSignalsWidget::SetDragRunner([](QDrag *drag) { drag->exec(Qt::CopyAction); });
    QCOMPARE(format, QString::fromLatin1(DragAndDrop::CopyFormat));
    QCOMPARE(Names(carried), (QStringList{"bus", "data", "a", "b", "b[1..0]"}));
    // The panel hears of the drag's start and end.
    QCOMPARE(actions.count(), 2);
    // The spy stores bare pointers, so the test takes ownership of both actions here.
    std::unique_ptr<UserAction> start(actions.at(0).at(0).value<UserAction *>());
    std::unique_ptr<UserAction> stop(actions.at(1).at(0).value<UserAction *>());
    QVERIFY(dynamic_cast<UserActionDragAndDrop *>(start.get())->ExternalDragStart());
    QVERIFY(dynamic_cast<UserActionDragAndDrop *>(stop.get())->ExternalDragStop());
    QCOMPARE(start->getType(), 135);
    QCOMPARE(start->getThreadType(), 2);
}

void TestAllSignals::aBusOfBitsCarriesItsMembers()
{
    // The list's bus dropped onto a panel's name column: a copy with its members.
    auto list = NewList();
    CfgTree panel;
    // Panel and list draw their object ids from the same counter, so the two do not hand out the
    // same id.
    panel.cfg.SetIdCounter(&m_counter);
    WaveCfg *x = panel.Wave(&panel.cfg, 1, QStringLiteral("x"));
    x->SetHeight(20);
    panel.cfg.UpdateDisplayedObjects();
    panel.cfg.UpdateVerticalOffsets();
    panel.cfg.SetVisibleObjects(*panel.cfg.GetDisplayedObjects());
    QWidget nameColumn;
    nameColumn.resize(200, 200);
    DragAndDrop overlay(&panel.cfg, &nameColumn, &panel.reorder);
    nameColumn.show();

    CfgObject *bus = list->ShownRows()[4];
    // Selected beforehand, since the press below keeps an existing selection and the drag then
    // carries just this bus.
    list->GetSelection()->Select(bus->GetObjectId(), Qt::NoModifier, true);
    list->show();
    AllSignalsWidget::SetDragRunner([&](QDrag *drag) {
        QCursor::setPos(overlay.mapToGlobal(QPoint(10, 15)));
        // The drop is delivered while the drag is still running and its mime data exists. At y =
        // 15 it falls in the lower half of x, which is 20 pixels high, and the bus is expected
        // after x.
        QDropEvent drop(QPoint(10, 15), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        overlay.DragDrop(&drop);
    });
    QSignalSpy actions(list.get(), &AllSignalsWidget::UserActionEvent);
    QSignalSpy overlayActions(&overlay, &DragAndDrop::UserActionEvent);
    // 4 * 18 + 5 = 77 lies in the fifth row, which covers pixels 72 to 89.
    const QPoint on(20, 4 * 18 + 5);
    QTest::mousePress(list.get(), Qt::LeftButton, Qt::NoModifier, on);
    QMouseEvent move(QEvent::MouseMove, on + QPoint(0, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &move);
    AllSignalsWidget::SetDragRunner([](QDrag *drag) { drag->exec(Qt::CopyAction); });
    QCOMPARE(panel.Shape(), QStringLiteral("x(1) b[1..0](5)[a(3) b(4)]"));
    // Neither spy owns the actions it recorded, so they are freed here.
    for (const QList<QVariant> &args : actions)
        delete args.at(0).value<UserAction *>();
    for (const QList<QVariant> &args : overlayActions)
        delete args.at(0).value<UserAction *>();
}

void TestAllSignals::keysAndWheel()
{
    auto list = NewList();
    list->show();
    // Scroll has two overloads, one for steps with a direction and one for jumps, and qOverload
    // picks the one each spy listens to.
    QSignalSpy steps(list.get(), qOverload<uint, bool>(&AllSignalsWidget::Scroll));
    QSignalSpy jumps(list.get(), qOverload<bool, bool, bool, bool>(&AllSignalsWidget::Scroll));
    // One step is 120 units of wheel delta, and a positive delta means up. The 119 case emits
    // nothing and must leave no remainder: carried into the next event it would make -240 into
    // -121, one step instead of two.
    const struct { int delta; int events; uint steps; bool down; } wheels[] = {
        {120, 1, 1, false}, {-120, 1, 1, true}, {119, 0, 0, false}, {-240, 1, 2, true}};
    for (const auto &w : wheels) {
        steps.clear();
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, w.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.get(), &wheel);
        QCOMPARE(steps.count(), w.events);
        if (w.events == 1) {
            QCOMPARE(steps.at(0).at(0).toUInt(), w.steps);
            QCOMPARE(steps.at(0).at(1).toBool(), w.down);
        }
    }
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    QTest::keyClick(list.get(), Qt::Key_Home);
    QCOMPARE(jumps.count(), 2);
    // Page Down is recognised by the fourth flag of the jump signal and Home by the first.
    QVERIFY(jumps.at(0).at(3).toBool());
    QVERIFY(jumps.at(1).at(0).toBool());

    // Up on the first row and Down on the last change nothing.
    const QVector<CfgObject *> rows = list->ShownRows();
    list->GetSelection()->Select(rows.first()->GetObjectId(), Qt::NoModifier, true);
    QTest::keyClick(list.get(), Qt::Key_Up);
    QCOMPARE(list->GetWavesCfg()->GetSelectedObjects(), QVector<CfgObject *>{rows.first()});
    QTest::keyClick(list.get(), Qt::Key_Down);
    QCOMPARE(list->GetWavesCfg()->GetSelectedObjects(), QVector<CfgObject *>{rows[1]});
    list->GetSelection()->Select(rows.last()->GetObjectId(), Qt::NoModifier, true);
    QTest::keyClick(list.get(), Qt::Key_Down);
    QCOMPARE(list->GetWavesCfg()->GetSelectedObjects(), QVector<CfgObject *>{rows.last()});
}

void TestAllSignals::onlyRowsInViewAreDrawn()
{
    auto list = NewList(2 * AllSignalsWidget::RowHeight);
    // Grabbing paints the widget at once, without it having to be shown, so the label count can be
    // read right after.
    const QImage image = list->grab().toImage();
    QCOMPARE(list->RenderedLabels(), 2);
    // The picture is only kept for viewing; no check depends on it. The macro must be a string
    // literal, as it is joined to the file name at compile time.
    image.save(QStringLiteral(VEL_BINARY_DIR "/AllSignalsWidget.png"));
    // Scrolled by one row: the third row is drawn too.
    list->SetVOffset(AllSignalsWidget::RowHeight);
    list->grab();
    // With an offset of 18 the view covers pixels 18 to 53, the second and third rows. The
    // expected 3 is the earlier two plus the third, so the second row is not counted again.
    QCOMPARE(list->RenderedLabels(), 3);
}

void TestAllSignals::toggledDialogStartsFresh()
{
    // Set to false first, so the final check proves that creating and initialising a dialog turns
    // short names back on.
    TolvexPersistentSettings::Instance()->SetAllSignalsShortNames(false);
    auto dialog = std::make_unique<AllSignalsDialog>();
    dialog->Init(&m_sdf, &m_counter);
    dialog->findChild<QLineEdit *>(QStringLiteral("filter_lineEdit"))->setText(QStringLiteral("b"));
    // The new dialog is constructed before reset destroys the old one, so both exist for a moment;
    // the filter "b" must still not carry over.
    dialog.reset(new AllSignalsDialog);
    dialog->Init(&m_sdf, &m_counter);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("filter_lineEdit"))->text(), QStringLiteral("*"));
    QVERIFY(TolvexPersistentSettings::Instance()->AllSignalsShortNames());
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestAllSignals)
#include "tst_AllSignals.moc"
