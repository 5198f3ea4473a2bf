// The core-insertion contexts on the real main window, as the console's Tcl procedures reach
// them: every command is refused with the guidance while no project is open, every reading
// procedure of the pack is answered once one is, and a project changed by script reopens with
// the changes.

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "ConsoleTcl.h"
#include "app/script/chMain.h"
#include "foundation/app/AppArguments.h"
#include "foundation/messages/VelMsgBox.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "script/ScriptProjectCheck.h"
#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "support/Waits.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ScriptRows;

// Drives one real main window through Tcl lines typed in its console and compares the text that
// comes back. initTestCase builds the window and a writable copy of the demo project, and all
// tests share both, along with the console's current context. Each test opens or creates its
// project and closes it at the end, because the next one counts on finding none open. Qt Test runs
// the slots in the order declared, and changesByScriptReopen saves into the shared copy, so a test
// placed after it would see the edited demo.
class TestScriptCoreInsertion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutProjectEveryPathGetsTheGuidance_data();
    void withoutProjectEveryPathGetsTheGuidance();
    void everyReadingProcedureIsAnswered();
    void changesByScriptReopen();
    void probesGoToTheSelectedUnitOnly();

private:
    // The Tcl result of a line typed in the console; a failed command gives "error: <message>".
    QString Tcl(const QString &line);
    void OpenProject();

    // Handed to the window by pointer, so it is declared before m_window and is destroyed after
    // it.
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    QTemporaryDir m_folder;
    QString m_project;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void TestScriptCoreInsertion::initTestCase()
{
    // The tests work on a copy because changesByScriptReopen saves the project in place.
    m_project = m_folder.filePath("demo.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), m_project));
    // QFile::copy carries the permissions over, so a copy from a read-only source tree could not
    // be saved without this.
    QVERIFY(QFile::setPermissions(m_project, QFile::ReadOwner | QFile::WriteOwner));
    m_boxes = std::make_unique<BoxRecorder>();
    m_window = std::make_unique<MainWindow>();
    m_window->SetCommandLine(&m_noArguments);
    // Nothing here shows the window; the check runs the event loop until it is visible or the time
    // is up.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);
    QCOMPARE(Tcl("dialogs false"), QString("false"));
}

void TestScriptCoreInsertion::cleanupTestCase()
{
    // The window goes before the recorder, the reverse of how they were made. The dialog setting
    // is static and outlives both, so it is put back separately.
    m_window.reset();
    m_boxes.reset();
    VelMsgBox::SetShowDialogs(true);
}

QString TestScriptCoreInsertion::Tcl(const QString &line)
{
    // A failed command is ordinary text here, so a test stops only where a check compares it.
    return ConsoleTcl(m_window.get(), line);
}

void TestScriptCoreInsertion::OpenProject()
{
    // A failed QCOMPARE leaves this helper only: the test is marked as failed, but the caller runs
    // on.
    QCOMPARE(Tcl("open_project " + m_project), "Successfully loaded project file '" + m_project + "'");
}

void TestScriptCoreInsertion::withoutProjectEveryPathGetsTheGuidance_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::newRow("bare context") << Get << "core_insertion";
    QTest::newRow("family") << Get << "core_insertion.link_configuration.family";
    QTest::newRow("set family") << Set << "core_insertion.link_configuration.family";
    QTest::newRow("read-only rate") << Set << "core_insertion.link_configuration.up_link_rate";
    QTest::newRow("select capture configuration") << Exec << "core_insertion.capture_configuration.select";
    QTest::newRow("probes") << Get << "core_insertion.capture_configuration.data_group.probes.all_names";
    QTest::newRow("cells") << Exec << "core_insertion.capture_configuration.data_group.cells.get_top";
    QTest::newRow("start") << Exec << "core_insertion.run_insertion.start";
    // Even a name that does not exist must give the guidance, so the project check has to come
    // before the name is looked up.
    QTest::newRow("unknown name") << Get << "core_insertion.nothing";
}

