// The capture-units page and its tree as the user meets them: rows, naming in place, the limits,
// removal with its confirmation, and the editors following the tree (never left on a removed
// record).

#include "CapturePage.h"
#include "foundation/app/AppPersistentSettings.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "ui/coreinsertion/capture/ConfirmRemoveDialog.h"
#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

using CapturePage::Fixture;
using CapturePage::TypeInto;

// Exercises the capture-units page through a Fixture that joins a project, the page and its tree,
// with rows double-clicked, typed into and removed much as a user would. After each action the
// tests compare three views of the same data: the records in the project, the rows of the tree and
// the record held by the unit or data-group editor. The editors hold pointers to records, so a
// removal has to make them let go before they are refreshed. Stored settings are the state that
// could leak between tests, and init() clears them. The count field is also tested alone, without
// the page.
class TestCaptureUnits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. Without it, the "don't ask
    // again" stored by one row of confirmation() would suppress the dialog the next row waits for.
    void init() { AppPersistentSettings().clear(); }
    void countField();
    void countFieldTyping();
    void newProjectShowsOneUnit();
    void namingRowsInPlace();
    void limits_data();
    void limits();
    void nothingAskedWhereNothingMayGo();
    void confirmation_data();
    void confirmation();
    void removingUnitsAndGroupsKeepsEditorsOnLiveRecords();
    void fewerGroupsTypedLetTheGroupEditorGo();
    void clearLetsTheEditorsGo();
    void keysAndScriptOperations();
};

void TestCaptureUnits::countField()
{
    NrOfItemsLineEdit field;
    QSignalSpy values(&field, &NrOfItemsLineEdit::ValueChanged);
    field.SetValue(3);
    QCOMPARE(values.count(), 0); // no format yet
    // Until a format is set the field announces nothing, so the same SetValue(3) is repeated below
    // once format and maximum are known.
    field.SetFormat("%1 out of max. %2");
    field.SetMaximum(16);
    field.SetValue(3);
    QCOMPARE(field.text(), QStringLiteral("3 out of max. 16"));
    QCOMPARE(values.last().at(0).toInt(), 3);
    QCOMPARE(field.Value(), 3);
    values.clear();
    // Lowering the maximum below the value pulls the value down, 3 to 2, and announces it. Raising
    // it to 8 afterwards does not bring the 3 back.
    field.SetMaximum(2);
    QCOMPARE(field.text(), QStringLiteral("2 out of max. 2"));
    QCOMPARE(values.last().at(0).toInt(), 2);
    field.SetMaximum(8);
    QCOMPARE(values.last().at(0).toInt(), 2);
    values.clear();
    // Setting the maximum it already has must stay silent, so listeners are not told of a change
    // that did not happen.
    field.SetMaximum(8);
    QCOMPARE(values.count(), 0);
    // Above the maximum is shown and announced unchanged.
    field.SetValue(20);
    QCOMPARE(field.text(), QStringLiteral("20 out of max. 8"));
    // Reading stops at the first character that is no digit, so 12 is found and the 40 ignored;
    // text without a leading number counts as 0.
    QCOMPARE(NrOfItemsLineEdit::ParseLeadingNumber("12 out of 40"), 12);
    QCOMPARE(NrOfItemsLineEdit::ParseLeadingNumber("x"), 0);
}

void TestCaptureUnits::countFieldTyping()
{
    QWidget window;
    NrOfItemsLineEdit field(&window);
    // A second widget gives the focus somewhere to go; the field applies its text when it loses
    // the focus.
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus changes are delivered only within an active window, so the test has to wait for
    // activation before it moves the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field.SetFormat("%1 out of max. %2");
    field.SetMaximum(16);
    field.SetValue(3);
    QSignalSpy values(&field, &NrOfItemsLineEdit::ValueChanged);
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());
    field.setFocus();
    QTRY_VERIFY(field.hasFocus());
    // Gaining the focus strips the text down to the bare number for editing; the format comes back
    // when the value is applied.
    QCOMPARE(field.text(), QStringLiteral("3"));
    // Selects the whole text first, so the 5 replaces the 3 instead of being added to it.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&field, "5");
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), QStringLiteral("5 out of max. 16"));
    QVERIFY(!field.hasFocus());
    QCOMPARE(values.count(), 1); // the focus-out after Return applies nothing again
    QCOMPARE(values.last().at(0).toInt(), 5);
    // 17 is refused by the validator; an emptied field left applies 0.
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Delete);
    other.setFocus();
    QCOMPARE(values.last().at(0).toInt(), 0);
    QCOMPARE(field.text(), QStringLiteral("0 out of max. 16"));
}

