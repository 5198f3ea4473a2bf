// The AND/OR equation editor and the trigger-signal dialog: the operators a new condition is
// offered, adding and removing conditions in the record and the table, the other-capture-units
// term, the anchor points reported to the output diagram, and the dialog's hand-over.

#include "DebuggingTestProject.h"

#include "support/ModalDialogs.h"

#include "foundation/widgets/ClickableLabel.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBTriggerSettings.h"
#include "ui/debugging/equation/AllTriggerSignals.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/trigger/OtherCaptureUnitsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Three units (numbers 1 to 3); the editor works on the AND part of unit `unit`'s trigger.
struct Editor
{
    // The title does more than label the editor: it picks the half of the trigger equation that
    // every test then inspects through `part`. `unit` is a position counted from 0, so unit 1 is
    // the capture unit numbered 2.
    explicit Editor(const QString &title = QStringLiteral("AND Equation"), int unit = 0)
        : project({1, 2, 3}, 0)
    {
        // Four probes of 8, 1, 16 and 4 bits, known to the tests as p0 to p3 in this order. Tests
        // pick them by position, so reordering the widths changes which probe is the single bit
        // and breaks the operator masks.
        for (int w : {8, 1, 16, 4})
            project.AddProbe(project.Unit(unit), w);
        project.Sync();
        widget.SetTitle(title);
        CfgDBEquation *eq = project.Entry(unit)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->TriggerEquation();
        // The match is case-sensitive: "OR Equation" contains "OR" and selects the OR part, while
        // any title without those capitals falls back to the AND part.
        part = title.contains(QLatin1String("OR")) ? eq->OrEquation() : eq->AndEquation();
        // The widget works on the same record that `part` points to, so a test can act through the
        // widget and check the record, or change the record and reload the widget.
        widget.SetEquation(&project.db, unit, 0, part);
        widget.Reload();
        unitIndex = unit;
    }
    // Looked up afresh on each call through `unitIndex`, which the constructor sets last.
    // Positions in the list match the order in which the probes were added.
    QList<CfgDBCaptureUnitSignal *> Signals() { return project.Unit(unitIndex)->DataGroup(0)->TriggerSignals(); }

    // Declared before the widget so that it is built first and destroyed last; the widget is given
    // pointers into this project.
    DebuggingTestProject project;
    EquationWidget widget;
    CfgDBAndOrEquation *part = nullptr;
    int unitIndex = 0;
};

// Keeps the order of the record, so comparing the result checks the sequence of the conditions as
// well as which ones are there.
QStringList ProbeNames(const QList<CfgDBEquationSignal *> &conditions)
{
    QStringList names;
    for (const CfgDBEquationSignal *c : conditions)
        names << c->Probe()->Name();
    return names;
}

} // namespace

// Each test builds its own Editor, acts through the widget or its child controls, and then
// compares two views of the same data: the record in `part` and the names or cells the widget
// shows. Child controls are found by object name, so renaming one in the widget breaks the tests
// here. Signals that carry a reference argument are answered by lambdas in the test, which stand
// in for the widget's owner.
class TestEquationWidget : public QObject
{
    Q_OBJECT

private slots:
    void operatorMask_data();
    void operatorMask();
    void addAndRemove_data();
    void addAndRemove();
    void namesOfTheDataGroup();
    void otherCaptureUnitsTerm();
    void useOtherUnitsReportsChange();
    void editOtherUnitsThroughTheDialog();
    void title();
    void anchorPointsInHost();
    void dialogAddSelected_data();
    void dialogAddSelected();
    void dialogAddAll_data();
    void dialogAddAll();
    void grab();
};

// Bit 0 of the mask goes with "==" and bit 1 with "!=", as the two single-operator rows show.
// `first` is the operator expected at the top of the box.
void TestEquationWidget::operatorMask_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("signal"); // position among the probes 8, 1, 16, 4 bits
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("first");

    // A bus in the AND part is offered one operator only, and the next row shows the opposite one
    // for the OR part. The 1-bit probe gets both, 0x1 | 0x2 = 0x3, in either part.
    QTest::newRow("bus in AND") << "AND Equation" << 0 << 0 << 0x1 << "==";
    QTest::newRow("bus in OR") << "OR Equation" << 2 << 0 << 0x2 << "!=";
    QTest::newRow("bit in AND") << "AND Equation" << 1 << 0 << 0x3 << "==";
    QTest::newRow("bit in OR") << "OR Equation" << 1 << 0 << 0x3 << "==";
    // 0xFD is 1111 1101 in binary: everything except bit 1, the "!=" that a bus in the AND part is
    // not offered. The 1-bit probe in the next row has no such gap and gets 0xFF.
    QTest::newRow("bus in AND, comparisons") << "AND Equation" << 0 << 1 << 0xFD << "==";
    QTest::newRow("bit, comparisons") << "OR Equation" << 1 << 1 << 0xFF << "==";
}

