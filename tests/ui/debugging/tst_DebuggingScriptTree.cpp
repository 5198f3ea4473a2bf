// The script contexts of the design-debugging page: without a project every command is refused
// with the guidance; the page and its units are selected by name; everything below capture_unit
// reaches the panels of the tab current at the time of the command, never a tab a refresh took
// away; paths nobody owns are left unanswered at the level they came in.

#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/chDesignDebugging.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "support/BoxRecorder.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compared whole with the answer's message, so every line break, the indentation and the trailing
// newline are part of what the test fixes.
const QString Guidance = QStringLiteral("No project defined.\n"
                                        "Please create a project with command:\n"
                                        "   new_project rtl <project_name> <destination_folder>\n"
                                        "or load a project with command:\n"
                                        "   open_project <project_file>\n");

// Ties a test project to the page that shows it. A change made to the project after construction
// reaches the tabs only through Refresh().
struct Page
{
    // The numbers are those of the units and give the default names: {1, 2, 3} yields "Capture
    // Unit 1" to "Capture Unit 3". Unit() and Tab() count positions from 0 instead, so Unit(2) is
    // the unit numbered 3.
    explicit Page(const QList<int> &numbers = {1, 2, 3}) : project(numbers)
    {
        // The project name lives in application-wide settings, not in this fixture. Setting it for
        // each page keeps a case that left it empty or removed from turning the next case's
        // answers into the guidance.
        SetOpenProject(QStringLiteral("demo"));
        project.ArchiveCore();
        page.SetConfiguration(&project.db);
        page.Refresh();
    }
    void Refresh()
    {
        project.Sync();
        page.Refresh();
        // The page gives up a tab by deferred deletion, which would otherwise wait for an event
        // loop. Delivering it here means the tabs of removed units are really gone when Refresh()
        // returns, and a QPointer to one of them reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ScriptCmdHandler *Root() { return page.ScriptHandler(); }

    // Declared before the page, so it is destroyed after it: the page was given a pointer to
    // project.db and must not outlive it.
    DebuggingTestProject project;
    DesignDebugging page;
};

// Ends with the dot, so a test appends just the part of the path below the unit.
const QString Cu = QStringLiteral("design_debugging.capture_unit.");

} // namespace

class DebuggingScriptTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutAProjectEveryPathGetsTheGuidance_data();
    void withoutAProjectEveryPathGetsTheGuidance();
    void thePageAndItsUnitsAreSelectedByName();
    void commandsReachThePanelsOfTheCurrentTab();
    void unansweredPathsKeepTheirLevel_data();
    void unansweredPathsKeepTheirLevel();
    void aTabARefreshTookAwayIsNeverReached();
    void aRunThatRemovesItsOwnTab();
};

void DebuggingScriptTreeTest::withoutAProjectEveryPathGetsTheGuidance_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::newRow("select") << "execute" << "design_debugging.select";
    QTest::newRow("unit name") << "get_property" << "design_debugging.capture_unit.name";
    QTest::newRow("start") << "execute" << "design_debugging.capture_unit.capture_control.start";
    QTest::newRow("equation") << "set_property" << "design_debugging.capture_unit.trigger.and.signal.enable";
    // This row and the next go unanswered while a project is open; without one they get the
    // guidance like the valid paths, so the project is checked before the rest of the path is
    // looked at.
    QTest::newRow("bare context") << "get_property" << "design_debugging";
    QTest::newRow("unknown below") << "get_property" << "design_debugging.nothing";
}

void DebuggingScriptTreeTest::withoutAProjectEveryPathGetsTheGuidance()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    // The page is built with "demo" open and the project is closed afterwards, so the handlers
    // must look the name up at each command and not remember it from construction.
    Page p;
    QSignalSpy selects(&p.page, &DesignDebugging::RequestSelect);
    // Closing a project empties the name; a store that never had one counts the same.
    for (bool keyPresent : {true, false}) {
        if (keyPresent)
            SetOpenProject(QString());
        else
            AppRuntimeSettings::instance()->remove(QStringLiteral("Project/Name"));
        const ScriptAnswer a = RunScript(p.Root(), action, path, QStringLiteral("true"));
        // A refusal still counts as handled: the guidance travels in the message with code -1, and
        // the result stays empty.
        QVERIFY(a.handled);
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, Guidance);
        QCOMPARE(a.result, QString());
    }
    // Covers both passes of the loop: a refused select must not bring the page forward either.
    QCOMPARE(selects.count(), 0);
    // Other contexts are not this handler's business.
    const ScriptAnswer other = Get(p.Root(), QStringLiteral("core_insertion.link_configuration.family"));
    // The name key is still removed here, so a foreign context is passed over even when no project
    // is open, instead of being met with the guidance.
    QVERIFY(!other.handled);
    QCOMPARE(other.level, 0);
}

