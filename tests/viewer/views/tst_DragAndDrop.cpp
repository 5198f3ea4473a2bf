/*
 * Feeds drops and pointer positions to a DragAndDrop overlay on a small name column and checks
 * where the rows end up, which insertion line is chosen and which user actions come out. Column
 * builds and lays out the tree and owns the overlay. A WaveDragRegistry turns a list of dragged
 * rows into content bytes, Column::Drop() wraps them in a drop event, and the tests read the
 * outcome from the tree's Shape(). The registry object must be alive during the drop, since the
 * content of an ended drag names no rows.
 */
#include "viewer/views/input/DragAndDrop.h"
#include "viewer/views/waves/WaveDragRegistry.h"

#include "viewer/shell/actions/UserAction.h"

#include "support/CfgTree.h"

#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr int DrawingTop = 10;
constexpr int RowHeight = 20;

// Rows a, b, bus[b0 b1] (expanded), g[x] (expanded group), c, each 20 pixels high, in a name
// column whose drawing starts 10 pixels down.
struct Column
{
    Column()
    {
        a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
        b = t.Wave(&t.cfg, 2, QStringLiteral("b"));
        bus = t.Wave(&t.cfg, 3, QStringLiteral("bus"));
        b0 = t.Wave(bus, 4, QStringLiteral("b0"));
        b1 = t.Wave(bus, 5, QStringLiteral("b1"));
        // Expanded so that b0 and b1 take rows of their own. The offsets become a 0, b 20, bus 40,
        // b0 60, b1 80, g 100, x 120, c 140.
        bus->SetExpanded(true);
        g = t.Group(QStringLiteral("g"));
        x = t.Wave(g, 6, QStringLiteral("x"));
        c = t.Wave(&t.cfg, 7, QStringLiteral("c"));
        Relayout();
        nameColumn.resize(200, 300);
        overlay = std::make_unique<DragAndDrop>(&t.cfg, &nameColumn, &t.reorder);
        overlay->SetNameColumn([] { return DrawingTop; }, nullptr);
        nameColumn.show();
    }

    // The order matters: heights come first because the offsets build on them, and the visible
    // list is taken from the displayed list once that has been rebuilt. Run again after a drop,
    // this also covers rows the drop brought in.
    void Relayout()
    {
        for (CfgObject *object : t.cfg.CollectObjects(CfgObject::CollectAnyState | CfgObject::CollectDescend, nullptr))
            object->SetHeight(RowHeight);
        t.cfg.UpdateDisplayedObjects();
        t.cfg.UpdateVerticalOffsets();
        t.cfg.SetVisibleObjects(*t.cfg.GetDisplayedObjects());
    }

    // The overlay position of a row's upper or lower half.
    static QPoint On(CfgObject *row, bool upper)
    {
        // Three pixels inside the row's top or bottom edge. For b at offset 20 that is y 33 or 47,
        // on either side of the row's middle at 40.
        return QPoint(50, DrawingTop + row->GetVerticalOffset() + (upper ? 3 : RowHeight - 3));
    }

    // Moves the real cursor, which works in global coordinates; StartExternalDrag() is given no
    // position of its own.
    void PointAt(const QPoint &overlayPos) { QCursor::setPos(overlay->mapToGlobal(overlayPos)); }

    // Drops content of the format at the overlay position, as the name column relays it.
    void Drop(const char *format, const QByteArray &content, const QPoint &at)
    {
        PointAt(at);
        // The event holds only a pointer to the mime data, so both stay on the stack until
        // DragDrop() has returned. Move and copy are offered together each time, so the two kinds
        // of drop differ only in their format.
        QMimeData mime;
        mime.setData(QLatin1String(format), content);
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        overlay->DragDrop(&event);
        Relayout();
    }

    // Members are destroyed from the last to the first, so the overlay goes before the widget and
    // the tree whose addresses it was given. The row pointers are obtained from t and are not
    // deleted here.
    CfgTree t;
    WaveCfg *a, *b, *bus, *b0, *b1, *x, *c;
    GroupCfg *g;
    QWidget nameColumn;
    std::unique_ptr<DragAndDrop> overlay;
};

// Counts the actions with one particular source, type and thread type, and empties the spy. The
// signal passes raw pointers, so each recorded action is deleted here whether it counts or not;
// clearing the spy afterwards keeps a second call from meeting deleted pointers.
int ConfigChangedActions(QSignalSpy &spy)
{
    int n = 0;
    for (const QList<QVariant> &args : spy) {
        auto *action = args.at(0).value<UserAction *>();
        if (action->getSource() == 0x40000000 && action->getType() == 64 && action->getThreadType() == 1)
            ++n;
        delete action;
    }
    spy.clear();
    return n;
}

} // namespace

Q_DECLARE_METATYPE(UserAction *)

