// The trigger and qualification tabs of a capture-unit tab (the Qualification tab only for a unit
// with storage qualification) and the other-capture-units dialog: one row per other unit, the
// enable and invert masks of the equation part, and the unit's common-clock mask read and written
// back through the relays with the bits of units that have no row kept.

#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/trigger/OtherCaptureUnitsDialog.h"
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"

#include "DebuggingTestProject.h"
#include "support/BoxRecorder.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBOtherCaptureUnits.h"
#include "project/CfgDBTriggerSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// A dialog on a four-unit project whose common-clock relays end in unit `edited`'s settings.
struct OtherUnits
{
    OtherUnits(int edited, int leftOut, int enable, int invert, int common) : project({1, 2, 3, 4})
    {
        project.Settings(edited)->SetOtherCaptureUnitsCommonClock(common);
        record.SetCaptureUnitEnable(enable);
        record.SetCaptureUnitInvert(invert);
        CfgDBCaptureSettings *settings = project.Settings(edited);
        QObject::connect(&dialog, &OtherCaptureUnitsDialog::GetOtherCaptureUnitsCommonClock,
                         [settings](qint32 &mask) { mask = settings->OtherCaptureUnitsCommonClock(); });
        QObject::connect(&dialog, &OtherCaptureUnitsDialog::SetOtherCaptureUnitsCommonClock, [this, settings](int mask) {
            ++writes;
            settings->SetOtherCaptureUnitsCommonClock(mask);
        });
        dialog.SetEquation(edited, project.Units(), &record, leftOut);
    }

    QStringList RowLabels(int column) const
    {
        auto *table = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
        QStringList labels;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            labels << qobject_cast<QLabel *>(table->indexWidget(table->model()->index(row, column)))->text();
        return labels;
    }
    // "EIC" letters of the ticked boxes per row, "-" for a clear box.
    QStringList Ticks() const
    {
        QStringList rows;
        for (int row = 0; row < RowLabels(0).size(); ++row) {
            QString s;
            for (int column : {2, 3, 4})
                s += dialog.CellCheckBox(row, column)->isChecked() ? QChar("EIC"[column - 2]) : QChar('-');
            rows << s;
        }
        return rows;
    }
    void Press(const char *button) { dialog.findChild<QPushButton *>(QLatin1String(button))->click(); }

    DebuggingTestProject project;
    CfgDBOtherCaptureUnits record;
    OtherCaptureUnitsDialog dialog;
    int writes = 0;
};

const QString NotAvailable = QStringLiteral(
    "Data Qualification not Available: Data qualification is not available because it was not inserted in the "
    "VELDRIX IP for this capture unit.");

// A trigger panel bound to unit 0 of a project, with or without storage qualification.
struct Tabs
{
    explicit Tabs(bool storageQualification)
    {
        project.Unit(0)->SetStorageQualification(storageQualification);
        CfgDBTriggerSettings *settings = project.Entry(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings();
        panel.SetEquations(&project.db, 0, 0, settings->TriggerEquation(), settings->QualificationEquation());
        panel.Reload();
        panel.resize(600, 500);
        panel.show();
        (void)QTest::qWaitForWindowExposed(&panel);
    }
    QTabWidget *TabWidget() { return panel.findChild<QTabWidget *>(QStringLiteral("tabWidget")); }
    void ClickTab(int index)
    {
        QTabBar *bar = TabWidget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const BoxRecorder::Box &box : boxes.boxes)
            texts << box.title + QStringLiteral(": ") + box.text;
        return texts;
    }

    BoxRecorder boxes;
    DebuggingTestProject project;
    TriggerAndQualificationWidget panel;
};

} // namespace

class TriggerTabsTest : public QObject
{
    Q_OBJECT

private slots:
    void TabsAndQualification();
    void QualificationNotInserted();
    void TabRelaysTheCommonClock();
    void DialogForm();
    void RowsAndMasks();
    void LeftOutUnitsKeepTheirClockBits();
    void CancelChangesNothing();
};