void DebuggingScriptTreeTest::thePageAndItsUnitsAreSelectedByName()
{
    Page p;
    // Position 2 is the third unit; its default name "Capture Unit 3" gives way to one with a
    // blank in it, which the last select below needs.
    p.project.Unit(2)->SetName(QStringLiteral("fast path"));
    p.Refresh();
    QSignalSpy selects(&p.page, &DesignDebugging::RequestSelect);
    // Selecting the page answers to all three actions and takes no notice of the argument, unlike
    // the select of a unit, which answers to execute and needs a name.
    for (const char *action : {"get_property", "set_property", "execute"}) {
        const ScriptAnswer a = RunScript(p.Root(), QLatin1String(action), QStringLiteral("design_debugging.select"), "x");
        QVERIFY(a.handled);
        QCOMPARE(a.Text(), QStringLiteral("Selected design debugging."));
    }
    // One request for each of the three actions.
    QCOMPARE(selects.count(), 3);

    QCOMPARE(Get(p.Root(), Cu + "name").Text(), QStringLiteral("Capture Unit 1"));
    ScriptAnswer a = Exec(p.Root(), Cu + "select", QStringLiteral("Capture Unit 2"));
    QCOMPARE(a.code, 0);
    QCOMPARE(a.result, QStringLiteral("Selected capture unit Capture Unit 2"));
    QCOMPARE(Get(p.Root(), Cu + "name").Text(), QStringLiteral("Capture Unit 2"));
    QCOMPARE(p.page.CurrentCaptureUnitTab(), p.page.Tab(1));

    // Case counts; the current tab stays.
    a = Exec(p.Root(), Cu + "select", QStringLiteral("capture unit 2"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to select capture unit capture unit 2"));
    QCOMPARE(p.page.CurrentCaptureUnitTab(), p.page.Tab(1));

    // The whole argument text is the name, blanks included.
    a = Exec(p.Root(), Cu + "select", QStringLiteral("fast path"));
    QCOMPARE(a.result, QStringLiteral("Selected capture unit fast path"));
    QCOMPARE(Get(p.Root(), Cu + "name").Text(), QStringLiteral("fast path"));
}

void DebuggingScriptTreeTest::commandsReachThePanelsOfTheCurrentTab()
{
    Page p;
    const quint64 captures = p.page.Tab(0)->CaptureSettings()->NumberOfCaptures();
    // If the units already started with 5, the checks on the tabs that must stay unchanged would
    // pass even when the command had reached them all.
    QVERIFY(captures != 5);
    QCOMPARE(Exec(p.Root(), Cu + "select", QStringLiteral("Capture Unit 2")).code, 0);
    const ScriptAnswer set = Set(p.Root(), Cu + "capture_control.data.number_of_captures", QStringLiteral("5"));
    QCOMPARE(set.code, 0);
    QCOMPARE(p.page.Tab(1)->CaptureSettings()->NumberOfCaptures(), quint64(5));
    QCOMPARE(p.page.Tab(0)->CaptureSettings()->NumberOfCaptures(), captures);
    // Compared with the count read from the first tab, which works because the units start out
    // alike.
    QCOMPARE(p.page.Tab(2)->CaptureSettings()->NumberOfCaptures(), captures);

    // Each of the tab's four panels answers below capture_unit.
    for (const char *path : {"data_group.name", "capture_control.data.transfer_mode", "trigger.selected",
                                "qualification.and.all_names", "wave_viewer.export_waves.file_format"}) {
        const ScriptAnswer a = Get(p.Root(), Cu + QLatin1String(path));
        // The loop has no data rows to name a failure, so the message carries the path.
        QVERIFY2(a.handled && a.code == 0, qPrintable(QLatin1String(path) + ": " + a.message));
    }
}

void DebuggingScriptTreeTest::unansweredPathsKeepTheirLevel_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    const QString get = QStringLiteral("get_property");
    const QString set = QStringLiteral("set_property");
    const QString exec = QStringLiteral("execute");
    QTest::newRow("page itself") << get << "design_debugging";
    QTest::newRow("unit itself") << get << "design_debugging.capture_unit";
    // The name can be read but not set by a script; the same holds for the data group's name,
    // all_names and selected in the rows below.
    QTest::newRow("set unit name") << set << "design_debugging.capture_unit.name";
    QTest::newRow("get unit select") << get << "design_debugging.capture_unit.select";
    QTest::newRow("unknown panel") << get << "design_debugging.capture_unit.nothing";
    QTest::newRow("set group name") << set << "design_debugging.capture_unit.data_group.name";
    QTest::newRow("edit probes get") << get << "design_debugging.capture_unit.data_group.edit_probes.rename";
    QTest::newRow("execute data") << exec << "design_debugging.capture_unit.capture_control.data";
    QTest::newRow("bare status") << get << "design_debugging.capture_unit.capture_control.status";
    QTest::newRow("set status") << set << "design_debugging.capture_unit.capture_control.status.status";
    QTest::newRow("execute status") << exec << "design_debugging.capture_unit.capture_control.status.capture";
    QTest::newRow("unknown data") << get << "design_debugging.capture_unit.capture_control.data.depth";
    QTest::newRow("bare equation") << get << "design_debugging.capture_unit.trigger.and";
    QTest::newRow("bare signal") << get << "design_debugging.capture_unit.trigger.and.signal";
    QTest::newRow("set all names") << set << "design_debugging.capture_unit.trigger.and.all_names";
    QTest::newRow("get select") << get << "design_debugging.capture_unit.trigger.and.signal.select";
    QTest::newRow("execute combine") << exec << "design_debugging.capture_unit.trigger.output.combine";
    QTest::newRow("set selected") << set << "design_debugging.capture_unit.qualification.selected";
    QTest::newRow("unknown output") << get << "design_debugging.capture_unit.trigger.output.mask";
}

void DebuggingScriptTreeTest::unansweredPathsKeepTheirLevel()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    // A project is open, as otherwise each of these paths would be answered with the guidance.
    Page p;
    const ScriptAnswer a = RunScript(p.Root(), action, path, QStringLiteral("x"));
    QVERIFY(!a.handled);
    // A handler further down may have looked at deeper parts of the path before giving up; the
    // level must be back at 0 so that the caller finds the command as it sent it.
    QCOMPARE(a.level, 0);
    QCOMPARE(a.code, 0);
    QVERIFY(a.result.isEmpty() && a.message.isEmpty());
}