void TestCaptureUnits::newProjectShowsOneUnit()
{
    Fixture f;
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 1);
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 1);
    // Rows() indents children by two spaces. The add row of a unit comes after its groups, and the
    // add row for units is last at the top level.
    QCOMPARE(f.Rows(), QStringList({"Capture Unit 1", "  Data Group 1", "  Double click to add Data Group",
                                    "Double click to add Capture Unit"}));
    QCOMPARE(f.CountLabel()->text(), QStringLiteral("(1 out of max. 16)"));
    // Page 0 is the capture-unit editor and page 1 the data-group editor.
    QCOMPARE(f.page.CurrentPage(), 0);
    QCOMPARE(f.page.CaptureUnitPage()->Unit(), f.Unit(0));
    // The hint rows are orange-red and carry no remove icon.
    IPTreeItem *hint = f.Tree()->RowWidget(f.Tree()->topLevelItem(1));
    QVERIFY(hint->IsHint());
    QVERIFY(hint->styleSheet().contains("rgba(255, 83, 31, 192)"));
}

void TestCaptureUnits::namingRowsInPlace()
{
    Fixture f;
    QSignalSpy updated(&f.page, &CaptureUnits::CfgUpdated);
    // The add row, double-clicked: the line edit proposes the next number; Return adds the unit.
    f.DoubleClick(f.Tree()->topLevelItem(1));
    QVERIFY(f.Tree()->IsEditing());
    QCOMPARE(f.Tree()->EditLine()->text(), QStringLiteral("Capture Unit 2"));
    QTest::keyClick(f.Tree()->EditLine(), Qt::Key_Return);
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 2);
    QCOMPARE(f.Unit(1)->Name(), QStringLiteral("Capture Unit 2"));
    QCOMPARE(f.Unit(1)->NrOfDataGroups(), 1);
    // The added unit becomes the current row, and the unit editor moves to it in the same step.
    QCOMPARE(f.CurrentText(), QStringLiteral("Capture Unit 2"));
    QCOMPARE(f.page.CaptureUnitPage()->Unit(), f.Unit(1));
    QCOMPARE(f.CountLabel()->text(), QStringLiteral("(2 out of max. 16)"));
    // The whole addition, with its default group and the new selection, must report a single
    // update.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(f.Tree()->topLevelItemCount(), 3);

    // F2 on the new unit, cleared, Return: the stored name is empty, the row shows the fallback.
    f.Tree()->setFocus();
    QTest::keyClick(f.Tree(), Qt::Key_F2);
    QVERIFY(f.Tree()->IsEditing());
    f.TypeName(QString());
    // An empty name is stored as such, and the text shown is made up from the unit's position:
    // index 1 gives "Capture Unit 2". A caller that needs to know whether a name was given must
    // read StoredName().
    QCOMPARE(f.Unit(1)->StoredName(), QString());
    QCOMPARE(f.CurrentText(), QStringLiteral("Capture Unit 2"));
    // Renamed: the editor's title follows at once.
    QTest::keyClick(f.Tree(), Qt::Key_F2);
    f.TypeName("fast");
    QCOMPARE(f.page.CaptureUnitPage()->findChild<QLabel *>("title_label")->text(), QStringLiteral("fast"));

    // A group renamed, then a rename cancelled with Escape.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(0));
    QTest::keyClick(f.Tree(), Qt::Key_F2);
    f.TypeName("adc");
    QCOMPARE(f.Unit(0)->DataGroup(0)->Name(), QStringLiteral("adc"));
    QCOMPARE(f.page.DataGroupPage()->findChild<QLabel *>("title_label")->text(), QStringLiteral("adc"));
    QTest::keyClick(f.Tree(), Qt::Key_F2);
    // Escape drops the typed text before it reaches the record, so both the record and the row
    // keep "adc".
    f.TypeName("lost", Qt::Key_Escape);
    QVERIFY(!f.Tree()->IsEditing());
    QCOMPARE(f.Unit(0)->DataGroup(0)->Name(), QStringLiteral("adc"));
    QCOMPARE(f.CurrentText(), QStringLiteral("adc"));

    // Escape on the add row restores its hint and adds nothing.
    f.DoubleClick(f.Tree()->topLevelItem(2));
    f.TypeName("never", Qt::Key_Escape);
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 2);
    QCOMPARE(f.Rows().last(), QStringLiteral("Double click to add Capture Unit"));
    QVERIFY(f.Tree()->RowWidget(f.Tree()->topLevelItem(2))->IsHint());

    // A group added through the add row of unit 1 (netlist flow: the count is not typed).
    f.DoubleClick(f.Tree()->topLevelItem(0)->child(1));
    // The proposed number comes from the count of groups, not from their names: the only group is
    // now called "adc" and the proposal is still 2.
    QCOMPARE(f.Tree()->EditLine()->text(), QStringLiteral("Data Group 2"));
    QTest::keyClick(f.Tree()->EditLine(), Qt::Key_Return);
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 2);
    QCOMPARE(f.Rows().mid(0, 4), QStringList({"Capture Unit 1", "  adc", "  Data Group 2",
                                               "  Double click to add Data Group"}));
}

