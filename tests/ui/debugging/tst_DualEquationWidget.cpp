// The dual equation panel: the add dialog offers what neither half holds, the OR equation refuses
// buses, a gate of the output diagram follows its equation, the two halves hold one comparison
// between them, and the common-clock question reaches the owner.

#include "DebuggingTestProject.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"

#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBOutputEquation.h"
#include "project/CfgDBTriggerSettings.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/logic/TULogicWidget.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QtTest>

namespace {

// Unit 1 of a two-unit project with the trigger signals p0 (8 bits), p1 and p2 (1 bit) and
// p3 (4 bits), and the trigger panel bound to its trigger equation.
struct Panel
{
    explicit Panel(bool trigger = true) : project({1, 2}, 0), panel(trigger)
    {
        for (int w : {8, 1, 1, 4})
            project.AddProbe(project.Unit(0), w);
        project.Sync();
        equation = project.Entry(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->TriggerEquation();
        panel.SetConfiguration(&project.db, 0, 0, equation);
        panel.Reload();
    }
    QList<CfgDBCaptureUnitSignal *> Signals() { return project.Unit(0)->DataGroup(0)->TriggerSignals(); }

    DebuggingTestProject project;
    DualEquationWidget panel;
    CfgDBEquation *equation = nullptr;
};

QStringList Names(const QList<CfgDBEquationSignal *> &conditions)
{
    QStringList names;
    for (const CfgDBEquationSignal *c : conditions)
        names << c->Probe()->Name();
    return names;
}

QStringList ListTexts(QWidget *dialog)
{
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("allTriggers_listWidget"));
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Opens the add dialog of a half and runs `act` on it once it is up.
void AddThroughDialog(EquationWidget *editor, const std::function<void(QWidget *)> &act)
{
    bool ran = false;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        act(dialog);
        ran = true;
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>(QStringLiteral("done_pushButton"))->click();
    });
    emit editor->AddSignals();
    QVERIFY(ran);
}

void Click(QWidget *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

void SelectItems(QWidget *dialog, const QStringList &names)
{
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("allTriggers_listWidget"));
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

} // namespace

class TestDualEquationWidget : public QObject
{
    Q_OBJECT

private slots:
    void busRefusedInOrTakenByAnd();
    void dialogOffersWhatNeitherHalfHolds();
    void addSelectedKeepsRefusedItems();
    void gateFollowsEnabledConditions();
    void oneComparisonPerPair();
    void commonClockReachesOwner();
    void otherUnitsOfOneHalfAreLeftOutOfTheOther();
    void namesAndGrab();
};

void TestDualEquationWidget::busRefusedInOrTakenByAnd()
{
    Panel p;
    BoxRecorder boxes;
    AddThroughDialog(p.panel.OrEditor(), [](QWidget *dialog) { Click(dialog, "addAll_pushButton"); });
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, VelMsgBox::Kind::Warning);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Unsupported Configuration"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Busses can not be used in the OR equation."));
    QVERIFY(p.equation->OrEquation()->Signals().isEmpty());
    QVERIFY(p.panel.OrEditor()->SignalNames().isEmpty());

    AddThroughDialog(p.panel.AndEditor(), [](QWidget *dialog) { Click(dialog, "addAll_pushButton"); });
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(Names(p.equation->AndEquation()->Signals()), (QStringList{"p0", "p1", "p2", "p3"}));
    QCOMPARE(p.panel.AndEditor()->SignalNames(), (QStringList{"p0", "p1", "p2", "p3"}));
}

void TestDualEquationWidget::dialogOffersWhatNeitherHalfHolds()
{
    Panel p;
    p.panel.AndEditor()->AddConditions({p.Signals()[0]});
    p.panel.OrEditor()->AddConditions({p.Signals()[2]});
    for (EquationWidget *editor : {p.panel.AndEditor(), p.panel.OrEditor()}) {
        QStringList offered;
        AddThroughDialog(editor, [&offered](QWidget *dialog) { offered = ListTexts(dialog); });
        QCOMPARE(offered, (QStringList{"p1", "p3"}));
    }
}

