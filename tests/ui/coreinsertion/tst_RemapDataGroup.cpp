// The remapping table of one data group: rows from the group, the valid actions and feedback for a
// selection made by click and shift-click, Make Bus, Split Bus, rename and Restore from the keyboard
// and menu, the offset-addressed operations and writing the rows back.

#include "RemapProject.h"

#include "ui/coreinsertion/remap/RemapDataGroup.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using RemapProject::Group;

namespace {

// "type offset name width" of every row.
QStringList Rows(const RemapDataGroup &table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(table.item(r, 0)->text(), table.item(r, 1)->text(), table.item(r, 2)->text(),
                         table.item(r, 3)->text());
    return rows;
}

// A shown table filled with one group of the test project, with spies on its two signals. Member
// order matters: the spies need the table when they are initialised, and on destruction the table
// goes before the project it was configured from.
struct Table
{
    CfgDB project;
    RemapDataGroup table;
    QSignalSpy feedback{&table, &RemapDataGroup::UserFeedback};
    QSignalSpy remapped{&table, &RemapDataGroup::ProbesRemapped};

    Table(int unit = 0, int group = 0)
    {
        RemapProject::Fill(project);
        table.SetConfiguration(project.ProbesDictionary(), Group(project, unit, group));
        // The table has to be shown and tall enough for its rows, because the tests click at real
        // positions in the viewport.
        table.resize(600, 800);
        table.show();
        // The table asks for its own position through signals with a reference argument, and the
        // lambdas fill it in during the emission. Restore needs the answer for default names such
        // as cu0_dg0_Data[4].
        QObject::connect(&table, &RemapDataGroup::GetCurrentCaptureUnitIndex, [unit](qint32 &i) { i = unit; });
        QObject::connect(&table, &RemapDataGroup::GetCurrentDataGroupIndex, [group](qint32 &i) { i = group; });
    }
    QPoint CellCentre(int row) const
    {
        return table.visualItemRect(table.item(row, 0)).center();
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, modifiers, CellCentre(row));
    }
    // A click sequence can emit feedback several times; the last message is the one that describes
    // the final selection.
    QString LastFeedback() const { return feedback.isEmpty() ? QString() : feedback.last()[0].toString(); }
};

} // namespace

class tst_RemapDataGroup : public QObject
{
    Q_OBJECT

private slots:
    void rowsFromTheGroup();
    void selectionMasksAndFeedback_data();
    void selectionMasksAndFeedback();
    void keyboardBusAndSplit();
    void renameInTheCell();
    void restoreGivesDefaultNames();
    void menuFollowsTheMask();
    void offsetOperations_data();
    void offsetOperations();
    void applyWritesTheRowsBack();
};

// Fixes the starting rows that the other tests count on: trigger bits in rows 0 to 3, single data
// bits in rows 4 to 7 and the cnt bus in row 8, which covers offsets 8 to 11.
void tst_RemapDataGroup::rowsFromTheGroup()
{
    Table t;
    QCOMPARE(Rows(t.table), (QStringList{"Trigger 0 trig0 1", "Trigger 1 trig1 1", "Trigger 2 trig2 1",
                                         "Trigger 3 trig3 1", "Data 4 din 1", "Data 5 d5 1", "Data 6 d6 1",
                                         "Data 7 d7 1", "Data 11..8 cnt[3..0] 4"}));
    QCOMPARE(t.table.horizontalHeaderItem(2)->text(), QString("Name"));
    QCOMPARE(t.table.columnWidth(0), 100);
    QCOMPARE(t.table.horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    QVERIFY(t.table.item(0, 2)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(t.table.item(0, 1)->flags() & Qt::ItemIsEditable));
    QCOMPARE(t.table.ValidActions(), 0);
    // The offset column shows a bus as "11..8", but the row read back holds the lowest offset, 8,
    // and the width, 4.
    const RemapProbeRow bus = t.table.ReadRow(8);
    QCOMPARE(bus.offset, 8);
    QCOMPARE(bus.width, 4);
    QVERIFY(!bus.trigger);
}

// The mask is a sum: 1 Make Bus, 2 Split Bus, 4 Rename, 8 Restore. One bit gives 4 + 8 = 12, a bus
// adds 2 for 14, and several joinable bits give 1 + 8 = 9. Restore remains possible in each case
// listed.
void tst_RemapDataGroup::selectionMasksAndFeedback_data()
{
    QTest::addColumn<QList<int>>("clicks"); // first a click, then shift-clicks (>= 0) or ctrl-clicks (< 0: -row-1)
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("feedback");

    const QString count = "Number of selected rows : %1";
    QTest::newRow("one bit") << QList<int>{4} << 12 << count.arg(1);
    QTest::newRow("one bus") << QList<int>{8} << 14 << count.arg(1);
    QTest::newRow("two adjacent data bits") << QList<int>{4, 5} << 9 << count.arg(2);
    QTest::newRow("four data bits by shift-click") << QList<int>{4, 7} << 9 << count.arg(4);
    QTest::newRow("trigger next to data")
        << QList<int>{3, 4} << 8
        << "<font color='blue'>Warning : Trigger and data probes can't be mixed in one bus.</font>";
    QTest::newRow("rows 0 and 2") << QList<int>{0, -3} << 8
                                  << "<font color='blue'>Warning : Bits must be adjacent to create a bus.</font>";
    // -6 and -9 are ctrl-clicks on rows 5 and 8. Trigger row 0, data row 5 and the bus in row 8
    // break all three rules at once, and the warnings are joined in a fixed order.
    QTest::newRow("bus, gap and mixed types")
        << QList<int>{0, -6, -9} << 8
        << "<font color='blue'>Warnings : A bus can't' contain another bus. Trigger and data probes can't be mixed "
           "in one bus. Bits must be adjacent to create a bus.</font>";
}

void tst_RemapDataGroup::selectionMasksAndFeedback()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, mask);
    QFETCH(QString, feedback);

    Table t;
    t.Click(clicks[0]);
    for (int i = 1; i < clicks.size(); ++i) {
        if (clicks[i] >= 0)
            t.Click(clicks[i], Qt::ShiftModifier);
        else
            t.Click(-clicks[i] - 1, Qt::ControlModifier);
    }
    QCOMPARE(t.table.ValidActions(), mask);
    QCOMPARE(t.LastFeedback(), feedback);
}