void TestCaptureUnits::limits_data()
{
    QTest::addColumn<bool>("units");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("capture units") << true << "Maximum Number of Capture Units Reached"
                                   << "The maximum number of capture units has been reached.\n"
                                      "Consider removing one capture unit.";
    QTest::newRow("data groups") << false << "Maximum Number of Data Groups Reached"
                                 << "The maximum number of data groups has been reached.\n"
                                    "Consider removing one data group.";
}

void TestCaptureUnits::limits()
{
    QFETCH(bool, units);
    QFETCH(QString, title);
    QFETCH(QString, text);
    BoxRecorder boxes;
    Fixture f;
    // Starts at 1 because a new project already has one unit with one group; 15 additions reach
    // the limit of 16.
    for (int i = 1; i < 16; ++i) {
        if (units)
            f.Tree()->AddCaptureUnit(QString());
        else
            f.Tree()->AddDataGroup(QString());
    }
    QCOMPARE(units ? f.Units()->NrOfCaptureUnits() : f.Unit(0)->NrOfDataGroups(), 16);
    // Filling up to the limit is allowed without a message; only the attempt to go beyond it
    // brings the warning.
    QVERIFY(boxes.boxes.isEmpty());
    // Sixteen units or groups take rows 0 to 15, so the add row is at index 16 and can still be
    // double-clicked when the limit is reached.
    QTreeWidgetItem *addRow = units ? f.Tree()->topLevelItem(16) : f.Tree()->topLevelItem(0)->child(16);
    f.DoubleClick(addRow);
    QTest::keyClick(f.Tree()->EditLine(), Qt::Key_Return);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).kind, VelMsgBox::Kind::Warning);
    QCOMPARE(boxes.boxes.at(0).title, title);
    QCOMPARE(boxes.boxes.at(0).text, text);
    QCOMPARE(units ? f.Units()->NrOfCaptureUnits() : f.Unit(0)->NrOfDataGroups(), 16);
    QVERIFY(f.Tree()->RowWidget(addRow)->IsHint());
    // The selection after the refusal differs: for units it goes to the last unit, for groups it
    // stays on the add row.
    if (units)
        QCOMPARE(f.Tree()->currentItem(), f.Tree()->topLevelItem(15));
    else
        QCOMPARE(f.Tree()->currentItem(), addRow);
}