void TestEquationWidget::operatorMask()
{
    QFETCH(QString, title);
    QFETCH(int, signal);
    QFETCH(int, unitType);
    Editor e(title);
    // Has to come before the condition is added, because the mask is read from the new condition
    // afterwards. The Editor was already bound and loaded by then, so the type must not be
    // remembered from that time.
    e.project.Unit(0)->SetTriggerUnitType(quint8(unitType));
    e.widget.AddConditions({e.Signals()[signal]});
    // QTEST compares with the named data column and needs the same type on both sides, hence the
    // cast to int.
    QTEST(int(e.part->Signals().first()->OperationMask()), "mask");
    QTEST(e.widget.Table()->OperationWidget(0)->OperatorBox()->itemText(0), "first");
}

// Both selection orders must give the same result. Removing row 1 first moves p3 from row 3 to row
// 2, so a removal that used the old row numbers in ascending order would miss it.
void TestEquationWidget::addAndRemove_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("3 then 1") << QList<int>{3, 1};
    QTest::newRow("1 then 3") << QList<int>{1, 3};
}

void TestEquationWidget::addAndRemove()
{
    QFETCH(QList<int>, clicks);
    Editor e;
    QSignalSpy changed(&e.widget, &EquationWidget::SignalsChanged);
    const QList<CfgDBCaptureUnitSignal *> all = e.Signals();
    e.widget.AddConditions(all);
    // One signal for each added condition, so 4 here, not one for the whole call.
    QCOMPARE(changed.count(), all.size());
    QCOMPARE(ProbeNames(e.part->Signals()), (QStringList{"p0", "p1", "p2", "p3"}));
    QCOMPARE(e.widget.SignalNames(), ProbeNames(e.part->Signals()));
    QVERIFY(e.widget.ContainsSignal(all[2]));

    // Leaves exactly the rows in `clicks` selected, whatever adding the conditions may have
    // selected. The Select flag below adds to the selection, so the order of the clicks is kept.
    e.widget.Table()->clearSelection();
    for (int row : clicks)
        e.widget.Table()->selectionModel()->select(e.widget.Table()->model()->index(row, 1),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    e.widget.RemoveSignals();
    QCOMPARE(ProbeNames(e.part->Signals()), (QStringList{"p0", "p2"}));
    QCOMPARE(e.widget.SignalNames(), (QStringList{"p0", "p2"}));
    // The pointer is still good after the removal: it refers to the signal of the data group, and
    // only the condition built on it has left the equation.
    QVERIFY(!e.widget.ContainsSignal(all[1]));
    // Each row still edits its own condition.
    QCOMPARE(e.widget.Table()->Condition(1), e.part->Signals()[1]);

    // Reloading shows the record as it stands.
    e.widget.Reload();
    QCOMPARE(e.widget.SignalNames(), (QStringList{"p0", "p2"}));
}

void TestEquationWidget::namesOfTheDataGroup()
{
    Editor e;
    // Filled beforehand to prove that the check replaces the list instead of appending to it:
    // "stale" must be gone, and a successful check must leave the list empty.
    QStringList invalid{QStringLiteral("stale")};
    QVERIFY(!e.widget.CheckSignalsOfDataGroup({"p2", "nope", "p0"}, invalid));
    QCOMPARE(invalid, QStringList{"nope"});
    QVERIFY(e.widget.CheckSignalsOfDataGroup({"p2", "p0"}, invalid));
    QVERIFY(invalid.isEmpty());

    // Added in the data group's order, whatever the order of the names.
    e.widget.AddSignalsByName({"p3", "p0", "nope"});
    QCOMPARE(e.widget.SignalNames(), (QStringList{"p0", "p3"}));
    // The equation holds p0 and p3 at this point. p0 passes, while p1, given twice, is reported
    // once.
    QVERIFY(!e.widget.CheckSignalNames({"p0", "p1", "p1"}, invalid));
    QCOMPARE(invalid, QStringList{"p1"});

    // The two calls that follow work on the selection, so this must come first. p3 is the second
    // condition, at position 1.
    e.widget.SelectSignals({"p3"});
    QByteArray states;
    QCOMPARE(e.widget.SelectedEnabledStates(states), 0);
    // One byte for the one selected condition, with the value 1 for enabled.
    QCOMPARE(states, QByteArray(1, 1));
    e.widget.SetSelectedEnabled(false);
    // Only the selected p3 is switched off; p0 at position 0 keeps its state.
    QVERIFY(!e.part->Signals()[1]->Enable());
    QVERIFY(e.part->Signals()[0]->Enable());
}

void TestEquationWidget::otherCaptureUnitsTerm()
{
    // Position 1 is capture unit 2, so the others are units 1 and 3, at bits 0 and 2.
    Editor e(QStringLiteral("AND Equation"), 1);
    CfgDBOtherCaptureUnits *other = e.part->OtherCaptureUnits();
    other->SetEnable(true);
    other->SetCaptureUnitEnable(0x7); // its own unit's bit is never listed
    // Bit 2 belongs to unit 3, which therefore appears as "!CU3" or, in the long form, with "not".
    other->SetCaptureUnitInvert(0x4);
    qint32 commonClock = 0;
    // The widget does not hold the common clock mask itself but asks for it with this signal. The
    // connection is direct, so the lambda has filled in the reference by the time the emit
    // returns.
    QObject::connect(&e.widget, &EquationWidget::GetOtherCaptureUnitsCommonClock,
                     [&commonClock](qint32 &mask) { mask = commonClock; });

    QCOMPARE(e.widget.OtherCaptureUnitsText(false), QStringLiteral("CU1, !CU3"));
    QCOMPARE(e.widget.OtherCaptureUnitsText(true),
             QStringLiteral("\"Capture Unit 1\", not \"Capture Unit 3\""));
    // Bit 2 again, so unit 3 turns blue. No reload is needed in between: the text is put together,
    // and the mask asked for, on each call.
    commonClock = 0x4;
    QCOMPARE(e.widget.OtherCaptureUnitsText(false), QStringLiteral("CU1, <font color=\"blue\">!CU3</font>"));
    // Switching the term off drops the colour but not the names, although the common clock mask is
    // still 0x4.
    other->SetEnable(false);
    QCOMPARE(e.widget.OtherCaptureUnitsText(false), QStringLiteral("CU1, !CU3"));
}

void TestEquationWidget::useOtherUnitsReportsChange()
{
    Editor e;
    QSignalSpy changed(&e.widget, &EquationWidget::SignalsChanged);
    auto *box = e.widget.findChild<QCheckBox *>(QStringLiteral("useOtherCaptureUnits_checkBox"));
    auto *edit = e.widget.findChild<ClickableLabel *>(QStringLiteral("editOtherCaptureUnits_label"));
    // The term starts switched off, and its edit label is only usable while it is on.
    QVERIFY(!edit->isEnabled());
    box->click();
    QVERIFY(e.part->OtherCaptureUnits()->Enable());
    QVERIFY(edit->isEnabled());
    QCOMPARE(changed.count(), 1);
}

void TestEquationWidget::editOtherUnitsThroughTheDialog()
{
    Editor e(QStringLiteral("AND Equation"), 1);
    e.part->OtherCaptureUnits()->SetEnable(true);
    // The enable flag was set directly in the record, so the widget has to be brought up to date
    // before its label is clicked.
    e.widget.Reload();
    // Plays the owner's store for the common clock mask: one signal reads it, the other writes it
    // back.
    qint32 commonClock = 0;
    QObject::connect(&e.widget, &EquationWidget::GetOtherCaptureUnitsCommonClock,
                     [&commonClock](qint32 &mask) { mask = commonClock; });
    QObject::connect(&e.widget, &EquationWidget::SetOtherCaptureUnitsCommonClock,
                     [&commonClock](int mask) { commonClock = mask; });
    // Starts at a value no model returns, so the comparison with 2 fails if the dialog never
    // opened.
    int rows = -1;
    // Must be set up before the click that opens the dialog, because that click does not return
    // until the dialog is closed.
    ModalDialogs::WhenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<OtherCaptureUnitsDialog *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &e.widget);
        rows = dialog->findChild<QTableView *>()->model()->rowCount();
        // The first other unit (position 0): used, inverted, on the common clock.
        dialog->CellCheckBox(0, OtherCaptureUnitsDialog::EnableColumn)->click();
        dialog->CellCheckBox(0, OtherCaptureUnitsDialog::InvertColumn)->click();
        dialog->CellCheckBox(0, OtherCaptureUnitsDialog::CommonClockColumn)->click();
        // Ends the modal dialog and lets the click that opened it return.
        dialog->findChild<QPushButton *>(QStringLiteral("done_pushButton"))->click();
    });
    QTest::mouseClick(e.widget.findChild<QLabel *>(QStringLiteral("editOtherCaptureUnits_label")), Qt::LeftButton);
    QCOMPARE(rows, 2); // every unit but its own
    // Row 0 is capture unit 1, which is bit 0, so all three masks become 0x1.
    QCOMPARE(e.part->OtherCaptureUnits()->CaptureUnitEnable(), 0x1);
    QCOMPARE(e.part->OtherCaptureUnits()->CaptureUnitInvert(), 0x1);
    QCOMPARE(commonClock, 0x1);
    QCOMPARE(e.widget.findChild<QLabel *>(QStringLiteral("otherCaptureUnits_label"))->text(),
             e.widget.OtherCaptureUnitsText(e.part->OtherCaptureUnits()->ShowLongNames()));
    // Only a part of the text is checked, because the unit is now on the common clock and its name
    // is wrapped in colour markup.
    QVERIFY(e.widget.OtherCaptureUnitsText(false).contains(QStringLiteral("!CU1")));
}