void TriggerTabsTest::TabsAndQualification()
{
    Tabs t(true);
    QTabWidget *tabs = t.TabWidget();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Trigger"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Qualification"));
    QCOMPARE(tabs->tabPosition(), QTabWidget::West);
    QCOMPARE(t.panel.CurrentTab(), 0);
    QCOMPARE(tabs->widget(0), t.panel.TriggerPage());
    QCOMPARE(tabs->widget(1), t.panel.QualificationPage());
    QVERIFY(tabs->isTabEnabled(1));

    QCOMPARE(t.panel.SelectTab(1), 1);
    QCOMPARE(t.panel.CurrentTab(), 1);
    QCOMPARE(t.panel.SelectTab(0), 0);
    // A click that hits no tab.
    t.panel.TabBarClicked(-1);
    QCOMPARE(t.panel.SelectTab(2), -1);
    QCOMPARE(t.panel.SelectTab(-1), -1);
    QCOMPARE(t.panel.CurrentTab(), 0);
    QVERIFY(t.Boxes().isEmpty());

    const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    t.panel.grab().save(dir + QStringLiteral("/trigger-tabs.png"));
}

void TriggerTabsTest::QualificationNotInserted()
{
    Tabs t(false);
    QVERIFY(!t.TabWidget()->isTabEnabled(1));
    t.ClickTab(1);
    QCOMPARE(t.Boxes(), QStringList{NotAvailable});
    QCOMPARE(t.panel.CurrentTab(), 0);
    QCOMPARE(t.panel.SelectTab(1), -1);
    QCOMPARE(t.panel.SelectTab(2), -1);
    QCOMPARE(t.Boxes(), (QStringList{NotAvailable, NotAvailable, NotAvailable}));
    QCOMPARE(t.panel.CurrentTab(), 0);
    // Clicking the Trigger tab says nothing.
    t.ClickTab(0);
    QCOMPARE(t.Boxes().size(), 3);

    // The unit of another data group binding gets its own answer.
    t.project.Unit(0)->SetStorageQualification(true);
    CfgDBTriggerSettings *settings = t.project.Entry(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings();
    t.panel.SetEquations(&t.project.db, 0, 0, settings->TriggerEquation(), settings->QualificationEquation());
    QCOMPARE(t.panel.SelectTab(1), 1);
}

void TriggerTabsTest::TabRelaysTheCommonClock()
{
    BoxRecorder boxes;
    // The pages' requests reach the unit's capture settings through the tab, and the tab binds
    // the panel to its unit.
    DebuggingTestProject project({1, 2, 3});
    DesignDebuggingSingleCaptureUnit tab;
    tab.SetConfiguration(&project.db, 1, DebuggingTestProject::Share(3));
    project.Settings(1)->SetOtherCaptureUnitsCommonClock(0b101);
    qint32 mask = 0;
    emit tab.TriggerAndQualification()->QualificationPage()->GetOtherCaptureUnitsCommonClock(mask);
    QCOMPARE(mask, 0b101);
    emit tab.TriggerAndQualification()->TriggerPage()->SetOtherCaptureUnitsCommonClock(0b100);
    QCOMPARE(project.Settings(1)->OtherCaptureUnitsCommonClock(), 0b100);
    QCOMPARE(project.Settings(0)->OtherCaptureUnitsCommonClock(), 0);
    QCOMPARE(tab.TriggerAndQualification()->SelectTab(1), -1);
    project.Unit(1)->SetStorageQualification(true);
    tab.Refresh();
    QCOMPARE(tab.TriggerAndQualification()->SelectTab(1), 1);

    // Selector and capture settings top left, the trigger panel top right, the viewer below.
    tab.resize(1000, 700);
    tab.show();
    (void)QTest::qWaitForWindowExposed(&tab);
    QWidget *selector = tab.findChild<QWidget *>(QStringLiteral("dataGroupSelection_widget"));
    QWidget *settings = tab.findChild<QWidget *>(QStringLiteral("captureSettings_widget"));
    QWidget *trigger = tab.TriggerAndQualification();
    QWidget *viewer = tab.findChild<QWidget *>(QStringLiteral("waveViewer_widget"));
    auto at = [&tab](QWidget *w) { return QRect(w->mapTo(&tab, QPoint(0, 0)), w->size()); };
    QVERIFY(at(selector).bottom() < at(settings).top());
    QVERIFY(at(settings).right() < at(trigger).left());
    QVERIFY(at(trigger).bottom() < at(viewer).top());
    const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    tab.grab().save(dir + QStringLiteral("/capture-unit-tab.png"));

    // Close docks the trigger page's floating panels with the tab's own.
    QList<FloatingWidgetHost *> hosts = tab.TriggerAndQualification()->TriggerPage()->findChildren<FloatingWidgetHost *>();
    QCOMPARE(hosts.size(), 3);
    for (FloatingWidgetHost *host : hosts)
        host->Undock(false);
    auto *settingsHost = qobject_cast<FloatingWidgetHost *>(settings);
    settingsHost->Undock(false);
    QVERIFY(settingsHost->FloatingWindow() != nullptr);
    tab.Close();
    for (FloatingWidgetHost *host : hosts)
        QVERIFY(host->FloatingWindow() == nullptr);
    QVERIFY(settingsHost->FloatingWindow() == nullptr);
}

void TriggerTabsTest::DialogForm()
{
    OtherUnits d(0, 0, 0, 0, 0);
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Triggers From Other Capture Units"));
    auto *table = d.dialog.findChild<QTableView *>(QStringLiteral("tableView"));
    auto *model = qobject_cast<QStandardItemModel *>(table->model());
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"CU", "Capture Unit Name", "Enable", "Invert", "Common Clock"}));
    QCOMPARE(model->horizontalHeaderItem(0)->toolTip(), QStringLiteral("Capture Unit"));
    QCOMPARE(table->columnWidth(1), 300);
    QCOMPARE(d.RowLabels(1), (QStringList{"Capture Unit 2", "Capture Unit 3", "Capture Unit 4"}));

    d.dialog.show();
    (void)QTest::qWaitForWindowExposed(&d.dialog);
    const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    d.dialog.grab().save(dir + QStringLiteral("/other-capture-units.png"));
}