void TestCaptureUnits::nothingAskedWhereNothingMayGo()
{
    Fixture f;
    int asked = 0;
    // A modal dialog would block the key click that opened it. A timer still fires inside the
    // dialog's own event loop, so it can count the dialog and close it, and a wrongly asked
    // question fails the test instead of hanging it.
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<ConfirmRemoveDialog *>(QApplication::activeModalWidget())) {
            ++asked;
            QApplication::activeModalWidget()->close();
        }
    });
    watch.start(0);
    // The only unit, the only group, and both hint rows: the Delete key and the menu do nothing.
    for (QTreeWidgetItem *row : {f.Tree()->topLevelItem(0), f.Tree()->topLevelItem(0)->child(0),
                                 f.Tree()->topLevelItem(0)->child(1), f.Tree()->topLevelItem(1)}) {
        f.Tree()->setCurrentItem(row);
        f.Tree()->setFocus();
        QTest::keyClick(f.Tree(), Qt::Key_Delete);
        // Starts as true so that the check proves CanRemove has refused, not merely left the
        // variable alone.
        bool may = true;
        f.Tree()->CanRemove(f.Tree()->RowWidget(row), may);
        QVERIFY(!may);
    }
    QCOMPARE(asked, 0);
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 1);
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 1);
}

void TestCaptureUnits::confirmation_data()
{
    QTest::addColumn<bool>("dontAsk");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("unitsLeft");
    // An invalid QVariant means the key was never written. Ticking the box writes false with
    // either answer, so "no" can also switch the question off.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("yes") << false << true << 1 << QVariant();
    QTest::newRow("no") << false << false << 2 << QVariant();
    QTest::newRow("no, don't ask again") << true << false << 2 << QVariant(false);
    QTest::newRow("yes, don't ask again") << true << true << 1 << QVariant(false);
}

void TestCaptureUnits::confirmation()
{
    QFETCH(bool, dontAsk);
    QFETCH(bool, yes);
    QFETCH(int, unitsLeft);
    QFETCH(QVariant, stored);
    Fixture f;
    // A second unit is needed, since the only unit of a project can't be removed and no question
    // would come.
    f.Tree()->AddCaptureUnit("second");
    QString question;
    // Has to be set up before the Delete key is sent: the key click does not return until the
    // dialog is closed, and this callback is what closes it.
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<ConfirmRemoveDialog *>(modal);
        QVERIFY(dialog);
        question = dialog->Text();
        // The box is ticked before the button is clicked, because the click ends the dialog and
        // its state is taken then.
        dialog->findChild<QCheckBox *>("autoConfirm_checkBox")->setChecked(dontAsk);
        dialog->findChild<QPushButton *>(yes ? "yes_pushButton" : "no_pushButton")->click();
    });
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(1));
    QTest::keyClick(f.Tree(), Qt::Key_Delete);
    QCOMPARE(question, QStringLiteral("Confirm removing capture unit."));
    QCOMPARE(f.Units()->NrOfCaptureUnits(), unitsLeft);
    QCOMPARE(AppPersistentSettings().value("CoreInsertion/CaptureUnit/ConfirmRemove"), stored);
    // Only the "no, don't ask again" row gets here. No callback is waiting now, so a dialog that
    // did appear would have nobody to answer it.
    if (dontAsk && unitsLeft == 2) {
        // Asked no more: the next removal goes ahead at once.
        f.Tree()->setCurrentItem(f.Tree()->topLevelItem(1));
        QTest::keyClick(f.Tree(), Qt::Key_Delete);
        QCOMPARE(f.Units()->NrOfCaptureUnits(), 1);
    }
}