void TestEquationWidget::title()
{
    // Without an equation there is no unit to name, so the title comes back unchanged.
    EquationWidget unbound;
    unbound.SetTitle(QStringLiteral("AND Equation"));
    QCOMPARE(unbound.Title(), QStringLiteral("AND Equation"));

    Editor e;
    e.project.Unit(0)->SetName(QStringLiteral("Unit A"));
    // Set again after the renaming, so that the tooltip checked below is one made with the new
    // name.
    e.widget.SetTitle(QStringLiteral("AND Equation"));
    QCOMPARE(e.widget.Title(), QStringLiteral("Unit A - AND Equation"));
    QCOMPARE(e.widget.findChild<QLabel *>(QStringLiteral("addSignals_label"))->toolTip(),
             QStringLiteral("Add a condition to the Unit A - AND Equation."));
}

void TestEquationWidget::anchorPointsInHost()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *host = new FloatingWidgetHost(&page);
    layout->addWidget(host);
    auto *widget = new EquationWidget(host);
    QSignalSpy moved(widget, &EquationWidget::Move);
    host->SetFloatingWidget(widget);
    page.resize(640, 360);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A resize after the window has its place: the last report is the one of this geometry.
    moved.clear();
    page.resize(700, 420);
    QTRY_VERIFY(!moved.isEmpty());

    // The expected points are computed from the live sizes, so they hold for any font or style.
    const int h = widget->height();
    const int t = widget->findChild<QWidget *>(QStringLiteral("title_widget"))->height();
    const int e = widget->findChild<QWidget *>(QStringLiteral("editOtherCaptureUnits_label"))->height();
    const int w = widget->Table()->width();
    // A resize may be reported more than once while the layout settles; the last report counts.
    const QList<QVariant> last = moved.last();
    // Halfway down the area between the title bar and the bottom line, at the right edge of the
    // table. With h = 300, t = 20 and e = 18, y is 21 + 260 / 2 = 151.
    QCOMPARE(last[0].toPoint(), widget->mapToGlobal(QPoint(w, t + 1 + (h - e - t - 2) / 2)));
    // The middle of the bottom line. With the same numbers, y is 300 - 1 - 9 = 290.
    QCOMPARE(last[1].toPoint(), widget->mapToGlobal(QPoint(w, h - 1 - e / 2)));

    // Outside a host the editor reports nothing.
    EquationWidget loose;
    // Attached before the widget is shown, so that a report made during showing would be counted
    // too.
    QSignalSpy looseMoved(&loose, &EquationWidget::Move);
    loose.resize(500, 300);
    loose.show();
    QVERIFY(QTest::qWaitForWindowExposed(&loose));
    QCOMPARE(looseMoved.count(), 0);
}