void DebuggingScriptTreeTest::aTabARefreshTookAwayIsNeverReached()
{
    Page p;
    QCOMPARE(Exec(p.Root(), Cu + "select", QStringLiteral("Capture Unit 3")).code, 0);
    QPointer<DesignDebuggingSingleCaptureUnit> third = p.page.Tab(2);
    p.project.Units()->RemoveCaptureUnit(p.project.Unit(2));
    p.Refresh();
    // Holds only because Refresh() delivers the deferred deletion; the tab would otherwise still
    // exist, though no longer in the page.
    QVERIFY(!third);

    // The command goes to the tab that is current now.
    const QString now = p.page.CurrentCaptureUnitName();
    // Which of the remaining tabs becomes current is left open; the commands below must merely
    // agree with the page about it.
    QVERIFY(now == QStringLiteral("Capture Unit 1") || now == QStringLiteral("Capture Unit 2"));
    QCOMPARE(Get(p.Root(), Cu + "name").Text(), now);
    QCOMPARE(Set(p.Root(), Cu + "capture_control.data.number_of_captures", QStringLiteral("7")).code, 0);
    QCOMPARE(p.page.CurrentCaptureUnitTab()->CaptureSettings()->NumberOfCaptures(), quint64(7));
    QCOMPARE(Exec(p.Root(), Cu + "select", QStringLiteral("Capture Unit 3")).code, -1);

    // No tab at all: the unit has no name and nothing goes below it.
    while (p.project.Units()->NrOfCaptureUnits() > 0)
        p.project.Units()->RemoveCaptureUnit(p.project.Unit(0));
    p.Refresh();
    QCOMPARE(p.page.TabCount(), 0);
    const ScriptAnswer name = Get(p.Root(), Cu + "name");
    // The name stays an answered question with an empty result, while paths into a panel have
    // nobody to answer them.
    QVERIFY(name.handled);
    QCOMPARE(name.result, QString());
    QVERIFY(!Get(p.Root(), Cu + "capture_control.data.transfer_mode").handled);
}

// A run whose configuration check restores an archive of fewer units takes the asking tab away
// while its handlers are still in the command; they finish it without touching the freed tab.
void DebuggingScriptTreeTest::aRunThatRemovesItsOwnTab()
{
    BoxRecorder boxes; // answers the mismatch question with Yes
    SetConnected(true, true);
    DebuggingTestProject project({1, 2});
    SetOpenProject(QStringLiteral("demo"));
    // Archived with two units, before the third is added: this order makes the mismatch, and it is
    // why the Page fixture, which archives all of its units, does not fit here.
    project.ArchiveCore();
    project.AddUnit(3, 8);
    project.Sync();
    DesignDebugging page;
    page.SetConfiguration(&project.db);
    page.Refresh();
    // The signal arrives in the middle of the run, and the connection is direct, so the page is
    // refreshed, and the asking tab taken out, before the start command below returns.
    QObject::connect(&page, &DesignDebugging::UpdateCfgReq, [&] {
        project.Sync();
        page.Refresh();
    });
    page.EnableDebugging(true);
    QCOMPARE(Exec(page.ScriptHandler(), Cu + "select", QStringLiteral("Capture Unit 3")).code, 0);
    QPointer<DesignDebuggingSingleCaptureUnit> asking = page.Tab(2);

    const ScriptAnswer a = Exec(page.ScriptHandler(), Cu + "capture_control.start");
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to start capture."));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(page.TabCount(), 2);
    // The pointer may still be followed here: the tab has left the page, but its deletion waits
    // for the posted event delivered on the next line.
    QVERIFY(!asking->CaptureSettings()->IsRunning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!asking);
    // The handlers do not stay bound to the deleted tab: the next command finds one of the two
    // that remain.
    QVERIFY(Get(page.ScriptHandler(), Cu + "capture_control.status.capture").handled);
}

QTEST_MAIN(DebuggingScriptTreeTest)
#include "tst_DebuggingScriptTree.moc"