void tst_RemapDataGroup::keyboardBusAndSplit()
{
    Table t;
    t.Click(4);
    t.Click(7, Qt::ShiftModifier);
    // Created after the clicks, so it counts the size change of the new bus alone.
    QSignalSpy size(&t.table, &RemapDataGroup::SizeChanged);
    QTest::keyClick(&t.table, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(t.table.rowCount(), 6);
    QCOMPARE(Rows(t.table).at(4), QString("Data 7..4 din[3..0] 4"));
    QCOMPARE(t.table.SelectedRows(), QList<int>{4});
    QCOMPARE(t.remapped.size(), 1);
    QCOMPARE(size.size(), 1);

    // The new bus is selected and current: Ctrl+S splits it again, bit 0 on top.
    QTest::keyClick(&t.table, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(t.table.rowCount(), 9);
    // Splitting names the bits after the bus, so the earlier names d5, d6 and d7 do not come back.
    // The offsets stay as they were, 4 to 7.
    QCOMPARE(Rows(t.table).mid(4, 4), (QStringList{"Data 4 din[3..0][0] 1", "Data 5 din[3..0][1] 1",
                                                  "Data 6 din[3..0][2] 1", "Data 7 din[3..0][3] 1"}));
    QCOMPARE(t.remapped.size(), 2);

    // Ctrl+B without a valid Make Bus (a trigger row with a data row) changes nothing.
    t.Click(3);
    t.Click(4, Qt::ShiftModifier);
    // Rows 3 and 4 are adjacent but mix trigger and data, so the mask lacks Make Bus and the
    // shortcut must do nothing and emit nothing.
    QTest::keyClick(&t.table, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(t.table.rowCount(), 9);
    QCOMPARE(t.remapped.size(), 2);
}

void tst_RemapDataGroup::renameInTheCell()
{
    Table t;
    t.Click(5);
    t.table.DoAction(RemapDataGroup::RenameAction);
    // An item view creates its cell editor as a child of the viewport, so it can be found there
    // once the rename action has opened it.
    auto *editor = t.table.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "valid");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(t.table.item(5, 2)->text(), QString("valid")); // the delegate commits on its next turn
    QCOMPARE(t.remapped.size(), 1);
}

// Restore splits buses and gives each selected bit its default name, even when the selected rows
// are of different types and not adjacent.
void tst_RemapDataGroup::restoreGivesDefaultNames()
{
    Table t(0, 0);
    // A data bus at bits 8..11 in a group whose trigger width is 4, and the trigger bit 3.
    t.Click(3);
    t.Click(8, Qt::ControlModifier);
    t.table.DoAction(RemapDataGroup::RestoreAction);
    const QStringList rows = Rows(t.table);
    // The bus row is replaced by its four bits: 9 - 1 + 4 = 12 rows.
    QCOMPARE(rows.size(), 12);
    QCOMPARE(rows[3], QString("Trigger 3 cu0_dg0_Trig[3] 1"));
    // Trigger names use the offset itself, while data names subtract the trigger width: offset 8 -
    // 4 gives Data[4], and offset 11 gives Data[7].
    QCOMPARE(rows.mid(8), (QStringList{"Data 8 cu0_dg0_Data[4] 1", "Data 9 cu0_dg0_Data[5] 1",
                                      "Data 10 cu0_dg0_Data[6] 1", "Data 11 cu0_dg0_Data[7] 1"}));
    QCOMPARE(t.table.SelectedRows(), QList<int>{3});
}

// The menu's actions follow the same mask as the shortcuts: a single selected bus can be split but
// not made into a bus. Triggering the action changes the table and reports it once.
void tst_RemapDataGroup::menuFollowsTheMask()
{
    Table t;
    QStringList entries;
    for (QAction *a : t.table.ContextMenu()->actions())
        entries << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(entries, (QStringList{"Make Bus", "Split Bus", "-", "Rename", "-", "Restore"}));
    t.Click(8);
    QVERIFY(!t.table.MenuAction(RemapDataGroup::MakeBusAction)->isEnabled());
    QVERIFY(t.table.MenuAction(RemapDataGroup::SplitBusAction)->isEnabled());
    t.table.MenuAction(RemapDataGroup::SplitBusAction)->trigger();
    QCOMPARE(t.table.rowCount(), 12);
    QCOMPARE(t.remapped.size(), 1);
}

// Cases for the operations addressed by bit offset. The width counts for "make" only. The group
// covers offsets 0 to 11, so 12 is the first one past its end. The codes are cast to int because
// the literals do not fit a signed int.
void tst_RemapDataGroup::offsetOperations_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("nameOut");
    QTest::addColumn<int>("rows");

    QTest::newRow("make bus 4..7") << "make" << 4 << 4 << 0 << "din[3..0]" << 6;
    QTest::newRow("make bus, start inside a bus") << "make" << 9 << 2 << int(0x80010703) << "" << 9;
    QTest::newRow("make bus, end inside a bus") << "make" << 6 << 4 << int(0x80010703) << "" << 9;
    // Bits 7 to 12 hold the whole cnt bus and also run past the last offset, 11; the bus is what
    // gets reported.
    QTest::newRow("make bus, range holds a bus") << "make" << 7 << 6 << int(0x80010703) << "" << 9;
    QTest::newRow("make bus, width 1") << "make" << 4 << 1 << int(0x80010704) << "" << 9;
    QTest::newRow("make bus, beyond the group") << "make" << 20 << 2 << int(0x80010704) << "" << 9;
    QTest::newRow("split a bus by an inner bit") << "split" << 10 << 0 << 0 << "cnt[3..0]" << 12;
    // The name is handed out even though a single bit cannot be split, so nameOut does not tell
    // success from failure.
    QTest::newRow("split one bit") << "split" << 5 << 0 << int(0x80010705) << "d5" << 9;
    QTest::newRow("split nothing") << "split" << 12 << 0 << int(0x80010704) << "" << 9;
    QTest::newRow("rename a bus by an inner bit") << "rename" << 9 << 0 << 0 << "" << 9;
    QTest::newRow("rename nothing") << "rename" << -1 << 0 << int(0x80010704) << "" << 9;
    // Offset 11 is the top bit of the cnt bus, yet the whole bus is restored and the name returned
    // belongs to its lowest bit, 8 - 4 = 4.
    QTest::newRow("restore a bus") << "restore" << 11 << 0 << 0 << "cu1_dg2_Data[4]" << 12;
    QTest::newRow("restore nothing") << "restore" << 12 << 0 << int(0x80010704) << "" << 9;
}

void tst_RemapDataGroup::offsetOperations()
{
    QFETCH(QString, op);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(int, result);
    QFETCH(QString, nameOut);
    QFETCH(int, rows);

    Table t;
    const QStringList before = Rows(t.table);
    QString out;
    const QString newName = "renamed";
    int actual = 0;
    if (op == "make")
        actual = t.table.MakeBusAt(offset, width, nullptr, &out);
    else if (op == "split")
        actual = t.table.SplitBusAt(offset, &out);
    else if (op == "rename")
        actual = t.table.RenameAt(offset, &newName);
    else
        actual = t.table.RestoreAt(offset, &out, 1, 2);
    QCOMPARE(actual, result);
    QCOMPARE(out, nameOut);
    QCOMPARE(t.table.rowCount(), rows);
    // A rejected operation must leave the rows untouched, not merely their number.
    if (result != 0 && op != "split")
        QCOMPARE(Rows(t.table), before);
    // Offset 9 is inside the cnt bus, which is row 8, so that row must carry the new name.
    if (op == "rename" && result == 0)
        QCOMPARE(t.table.item(8, 2)->text(), newName);
    // The table's signals stay quiet: a script operation is not a user's edit.
    QCOMPARE(t.remapped.size(), 0);
    QVERIFY(t.feedback.isEmpty());
}

// Writing back an unedited table must reproduce the same signals; after an edit the project gets
// one signal per row.
void tst_RemapDataGroup::applyWritesTheRowsBack()
{
    Table t;
    const QStringList unchanged = RemapProject::Signals(Group(t.project, 0, 0));
    t.table.ApplyRemapping();
    QCOMPARE(RemapProject::Signals(Group(t.project, 0, 0)), unchanged);
    for (const CfgDBCaptureUnitSignal *s : Group(t.project, 0, 0)->Signals())
        QVERIFY(s->Data());

    // Both the bus name and the output string may be null; the name is then formed from the first
    // bit, giving din[3..0].
    QCOMPARE(t.table.MakeBusAt(4, 4, nullptr, nullptr), 0);
    t.table.ApplyRemapping();
    QCOMPARE(RemapProject::Signals(Group(t.project, 0, 0)),
             (QStringList{"trig0/1/T", "trig1/1/T", "trig2/1/T", "trig3/1/T", "din[3..0]/4/D", "cnt[3..0]/4/D"}));
}

QTEST_MAIN(tst_RemapDataGroup)
#include "tst_RemapDataGroup.moc"