void TestEquationWidget::dialogAddSelected_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void TestEquationWidget::dialogAddSelected()
{
    QFETCH(bool, accept);
    Editor e;
    AllTriggerSignals dialog;
    dialog.SetSignals(e.Signals());
    QList<CfgDBCaptureUnitSignal *> handed;
    // The receiver's answer travels back through `ok`, and the dialog reads it after the emit to
    // decide whether the signals leave its list.
    QObject::connect(&dialog, &AllTriggerSignals::AddSignals,
                     [&](QList<CfgDBCaptureUnitSignal *> list, bool &ok) {
                         handed = list;
                         ok = accept;
                     });
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("allTriggers_listWidget"));
    dialog.show();
    // Selected from the bottom up on purpose: the signals are handed over in the order of
    // selection, p3 before p1, not in the order of the list.
    list->item(3)->setSelected(true);
    list->item(1)->setSelected(true);
    dialog.findChild<QPushButton *>(QStringLiteral("addSelected_pushButton"))->click();

    QCOMPARE(handed, (QList<CfgDBCaptureUnitSignal *>{e.Signals()[3], e.Signals()[1]}));
    QStringList left;
    for (int i = 0; i < list->count(); ++i)
        left << list->item(i)->text();
    // A refusal must leave the list as it was, so that the signals can be offered again.
    QCOMPARE(left, accept ? (QStringList{"p0", "p2"}) : (QStringList{"p0", "p1", "p2", "p3"}));
    // Adding a selection keeps the dialog open, accepted or not; adding everything closes it, as
    // dialogAddAll checks.
    QVERIFY(dialog.isVisible());
}