void TestDualEquationWidget::addSelectedKeepsRefusedItems()
{
    Panel p;
    BoxRecorder boxes;
    QStringList afterRefusal, afterAccept;
    bool stillOpen = false;
    AddThroughDialog(p.panel.OrEditor(), [&](QWidget *dialog) {
        SelectItems(dialog, {"p0", "p1"});
        Click(dialog, "addSelected_pushButton");
        afterRefusal = ListTexts(dialog);
        SelectItems(dialog, {"p1", "p2"});
        Click(dialog, "addSelected_pushButton");
        afterAccept = ListTexts(dialog);
        stillOpen = dialog->isVisible();
    });
    QCOMPARE(afterRefusal, (QStringList{"p0", "p1", "p2", "p3"}));
    QCOMPARE(afterAccept, (QStringList{"p0", "p3"}));
    QVERIFY(stillOpen);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(Names(p.equation->OrEquation()->Signals()), (QStringList{"p1", "p2"}));
}

void TestDualEquationWidget::gateFollowsEnabledConditions()
{
    Panel p;
    CfgDBOutputEquation *out = p.equation->OutputEquation();
    p.panel.AndEditor()->AddConditions({p.Signals()[0], p.Signals()[1]});
    QVERIFY(out->EnableAndInput());

    p.panel.AndEditor()->SelectSignals({"p0", "p1"});
    p.panel.AndEditor()->SetSelectedEnabled(false);
    QVERIFY(!out->EnableAndInput());
    p.panel.AndEditor()->Table()->EnableCheckBox(1)->click();
    QVERIFY(out->EnableAndInput());

    // A gate switched off in the diagram stays off when the panel is filled again (a reopened
    // project): only a change of the conditions sets it.
    p.panel.OutputLogic()->SetInputEnabled(true, false);
    p.panel.Reload();
    QVERIFY(!out->EnableAndInput());
    p.panel.AndEditor()->Table()->EnableCheckBox(0)->click();
    QVERIFY(out->EnableAndInput());

    // The OR gate: off while the OR equation is empty, on with other capture units in use.
    QVERIFY(!out->EnableOrInput());
    p.panel.OrEditor()->on_useOtherCaptureUnits_checkBox_clicked(true);
    QVERIFY(out->EnableOrInput());
    p.panel.OrEditor()->on_useOtherCaptureUnits_checkBox_clicked(false);
    QVERIFY(!out->EnableOrInput());
}