class TestDragAndDrop : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy stores signal arguments as QVariants, so the pointer type is registered before
    // the first test creates a spy.
    void initTestCase() { qRegisterMetaType<UserAction *>("UserAction*"); }
    void dropTargetAndLine();
    void moves_data();
    void moves();
    void copyFromAnotherTree();
    void contentThatNamesNoRunningDrag();
    void insertionLineIsDrawn();
};

void TestDragAndDrop::dropTargetAndLine()
{
    Column col;
    // The line is measured from the top of the drawing, not of the overlay: the lower half of a is
    // hit at overlay y 27 and gives line y 20. An x of 20 marks an insertion one level down,
    // inside a bus or group.
    struct Case { const char *name; CfgObject *row; bool upper; bool before; QPoint line; };
    const Case cases[] = {
        {"upper half of a", col.a, true, true, {0, 0}},
        {"lower half of a", col.a, false, false, {0, 20}},
        {"upper half of a bus bit", col.b0, true, true, {20, 60}},
        {"upper half of a group", col.g, true, true, {0, 100}},
        {"lower half of a group goes into it", col.g, false, false, {20, 120}},
        {"lower half of the group's child", col.x, false, false, {20, 140}},
    };
    for (const Case &k : cases) {
        const QPoint line = col.overlay->FindDropTarget(Column::On(k.row, k.upper));
        QVERIFY2(col.overlay->DropTarget() == k.row, k.name);
        QVERIFY2(col.overlay->InsertBefore() == k.before, k.name);
        QVERIFY2(line == k.line, k.name);
    }
    // The middle pixel of a row belongs to its lower half; below the last row: no target, the
    // line under the last row.
    col.overlay->FindDropTarget(QPoint(0, DrawingTop + RowHeight / 2));
    QVERIFY(!col.overlay->InsertBefore());
    QCOMPARE(col.overlay->FindDropTarget(QPoint(0, 290)), QPoint(0, 8 * RowHeight));
    QVERIFY(col.overlay->DropTarget() == nullptr);
    // Scrolled down by one row.
    col.overlay->SetVerticalOffset(RowHeight);
    // Overlay y 13 is 3 pixels into the drawing, and the scroll of 20 makes that 23, the upper
    // half of b. The top edge of b, at offset 20, is then shown at y 0.
    QCOMPARE(col.overlay->FindDropTarget(QPoint(0, DrawingTop + 3)), QPoint(0, 0));
    QVERIFY(col.overlay->DropTarget() == col.b);
}

void TestDragAndDrop::moves_data()
{
    // Row names are separated by spaces. An empty "onto" stands for a drop at y 290, well below
    // the last row, which ends at 10 + 8 * 20 = 170.
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("onto");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("shape");

    const QString unchanged = QStringLiteral("a(1) b(2) bus(3)[b0(4) b1(5)] g[x(6)] c(7)");
    QTest::newRow("upper half inserts before") << "c" << "b" << true << "a(1) c(7) b(2) bus(3)[b0(4) b1(5)] g[x(6)]";
    QTest::newRow("lower half inserts after") << "a" << "b" << false << "b(2) a(1) bus(3)[b0(4) b1(5)] g[x(6)] c(7)";
    QTest::newRow("lower half of a group: into it") << "a c" << "g" << false << "b(2) bus(3)[b0(4) b1(5)] g[a(1) c(7) x(6)]";
    QTest::newRow("onto a bus bit: beside the bus") << "c" << "b1" << false << "a(1) b(2) bus(3)[b0(4) b1(5)] c(7) g[x(6)]";
    QTest::newRow("below the last row: at the end") << "a" << "" << false << "b(2) bus(3)[b0(4) b1(5)] g[x(6)] c(7) a(1)";
    QTest::newRow("onto one of its own rows: nothing") << "a b" << "b" << true << unchanged;
    QTest::newRow("bus bits only: nothing") << "b0 b1" << "a" << true << unchanged;
}

void TestDragAndDrop::moves()
{
    QFETCH(QString, dragged);
    QFETCH(QString, onto);
    QFETCH(bool, upper);
    QFETCH(QString, shape);

    Column col;
    const QHash<QString, CfgObject *> rows{{"a", col.a}, {"b", col.b}, {"c", col.c}, {"g", col.g},
                                           {"b0", col.b0}, {"b1", col.b1}};
    QVector<CfgObject *> list;
    for (const QString &name : dragged.split(' '))
        list << rows.value(name);
    const QPoint at = onto.isEmpty() ? QPoint(50, 290) : Column::On(rows.value(onto), upper);

    QSignalSpy actions(col.overlay.get(), &DragAndDrop::UserActionEvent);
    // Taken before the drop, while the tree still has its starting shape; afterwards the
    // comparison would find no difference for a successful move.
    const bool changes = shape != col.t.Shape();
    {
        // The inner scope keeps the drag registered until the drop has been handled and ends it
        // before the results are checked.
        WaveDragRegistry drag(&list);
        col.Drop(DragAndDrop::MoveFormat, drag.Content(), at);
    }
    QCOMPARE(col.t.Shape(), shape);
    QCOMPARE(ConfigChangedActions(actions), changes ? 1 : 0);
}

