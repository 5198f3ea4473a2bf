// The script context "run_insertion" on the page: the settings a script fills in land in the
// page and the project, a start goes through the insert button's checks and answers their refusal,
// and stop, running and status answer from the page's run state.

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/coreinsertion/run/chCiRunInsertion.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ScriptRows;

class tst_chCiRunInsertion : public QObject
{
    Q_OBJECT

private slots:
    void commandsInOrder();
};

void tst_chCiRunInsertion::commandsInOrder()
{
    QTemporaryDir tool;
    CfgDB project;
    project.SetFlow(1);
    RunInsertion page;
    page.SetConfiguration(&project);
    page.Refresh();
    BoxRecorder boxes;
    VelMsgBox::SetShowDialogs(false);
    QSignalSpy selects(&page, &RunInsertion::RequestSelect);
    const QString run = "run_insertion.";
    const QList<Row> rows = {
        {Exec, run + "select", "ignored", Ok("Selected run insertion.")},
        {Get, run + "status", "", Ok("Idle")},
        {Get, run + "running", "", Ok("false")},
        {Exec, run + "stop", "", Refused("Not running!")},

        {Set, run + "quartus_installation_folder", tool.path(), Ok("Set Quartus folder to \"" + tool.path() + "\".")},
        {Get, run + "quartus_installation_folder", "", Ok(tool.path())},
        {Set, run + "use_cache", "TRUE", Refused("Command use_cache accepts two paramaters: true or false.")},
        {Set, run + "use_cache", "true", Ok("Set use cache to true.")},
        {Get, run + "use_cache", "", Ok("true")},
        {Set, run + "use_cache", "false", Ok("Set use cache to false.")},
        {Get, run + "use_cache", "", Ok("false")},
        {Set, run + "output_folder", "", Ok("Set output folder to \"\".")},
        {Get, run + "output_folder", "", Ok("")},
        {Set, run + "instance_name", "", Ok("Set VELDRIX IP instance name to \"\".")},
        {Get, run + "instance_name", "", Ok("")},
        // The insert action's own check refuses the empty name: no run exists, and the answer and
        // the status say why.
        {Exec, run + "start", "ignored", Refused("No instance name defined.\nMessage id : 0x8003041c")},
        {Get, run + "running", "", Ok("false")},
        {Get, run + "status", "", Ok("No instance name defined.\nMessage id : 0x8003041c")},
        {Set, run + "instance_name", "core0", Ok("Set VELDRIX IP instance name to \"core0\".")},
        {Get, run + "instance_name", "", Ok("core0")},

        // Names of other tools and editions, other spellings and the options no command reads.
        {Get, run + "vivado_installation_folder", "", {Unanswered}},
        {Set, run + "vivado_installation_folder", "/x", {Unanswered}},
        {Get, run + "Quartus_installation_folder", "", {Unanswered}},
        {Get, run + "allow_drc_check", "", {Unanswered}},
        {Get, run + "design_rules_check", "", {Unanswered}},
        {Get, run + "implement_design", "", {Unanswered}},
        {Get, run + "implementation_name", "", {Unanswered}},
        {Get, run + "generate_bitstream", "", {Unanswered}},
        {Set, run + "running", "true", {Unanswered}},
        {Get, run + "start", "", {Unanswered}},
        {Get, "run_insertion", "", {Unanswered}},
        {Exec, "capture_configuration.select", "", {Unanswered}},
    };
    const QString mismatch = Mismatch(page.ScriptHandler(), rows);
    VelMsgBox::SetShowDialogs(true);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(selects.count(), 1);
    CfgDBRunInsertion *record = project.CoreInsertion()->RunInsertion();
    QCOMPARE(record->IpInstanceName(), QString("core0"));
    QCOMPARE(record->EdaToolPath(), tool.path());
    QCOMPARE(record->UseCache(), false);
}

QTEST_MAIN(tst_chCiRunInsertion)
#include "tst_chCiRunInsertion.moc"
