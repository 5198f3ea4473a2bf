/*
 * Checks the step buttons of the core-insertion host: which step is highlighted, what the run
 * button says, and which signals and page a click or a new project leads to. Each case builds its
 * own host, so no state passes between them. The run caption follows the flow of the bound
 * project, so the cases set the flow before handing the project over.
 */
#include "app/CoreInsertion.h"
#include "project/CfgDB.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestCoreInsertion : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void buttons_data();
    void buttons();
    void setConfigurationMarksLinkStep();
};

namespace {

QString StyleOf(const QPushButton *button)
{
    return button->styleSheet();
}

// Compared as a whole string, so any change to the host's highlight style, even in spacing, must
// be repeated here.
const QString kHighlight = "QPushButton { color: rgb(255, 83, 34) }";

} // namespace

void TestCoreInsertion::startState()
{
    CoreInsertion host;
    QVERIFY(host.LinkCfgButton()->isChecked());
    QCOMPARE(StyleOf(host.LinkCfgButton()), kHighlight);
    QCOMPARE(host.RunInsertionButton()->text(), QStringLiteral("Run\nInsertion"));
    QCOMPARE(host.DesignDebuggingButton()->text(), QStringLiteral("Debug\nDesign"));
    QVERIFY(!host.DesignDebuggingButton()->isCheckable());
    QCOMPARE(host.Project(), nullptr);
    // The dotted splitter handles reach the sub-pages through the host's style sheet.
    QVERIFY(host.styleSheet().contains("dots_ver_16.png"));
    // Nine arrows, each showing the arrow picture named without its suffix.
    const QList<QLabel *> arrows = host.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are searched, so labels inside the sub-pages do not add to the count.
    QCOMPARE(arrows.size(), 9);
    for (QLabel *arrow : arrows)
        QVERIFY2(!arrow->pixmap(Qt::ReturnByValue).isNull(), qPrintable(arrow->objectName()));
}

// Qt Test runs buttons() once for each row added here.
void TestCoreInsertion::buttons_data()
{
    QTest::addColumn<int>("flow");      // -1: no project bound
    QTest::addColumn<int>("first");     // button clicked first (0..3)
    QTest::addColumn<int>("second");    // button clicked next
    QTest::addColumn<int>("checked");   // the one highlighted step afterwards
    QTest::addColumn<int>("selectCore");
    QTest::addColumn<int>("selectDebug");
    QTest::addColumn<QString>("runCaption");

    const QString rtl = "Generate\nVELDRIX IP", netlist = "Insert\nVELDRIX IP";
    // The click on button 3 raises only the debugging signal, so step 2 stays highlighted and each
    // signal counts 1.
    QTest::newRow("debug design only asks for the page")
        << 1 << 2 << 3 << 2 << 1 << 1 << rtl;
    // A click on the step already checked still emits, hence 2, and must not uncheck it.
    QTest::newRow("same step twice") << 1 << 1 << 1 << 1 << 2 << 0 << rtl;
    QTest::newRow("netlist caption") << 0 << 0 << 2 << 2 << 2 << 0 << netlist;
    QTest::newRow("no project keeps the caption") << -1 << 0 << 2 << 2 << 2 << 0
                                                  << "Run\nInsertion";
}

void TestCoreInsertion::buttons()
{
    QFETCH(int, flow);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, checked);
    QFETCH(int, selectCore);
    QFETCH(int, selectDebug);
    QFETCH(QString, runCaption);

    // Declared before the host, so the project is destroyed after the host that was given it.
    CfgDB project;
    // Flow -1 is clamped to 0 here, but that project is never bound.
    project.SetFlow(qMax(flow, 0));
    CoreInsertion host;
    if (flow >= 0)
        host.SetConfiguration(&project, true);
    host.show();
    QPushButton *const buttons[] = {host.LinkCfgButton(), host.CaptureUnitsButton(),
                                    host.RunInsertionButton(), host.DesignDebuggingButton()};
    // The spies start after SetConfiguration, so they count only what the clicks emit.
    QSignalSpy core(&host, &CoreInsertion::SelectCoreInsertion);
    QSignalSpy debug(&host, &CoreInsertion::SelectDesignDebugging);
    QTest::mouseClick(buttons[first], Qt::LeftButton);
    QTest::mouseClick(buttons[second], Qt::LeftButton);
    QCOMPARE(core.count(), selectCore);
    QCOMPARE(debug.count(), selectDebug);
    // Only the three steps can be highlighted; the debug button is checked separately below.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->isChecked(), i == checked);
        QCOMPARE(StyleOf(buttons[i]), i == checked ? kHighlight : QString());
    }
    QVERIFY(!buttons[3]->isChecked());
    QCOMPARE(StyleOf(buttons[3]), QString());
    QCOMPARE(host.RunInsertionButton()->text(), runCaption);
}

void TestCoreInsertion::setConfigurationMarksLinkStep()
{
    CfgDB project;
    project.SetFlow(1);
    CoreInsertion host;
    QTest::mouseClick(host.RunInsertionButton(), Qt::LeftButton);
    const int page = host.CurrentPage();
    QCOMPARE(page, 2); // the run-insertion page
    QVERIFY(host.RunInsertionPage());
    QCOMPARE(host.RunInsertionButton()->text(), QStringLiteral("Run\nInsertion"));
    // Created after the click, so the final count of 0 speaks for SetConfiguration alone.
    QSignalSpy core(&host, &CoreInsertion::SelectCoreInsertion);
    host.SetConfiguration(&project, false);
    QVERIFY(host.LinkCfgButton()->isChecked());
    QVERIFY(!host.RunInsertionButton()->isChecked());
    QCOMPARE(host.RunInsertionButton()->text(), QStringLiteral("Generate\nVELDRIX IP"));
    // The highlight returns to the link step while the page shown stays at 2.
    QCOMPARE(host.CurrentPage(), page);
    QCOMPARE(core.count(), 0);
}

QTEST_MAIN(TestCoreInsertion)
#include "tst_CoreInsertion.moc"