void TestDualEquationWidget::oneComparisonPerPair()
{
    Panel p;
    p.project.Unit(0)->SetTriggerUnitType(1);
    p.panel.Reload();
    p.panel.AndEditor()->AddConditions({p.Signals()[0]});
    p.panel.OrEditor()->AddConditions({p.Signals()[1]});
    BoxRecorder boxes;
    p.panel.AndEditor()->SelectSignals({"p0"});
    QCOMPARE(p.panel.AndEditor()->SetSelectedOperation(QStringLiteral(" >"), QStringLiteral("10"), QString()), 0);
    QVERIFY(boxes.boxes.isEmpty());

    p.panel.OrEditor()->SelectSignals({"p1"});
    // Refused by the range rule: the operation fails, the condition is back at "==".
    QCOMPARE(p.panel.OrEditor()->SetSelectedOperation(QStringLiteral("<="), QStringLiteral("1"), QString()),
             EquationOperation::RangeRefused);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Capture units do not support concurrent range operators."));
    QCOMPARE(p.equation->OrEquation()->Signals()[0]->Operation(), 0);
    QCOMPARE(p.equation->AndEquation()->Signals()[0]->Operation(), 2);

    // "!=" is no comparison: the OR half takes it.
    QCOMPARE(p.panel.OrEditor()->SetSelectedOperation(QStringLiteral("!="), QStringLiteral("1"), QString()), 0);
    QCOMPARE(p.equation->OrEquation()->Signals()[0]->Operation(), 1);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestDualEquationWidget::commonClockReachesOwner()
{
    Panel p;
    CfgDBOtherCaptureUnits *other = p.equation->AndEquation()->OtherCaptureUnits();
    other->SetEnable(true);
    other->SetCaptureUnitEnable(0x2);
    QObject::connect(&p.panel, &DualEquationWidget::GetOtherCaptureUnitsCommonClock, [](qint32 &mask) { mask = 0x2; });
    QCOMPARE(p.panel.AndEditor()->OtherCaptureUnitsText(false), QStringLiteral("<font color=\"blue\">CU2</font>"));

}

// A unit chosen in one half is not offered in the other half's dialog, so no choice reaches the
// core other than as made; a unit the other half does not use is.
void TestDualEquationWidget::otherUnitsOfOneHalfAreLeftOutOfTheOther()
{
    Panel p;
    CfgDBOtherCaptureUnits *andUnits = p.equation->AndEquation()->OtherCaptureUnits();
    andUnits->SetEnable(true);
    andUnits->SetCaptureUnitEnable(0x2);
    p.equation->OrEquation()->OtherCaptureUnits()->SetEnable(true);
    p.panel.Reload();
    auto rowsOffered = [](EquationWidget *editor) {
        int rows = -1;
        ModalDialogs::WhenModal([&](QWidget *w) {
            rows = w->findChild<QTableView *>()->model()->rowCount();
            w->findChild<QPushButton *>(QStringLiteral("cancel_pushButton"))->click();
        });
        QTest::mouseClick(editor->findChild<QLabel *>(QStringLiteral("editOtherCaptureUnits_label")), Qt::LeftButton);
        return rows;
    };
    QCOMPARE(rowsOffered(p.panel.OrEditor()), 0);
    QCOMPARE(rowsOffered(p.panel.AndEditor()), 1);

    // Moved to the OR half: now the AND half's dialog leaves it out, also while the OR half's
    // choice is switched off (switching it on would bring the unit back).
    andUnits->SetCaptureUnitEnable(0);
    CfgDBOtherCaptureUnits *orUnits = p.equation->OrEquation()->OtherCaptureUnits();
    orUnits->SetCaptureUnitEnable(0x2);
    orUnits->SetEnable(false);
    p.panel.Reload();
    QCOMPARE(rowsOffered(p.panel.AndEditor()), 0);
    orUnits->SetEnable(true);
    p.panel.Reload();
    QCOMPARE(rowsOffered(p.panel.OrEditor()), 1);
}

void TestDualEquationWidget::namesAndGrab()
{
    Panel trig;
    Panel qual(false);
    QCOMPARE(trig.panel.findChild<FloatingWidgetHost *>(QStringLiteral("andEquation_widget"))->Name(),
             QStringLiteral("AND Equation"));
    QCOMPARE(trig.panel.findChild<FloatingWidgetHost *>(QStringLiteral("orEquation_widget"))->Name(),
             QStringLiteral("OR Equation"));
    QCOMPARE(trig.panel.findChild<FloatingWidgetHost *>(QStringLiteral("tuTriggerLogicHost_widget"))->Name(),
             QStringLiteral("Output Equation"));
    QCOMPARE(trig.panel.OutputLogicPanel()->Title(), QStringLiteral("Capture Unit 1 - Output Equation"));

    trig.panel.AndEditor()->AddConditions({trig.Signals()[0], trig.Signals()[1]});
    trig.panel.OrEditor()->AddConditions({trig.Signals()[2]});
    trig.panel.resize(1000, 569);
    trig.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&trig.panel));
    QCoreApplication::processEvents();
    const QImage shot = trig.panel.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
        shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/dual-equation.png");
    // Both gates carry a signal: the diagram shows blue paths.
    TULogic *logic = trig.panel.OutputLogic();
    const QRect r(logic->mapTo(&trig.panel, QPoint(0, 0)), logic->size());
    int blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 180 && c.red() < 80 && c.green() < 160 ? 1 : 0;
        }
    QVERIFY2(blue > 100, qPrintable(QString::number(blue)));
}

QTEST_MAIN(TestDualEquationWidget)
#include "tst_DualEquationWidget.moc"