void TestCaptureUnits::removingUnitsAndGroupsKeepsEditorsOnLiveRecords()
{
    AppPersistentSettings settings;
    // Units and groups have separate settings. Both are switched off so that the removals below go
    // through without a dialog.
    settings.setValue("CoreInsertion/CaptureUnit/ConfirmRemove", false);
    settings.setValue("CoreInsertion/DataGroup/ConfirmRemove", false);
    Fixture f;
    f.Tree()->AddCaptureUnit("B");
    f.Tree()->AddCaptureUnit("C");
    f.Unit(0)->SetName("A");
    QCOMPARE(f.CountLabel()->text(), QStringLiteral("(3 out of max. 16)"));
    // The close icon of unit A.
    QTreeWidgetItem *first = f.Tree()->topLevelItem(0);
    // Emits the signal of the row's remove icon directly, which takes the same path as a click on
    // it.
    emit f.Tree()->RowWidget(first)->Remove();
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 2);
    // The remaining units move up, so B is now index 0 and the selection and the unit editor must
    // both have moved to it.
    QCOMPARE(f.Unit(0)->Name(), QStringLiteral("B"));
    QCOMPARE(f.CountLabel()->text(), QStringLiteral("(2 out of max. 16)"));
    QCOMPARE(f.CurrentText(), QStringLiteral("B"));
    QCOMPARE(f.page.CaptureUnitPage()->Unit(), f.Unit(0));

    // The group shown in the data-group editor goes: the editor lets it go and the unit shows.
    f.Tree()->SelectCaptureUnit("B");
    f.Tree()->AddDataGroup("g2");
    QTreeWidgetItem *unitB = f.Tree()->topLevelItem(0);
    // B's rows are its first group at 0, "g2" at 1 and the add row at 2. Selecting "g2" brings up
    // the data-group editor with that record.
    f.Tree()->setCurrentItem(unitB->child(1));
    QCOMPARE(f.page.CurrentPage(), 1);
    QCOMPARE(f.page.DataGroupPage()->Group(), f.Unit(0)->DataGroup(1));
    emit f.Tree()->RowWidget(unitB->child(1))->Remove();
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 1);
    // The pointer must be null as soon as the group is gone, since any later refresh would
    // otherwise read a deleted record.
    QCOMPARE(f.page.DataGroupPage()->Group(), nullptr);
    QCOMPARE(f.page.CurrentPage(), 0);
    QCOMPARE(f.Tree()->currentItem(), unitB);
    // Whatever the editors are asked now reads live records only (ASan watches this).
    f.page.DataGroupPage()->Refresh();
    f.page.CaptureUnitPage()->Refresh();
    f.page.Refresh();
    // After the refreshes the group editor has picked up the one group still left in the unit.
    QCOMPARE(f.page.DataGroupPage()->Group(), f.Unit(0)->DataGroup(0));

    // A unit whose group the data-group editor shows goes: neither editor keeps it.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(1)->child(0));
    // Confirms that the data-group editor really holds a record of unit C; otherwise the removal
    // that follows would prove nothing.
    QCOMPARE(f.page.DataGroupPage()->Unit(), f.Unit(1));
    f.Tree()->RemoveCaptureUnit("C");
    QVERIFY(f.page.DataGroupPage()->Unit() != f.Unit(0) || f.page.DataGroupPage()->Group() == nullptr);
    QCOMPARE(f.page.CaptureUnitPage()->Unit(), f.Unit(0));
}

void TestCaptureUnits::fewerGroupsTypedLetTheGroupEditorGo()
{
    // RTL flow: the data-group editor still holds group 3 (hidden behind the unit editor) when
    // the count typed into the unit editor removes it.
    Fixture f(1);
    CaptureUnit *editor = f.page.CaptureUnitPage();
    auto *groups = f.Find<NrOfItemsLineEdit>(editor, "NrOfDataGroups_lineEdit");
    TypeInto(groups, "3");
    TypeInto(f.Find<NrOfItemsLineEdit>(editor, "NrOfDataProbes_lineEdit"), "4");
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(2));
    QCOMPARE(f.page.DataGroupPage()->Group(), f.Unit(0)->DataGroup(2));
    // Going back to the unit row hides the data-group editor but does not make it let go of group
    // 3, which is the state this test needs.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
    // Going from 3 groups to 2 deletes index 2, the very record the hidden editor holds.
    TypeInto(groups, "2");
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 2);
    QCOMPARE(f.page.DataGroupPage()->Group(), nullptr);
    // Asked now, the editors read live records only (ASan watches this).
    f.page.DataGroupPage()->Refresh();
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(1));
    QCOMPARE(f.page.DataGroupPage()->Group(), f.Unit(0)->DataGroup(1));
    // The 4 typed as the number of data probes applies to the unit's groups, so the second group
    // has 4 signals without being edited itself.
    QCOMPARE(f.Unit(0)->DataGroup(1)->NrOfSignals(), 4);
}