// Runs once for each row, so from the second row on the first check also covers the state after a
// close.
void TestScriptCoreInsertion::withoutProjectEveryPathGetsTheGuidance()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    ScriptCmdHandler *root = chMain::Instance(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(Run(root, action, path, "x"), Refused(ScriptProjectCheck::Guidance()));
    // A path made relative by the current context is refused alike, also after a close.
    OpenProject();
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
    // Setting a context is accepted without a project; the refusal comes with the read that
    // follows.
    QCOMPARE(Tcl("set_property context core_insertion.run_insertion"), QString("core_insertion.run_insertion"));
    QCOMPARE(Run(root, Get, "status"), Refused(ScriptProjectCheck::Guidance()));
    // The context outlasts the row, so it is emptied here for the next row to start without one.
    QCOMPARE(Tcl("set_property context {}"), QString());
}

void TestScriptCoreInsertion::everyReadingProcedureIsAnswered()
{
    OpenProject();
    // The names the contexts leave unanswered: the netlist queries, the design-rules check and
    // the implementation options, and the other edition's tool folder.
    const QStringList unanswered = {"get_top",           "get_cells",           "get_nets",
                                    "get_allow_drc_check", "get_design_rules_check", "get_implement_design",
                                    "get_implementation_name", "get_generate_bitstream",
                                    "get_vivado_installation_folder"};
    // Asking the interpreter for its procedures brings new ones into the test by themselves.
    // project_changed matches neither pattern and is added by name.
    const QStringList procedures = Tcl("lsort [concat [info procs get_*] [info procs is_*] project_changed]").split(' ');
    QStringList checked;
    for (const QString &procedure : procedures) {
        const QString body = Tcl("info body " + procedure);
        // Takes the rest of the line after the first "set_property context ". A body without that
        // command gives an empty string, and the procedure is skipped.
        const QString context = body.section("set_property context ", 1).section('\n', 0, 0).trimmed();
        const bool ours = context.startsWith("core_insertion") || context == "project" || context == "probe";
        if (!ours)
            continue;
        // Procedures that take arguments have defaults here; all of them only read.
        const QString result = Tcl(procedure);
        // Just this message counts as unanswered. Another error, such as "No data group
        // selected!", still shows that the context was found.
        const bool unknown = result.contains("Unknown context");
        if (unanswered.contains(procedure))
            QVERIFY2(unknown, qPrintable(procedure + ": " + result));
        else
            QVERIFY2(!unknown, qPrintable(procedure + ": " + result));
        checked << procedure;
    }
    // The walk saw the contexts it is meant to see.
    for (const char *name : {"get_family", "get_up_transceiver_lanes", "get_all_cu_names", "get_all_probe_names",
                             "get_fifo_depth", "get_status", "is_running", "is_probe_connected", "project_changed",
                             "get_quartus_installation_folder", "get_top"})
        QVERIFY2(checked.contains(name), name);
    // The walk above must not have started an insertion or connected a probe.
    QCOMPARE(Tcl("get_status"), QString("Idle"));
    QCOMPARE(Tcl("is_probe_connected"), QString("false"));
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
}