void TestEquationWidget::dialogAddAll_data()
{
    // The columns and rows go to whichever test is being prepared, so the same table can serve
    // both.
    dialogAddSelected_data();
}

void TestEquationWidget::dialogAddAll()
{
    QFETCH(bool, accept);
    Editor e;
    AllTriggerSignals dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Trigger Signals"));
    dialog.SetSignals(e.Signals());
    QList<CfgDBCaptureUnitSignal *> handed;
    int calls = 0;
    QObject::connect(&dialog, &AllTriggerSignals::AddSignals,
                     [&](QList<CfgDBCaptureUnitSignal *> list, bool &ok) {
                         handed = list;
                         ok = accept;
                         ++calls;
                     });
    // exec() blocks, so the click has to be arranged beforehand.
    ModalDialogs::WhenModal([](QWidget *w) {
        w->findChild<QPushButton *>(QStringLiteral("addAll_pushButton"))->click();
    });
    dialog.exec();
    QCOMPARE(calls, 1);
    QCOMPARE(handed, e.Signals());
    // Holds for the refused row as well: this button closes the dialog whatever the answer.
    QVERIFY(!dialog.isVisible());
}

void TestEquationWidget::grab()
{
    Editor e;
    e.widget.AddConditions(e.Signals());
    e.widget.SelectSignals({"p0"});
    // Works on the selected rows, hence the selection of p0 just before. A return of 0 means the
    // value was accepted for that 8-bit probe.
    QCOMPARE(e.widget.SetSelectedOperation(QStringLiteral("=="), QStringLiteral("A5"), QString()), 0);
    e.widget.resize(600, 300);
    e.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.widget));
    const QImage image = e.widget.grab().toImage();
    // The picture is written only when the variable names a directory; the checks below do not
    // depend on it.
    if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
        image.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/equation-widget.png");
    // The add and remove pictures: a green and a red disc in the title bar.
    auto count = [&image, &e](const char *name, const std::function<bool(QColor)> &match) {
        auto *label = e.widget.findChild<QLabel *>(QLatin1String(name));
        const QRect r(label->mapTo(&e.widget, QPoint(0, 0)), label->size());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += match(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Asking for low values in the other channels keeps white and grey out of the count. The limit
    // of 40 pixels leaves room for the smoothed edge of a disc but not for an empty label.
    QVERIFY(count("addSignals_label", [](QColor c) { return c.green() > 120 && c.red() < 100 && c.blue() < 100; }) > 40);
    QVERIFY(count("removeSignals_label", [](QColor c) { return c.red() > 150 && c.green() < 100; }) > 40);
    // The selected row's value in the operation column.
    QCOMPARE(e.widget.Table()->OperationWidget(0)->Value(0), QStringLiteral("A5"));
}

QTEST_MAIN(TestEquationWidget)
#include "tst_EquationWidget.moc"