void TestDragAndDrop::copyFromAnotherTree()
{
    // The all-signals list drags copies of rows of its own tree; a bus carries its members.
    Column col;
    CfgTree list;
    // The list's objects draw their ids from the panel's counter, as the dialog sets it up.
    list.cfg.SetIdCounter(&col.t.counter);
    WaveCfg *bus = list.Wave(&list.cfg, 20, QStringLiteral("d"));
    list.Wave(bus, 21, QStringLiteral("d1"));
    list.Wave(bus, 22, QStringLiteral("d0"));
    QVector<CfgObject *> dragged{bus};
    QSignalSpy actions(col.overlay.get(), &DragAndDrop::UserActionEvent);
    {
        WaveDragRegistry drag(&dragged);
        col.Drop(DragAndDrop::CopyFormat, drag.Content(), Column::On(col.a, false));
    }
    QCOMPARE(col.t.Shape(), QStringLiteral("a(1) d(20)[d1(21) d0(22)] b(2) bus(3)[b0(4) b1(5)] g[x(6)] c(7)"));
    QCOMPARE(ConfigChangedActions(actions), 1);
    // The source tree keeps its rows.
    QCOMPARE(list.Shape(), QStringLiteral("d(20)[d1(21) d0(22)]"));
}

void TestDragAndDrop::contentThatNamesNoRunningDrag()
{
    Column col;
    const QString before = col.t.Shape();
    QVector<CfgObject *> list{col.a};
    QByteArray ended;
    {
        WaveDragRegistry drag(&list);
        ended = drag.Content();
    }
    // The address of a real list, as a peer that trusted addresses would send it.
    const QByteArray address = QByteArray::number(quintptr(&list));
    // Around the limits of a 64-bit number: 2^64 - 1 still fits, 2^64 and the 21-digit value do
    // not. The last entry needs its explicit length because its first byte is zero, which would
    // otherwise end the string.
    const QByteArray contents[] = {
        ended, address, "0", "1", "18446744073709551615", "18446744073709551616", "123456789012345678901",
        "12a", "-5", " 7", "", QByteArray(100000, '9'), QByteArray("\x00\x01", 2),
    };
    QSignalSpy actions(col.overlay.get(), &DragAndDrop::UserActionEvent);
    for (const char *format : {DragAndDrop::MoveFormat, DragAndDrop::CopyFormat, "text/plain"}) {
        for (const QByteArray &content : contents) {
            col.Drop(format, content, Column::On(col.c, false));
            QCOMPARE(col.t.Shape(), before);
        }
    }
    // Random digits while a drag runs name nothing either.
    WaveDragRegistry running(&list);
    // The fixed seed gives the same thousand numbers on each run. A number that happens to equal
    // the running drag's content is skipped, as that one is meant to be found.
    QRandomGenerator random(3);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray digits = QByteArray::number(random.generate64());
        if (digits != running.Content())
            QVERIFY(WaveDragRegistry::Lookup(digits) == nullptr);
    }
    QVERIFY(WaveDragRegistry::Lookup(running.Content()) == &list);
    // Counts signals of whatever kind, so neither the 39 drops nor the lookups may have produced a
    // single action.
    QCOMPARE(actions.count(), 0);
}

void TestDragAndDrop::insertionLineIsDrawn()
{
    Column col;
    // The cursor has to be in place before the drag starts, because the line is grabbed right
    // after the start with no further movement.
    col.PointAt(Column::On(col.g, false));
    col.overlay->StartExternalDrag();
    QVERIFY(col.overlay->DragInProgress());
    const QImage image = col.overlay->grab().toImage();
    image.save(QStringLiteral(VEL_BINARY_DIR "/DragAndDrop_line.png"));
    // Lower half of the group: the line starts 20 pixels in, under the group row.
    const int y = DrawingTop + 120;
    // Samples just inside the line's start and at the right edge of the 200 pixel wide column,
    // then left of the indent and one pixel above, where the line must not reach.
    QCOMPARE(image.pixelColor(25, y), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(199, y), QColor(255, 255, 255));
    QVERIFY(image.pixelColor(15, y) != QColor(255, 255, 255));
    QVERIFY(image.pixelColor(25, y - 1) != QColor(255, 255, 255));

    // Created after the drag has started, so the one action counted comes from StopExternalDrag().
    QSignalSpy actions(col.overlay.get(), &DragAndDrop::UserActionEvent);
    col.overlay->StopExternalDrag();
    QVERIFY(!col.overlay->DragInProgress());
    QCOMPARE(ConfigChangedActions(actions), 1);
}

QTEST_MAIN(TestDragAndDrop)
#include "tst_DragAndDrop.moc"