void TriggerTabsTest::RowsAndMasks()
{
    // Editing unit 1 of four: rows for units 0, 2 and 3.
    OtherUnits d(1, 0, 0, 0, 0);
    QCOMPARE(d.RowLabels(0), (QStringList{"1", "3", "4"}));
    QCOMPARE(d.Ticks(), (QStringList{"---", "---", "---"}));
    d.dialog.CellCheckBox(1, OtherCaptureUnitsDialog::EnableColumn)->setChecked(true);
    d.dialog.CellCheckBox(1, OtherCaptureUnitsDialog::InvertColumn)->setChecked(true);
    d.Press("done_pushButton");
    QCOMPARE(d.record.CaptureUnitEnable(), 4);
    QCOMPARE(d.record.CaptureUnitInvert(), 4);
    QCOMPARE(d.writes, 1);
    QCOMPARE(d.project.Settings(1)->OtherCaptureUnitsCommonClock(), 0);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));

    // The boxes start from the masks, bit i for the unit at position i.
    OtherUnits e(1, 0, 0b1001, 0b0100, 0b1000);
    QCOMPARE(e.Ticks(), (QStringList{"E--", "-I-", "E-C"}));
}

void TriggerTabsTest::LeftOutUnitsKeepTheirClockBits()
{
    // Unit 0 left out, editing unit 2: rows "2" and "4" stand for units 1 and 3. The common-clock
    // mask holds bits of unit 0 (set in another equation's dialog) and of unit 2 itself.
    OtherUnits d(2, 0b0001, 0b0001, 0b0001, 0b1101);
    QCOMPARE(d.RowLabels(0), (QStringList{"2", "4"}));
    QCOMPARE(d.Ticks(), (QStringList{"---", "--C"}));
    d.dialog.CellCheckBox(0, OtherCaptureUnitsDialog::CommonClockColumn)->setChecked(true);
    d.dialog.CellCheckBox(1, OtherCaptureUnitsDialog::CommonClockColumn)->setChecked(false);
    d.dialog.CellCheckBox(1, OtherCaptureUnitsDialog::EnableColumn)->setChecked(true);
    d.Press("done_pushButton");
    // Rows read back for units 1 and 3; the row-less units' clock bits stay, their trigger bits go.
    QCOMPARE(d.project.Settings(2)->OtherCaptureUnitsCommonClock(), 0b0111);
    QCOMPARE(d.record.CaptureUnitEnable(), 0b1000);
    QCOMPARE(d.record.CaptureUnitInvert(), 0);
}

void TriggerTabsTest::CancelChangesNothing()
{
    OtherUnits d(1, 0, 0b0001, 0b1000, 0b0101);
    for (int row = 0; row < 3; ++row)
        for (int column : {2, 3, 4})
            d.dialog.CellCheckBox(row, column)->setChecked(true);
    d.Press("cancel_pushButton");
    QCOMPARE(d.record.CaptureUnitEnable(), 0b0001);
    QCOMPARE(d.record.CaptureUnitInvert(), 0b1000);
    QCOMPARE(d.project.Settings(1)->OtherCaptureUnitsCommonClock(), 0b0101);
    QCOMPARE(d.writes, 0);
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TriggerTabsTest)
#include "tst_TriggerTabs.moc"