void TestScriptCoreInsertion::changesByScriptReopen()
{
    OpenProject();
    // Loading by itself must not mark the project as changed.
    QCOMPARE(Tcl("project_changed"), QString("false"));
    const QString lanes = Tcl("get_up_transceiver_lanes");
    // This counts the characters of the answer, not the lanes.
    QCOMPARE(lanes.size(), 6);
    QCOMPARE(Tcl("set_down_equalization LPM"), QString("Selected LPM equalization."));
    QCOMPARE(Tcl("set_instance_name scripted_core"), QString("Set VELDRIX IP instance name to \"scripted_core\"."));
    // Takes the text between the first two quotes: "A" "B" gives A.
    const QString unit = Tcl("get_all_cu_names").section('"', 1, 1);
    QVERIFY(!unit.isEmpty());
    QCOMPARE(Tcl("select_cu {" + unit + "}"), "Selected capture unit \"" + unit + "\".");
    // Picks a depth that differs from the present one, so that the set is a real change: 2048
    // becomes 4096, anything else becomes 2048.
    const QString depth = Tcl("get_fifo_depth") == "2048" ? "4096" : "2048";
    QCOMPARE(Tcl("set_fifo_depth " + depth), "Set fifo depth to " + depth + ".");
    QCOMPARE(Tcl("project_changed"), QString("true"));
    QCOMPARE(Tcl("save_project"), "Successfully saved project file '" + m_project + "'");
    QCOMPARE(Tcl("project_changed"), QString("false"));
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
    QCOMPARE(Tcl("get_down_equalization"), "error: " + ScriptProjectCheck::Guidance());

    OpenProject();
    QCOMPARE(Tcl("get_down_equalization"), QString("LPM"));
    QCOMPARE(Tcl("get_instance_name"), QString("scripted_core"));
    // The depth is read from the selected unit, so the unit is selected again after the reopening.
    QCOMPARE(Tcl("select_cu {" + unit + "}"), "Selected capture unit \"" + unit + "\".");
    QCOMPARE(Tcl("get_fifo_depth"), depth);
    QCOMPARE(Tcl("get_up_transceiver_lanes"), lanes);
    // Selecting a unit and reading values must leave the project unchanged.
    QCOMPARE(Tcl("project_changed"), QString("false"));
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
}

void TestScriptCoreInsertion::probesGoToTheSelectedUnitOnly()
{
    // A new project's unit takes a probe; a second unit selected without a group takes none, and
    // the first unit's group is saved as it was.
    QTemporaryDir folder;
    QCOMPARE(Tcl("new_project rtl fresh " + folder.path()), "Created rtl project 'fresh' in folder " + folder.path());
    QCOMPARE(Tcl("select_cu {Capture Unit 1}"), QString("Selected capture unit \"Capture Unit 1\"."));
    QCOMPARE(Tcl("select_data_group {Data Group 1}"), QString("Selected data group \"Data Group 1\"."));
    QCOMPARE(Tcl("add_probe a_probe"), QString("Added probe a_probe."));
    const QString first = Tcl("get_all_probe_names");
    QVERIFY2(first.contains("\"a_probe\""), qPrintable(first));
    QCOMPARE(Tcl("add_cu cu2"), QString("Added capture unit \"cu2\"."));
    QCOMPARE(Tcl("select_cu cu2"), QString("Selected capture unit \"cu2\"."));
    // Selecting cu2 must drop the group chosen in the first unit, or b_probe would end up there.
    QCOMPARE(Tcl("add_probe b_probe"), QString("error: No data group selected!"));
    QCOMPARE(Tcl("get_all_probe_names"), QString("error: No data group selected!"));
    // Both units have a group of this name; it is looked up in the unit selected last.
    QCOMPARE(Tcl("select_data_group {Data Group 1}"), QString("Selected data group \"Data Group 1\"."));
    const QString second = Tcl("get_all_probe_names");
    QVERIFY2(!second.contains("b_probe"), qPrintable(second));

    const QString saved = Tcl("save_project");
    QVERIFY2(saved.startsWith("Successfully saved project file '"), qPrintable(saved));
    // The saved path is taken from the answer, between its single quotes, so the test need not
    // know the file name.
    const QString file = saved.section('\'', 1, 1);
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
    QCOMPARE(Tcl("open_project {" + file + "}"), "Successfully loaded project file '" + file + "'");
    QCOMPARE(Tcl("select_cu {Capture Unit 1}"), QString("Selected capture unit \"Capture Unit 1\"."));
    QCOMPARE(Tcl("select_data_group {Data Group 1}"), QString("Selected data group \"Data Group 1\"."));
    // The whole list is compared, so a lost, added or reordered probe fails.
    QCOMPARE(Tcl("get_all_probe_names"), first);
    QCOMPARE(Tcl("select_cu cu2"), QString("Selected capture unit \"cu2\"."));
    QCOMPARE(Tcl("select_data_group {Data Group 1}"), QString("Selected data group \"Data Group 1\"."));
    QCOMPARE(Tcl("get_all_probe_names"), second);
    QCOMPARE(Tcl("close_project"), QString("Project closed."));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestScriptCoreInsertion)
#include "tst_ScriptCoreInsertion.moc"