void TestCaptureUnits::clearLetsTheEditorsGo()
{
    Fixture f;
    f.Tree()->AddCaptureUnit("B");
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(1)->child(0));
    // As on closing a project: the records go first, then the page is cleared and shown.
    f.project.Clear();
    // The records are already gone at this point, so clearing the page must drop its pointers
    // without reading through them.
    f.page.Clear();
    QCOMPARE(f.page.CaptureUnitPage()->Unit(), nullptr);
    QCOMPARE(f.page.DataGroupPage()->Group(), nullptr);
    QCOMPARE(f.Rows(), QStringList({"Double click to add Capture Unit"}));
    // Showing and refreshing the page with no configuration must work too, as there is no record
    // for the editors to fall back on.
    f.page.hide();
    f.page.show();
    f.page.Refresh();
    f.page.SetConfiguration(&f.project);
    f.page.Refresh();
    // The rows match a new project again: one unit, one group and the two add rows.
    QCOMPARE(f.Rows().size(), 4);
}

void TestCaptureUnits::keysAndScriptOperations()
{
    Fixture f;
    f.Tree()->AddCaptureUnit("A");
    f.Tree()->AddCaptureUnit("B");
    QCOMPARE(f.Tree()->CaptureUnitNames(), QStringLiteral("\"Capture Unit 1\" \"A\" \"B\""));
    // An unknown name gives -1 and leaves the selection where it was, on B, the unit added last.
    // Success is reported as 0.
    QCOMPARE(f.Tree()->SelectCaptureUnit("nope"), -1);
    QCOMPARE(f.CurrentText(), QStringLiteral("B"));
    QCOMPARE(f.Tree()->SelectCaptureUnit("A"), 0);
    // The group goes to the unit of the current row, here A at index 1, and becomes the current
    // row itself.
    QCOMPARE(f.Tree()->AddDataGroup("x"), 0);
    QCOMPARE(f.Unit(1)->NrOfDataGroups(), 2);
    QCOMPARE(f.CurrentText(), QStringLiteral("x"));
    QCOMPARE(f.Tree()->DataGroupNames(), QStringLiteral("\"Data Group 1\" \"x\""));
    QCOMPARE(f.Tree()->RemoveDataGroup("none"), -1);
    QCOMPARE(f.Tree()->RemoveDataGroup("x"), 0);
    QCOMPARE(f.Tree()->RemoveDataGroup("Data Group 1"), -1); // the last group stays
    // With three units, index 3 is the add row. It belongs to no unit, so there is nothing to add
    // a group to and the call returns -1.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(3));
    QCOMPARE(f.Tree()->AddDataGroup("y"), -1);
    // Arrow keys and F2 with a modifier do nothing.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
    QTest::keyClick(f.Tree(), Qt::Key_Down);
    // The selection stays put although a row lies below, so the arrow keys must not reach the
    // tree's default handling.
    QCOMPARE(f.Tree()->currentItem(), f.Tree()->topLevelItem(0));
    QTest::keyClick(f.Tree(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!f.Tree()->IsEditing());
    // Removal by name asks no question, even though the settings are cleared and the Delete key
    // would ask. The last remaining unit is refused with -1, just as the last group was.
    QCOMPARE(f.Tree()->RemoveCaptureUnit("A"), 0);
    QCOMPARE(f.Tree()->RemoveCaptureUnit("B"), 0);
    QCOMPARE(f.Tree()->RemoveCaptureUnit("Capture Unit 1"), -1);
}

// Supplies main() with a QApplication, which the widgets need. The generated moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCaptureUnits)
#include "tst_CaptureUnits.moc"
