// The script context "capture_configuration" on the page: capture units, their settings, data
// groups and probes driven through the tree and the editors, in the order a script gives them,
// with each refusal leaving the page as it was.

#include "CapturePage.h"

#include "support/BoxRecorder.h"
#include "support/ScriptRows.h"
#include "ui/coreinsertion/capture/chCiCaptureCfg.h"

#include <QSignalSpy>

using namespace ScriptRows;

// Sends script commands to the capture page, compares each answer with the expected one, then
// looks past the answers into the project's records. Each test builds its own page and writes its
// commands as rows of action, path, argument and expected answer; Mismatch gives back an empty
// text when they fit. The first test is one long session whose rows build on each other, the
// second starts from a fixed setup and runs once for each data row. Both depend on selection: a
// command works on the unit, group or probe that earlier commands selected.
class tst_chCiCaptureCfg : public QObject
{
    Q_OBJECT

private slots:
    void commandsInOrder();
    // QtTest pairs this slot with the test by its _data suffix and calls it to fill the table
    // instead of running it as a test, so both names must change together.
    void probeCommandsRefuseAfterSwitchingUnits_data();
    void probeCommandsRefuseAfterSwitchingUnits();
};

namespace {

// Every unit's groups with their probes and trigger flags, as the project's records hold them.
QStringList Probes(CapturePage::Fixture &f)
{
    // Units are the outer loop and groups the inner one, so the first entry is the first group of
    // the first unit. The switching test relies on that when it reads first().
    QStringList text;
    for (int u = 0; u < f.Units()->NrOfCaptureUnits(); ++u) {
        for (int g = 0; g < f.Unit(u)->NrOfDataGroups(); ++g) {
            const CfgDBDataGroup *group = f.Unit(u)->DataGroup(g);
            // The + operators bind tighter than <<, so each group adds exactly one entry. The
            // trigger flags are part of it because a changed flag would not show in the probe
            // names alone.
            text << f.Unit(u)->Name() + '/' + group->Name() + ": " + CapturePage::SignalNames(group).join(',') +
                        ' ' + CapturePage::TriggerFlags(group);
        }
    }
    return text;
}

} // namespace

// The rows share one page, so moving or removing one changes what later rows meet. Adding "B" also
// selects it, which is why the next name query answers B, and "Capture Unit 1" has to be selected
// again before it is renamed to "A" and given its settings. "A" cannot be removed once "B" is
// gone, as it is then the last unit. Selecting a data group takes the selection off the unit, so
// unit queries are refused from there on.
void tst_chCiCaptureCfg::commandsInOrder()
{
    CapturePage::Fixture f(1);
    BoxRecorder boxes;
    // Created before the rows run, since a spy counts only the signals sent after it is connected.
    QSignalSpy selects(&f.page, &CaptureUnits::RequestSelect);
    const QString cu = "capture_configuration.capture_unit.";
    const QString dg = "capture_configuration.data_group.";
    const QString pr = "capture_configuration.data_group.probes.";
    // A refused value is followed by a query that shows the old one still stands: after width 12,
    // six bad widths are refused and the query still answers 12. The refusal texts differ on
    // purpose: 33 is read as a number and fails the range, while 12abc, an empty text and
    // 99999999999, too large for 32 bits, fail as parameters. Pipes treat -1 as a bad parameter,
    // but 9 as a number out of range. Four data probes with one data only give the default names
    // Trig[0] to Trig[2] and Data[0], since 4 - 1 = 3 can trigger.
    const QList<Row> rows = {
        {Exec, "capture_configuration.select", "ignored", Ok("Selected capture configuration.")},
        {Get, "capture_configuration.select", "", {Unanswered}},

        {Get, cu + "all_names", "", Ok("\"Capture Unit 1\"")},
        {Exec, cu + "add", "B", Ok("Added capture unit \"B\".")},
        {Get, cu + "all_names", "", Ok("\"Capture Unit 1\" \"B\"")},
        {Get, cu + "name", "", Ok("B")},
        {Exec, cu + "select", "A", Refused("Failed to select capture unit \"A\".")},
        {Exec, cu + "select", "Capture Unit 1", Ok("Selected capture unit \"Capture Unit 1\".")},
        {Set, cu + "name", "A", Ok("Set capture unit name to \"A\".")},
        {Get, cu + "all_names", "", Ok("\"A\" \"B\"")},

        {Set, cu + "trigger_unit_type", "basic_with_comparison", Ok("Set trigger unit type to basic_with_comparison.")},
        {Get, cu + "trigger_unit_type", "", Ok("basic_with_comparison")},
        {Set, cu + "trigger_unit_type", "advanced", Refused("Parameter advanced is not valid for trigger unit type!\nAccepted values: basic or basic_with_comparison.")},
        {Set, cu + "trigger_unit_type", "basic", Ok("Set trigger unit type to basic.")},
        {Get, cu + "trigger_unit_type", "", Ok("basic")},

        {Set, cu + "event_counter_width", "12", Ok("Set event counter width to 12.")},
        {Set, cu + "event_counter_width", "12abc", Refused("Parameter 12abc is invalid!\nAccepted values: 0 to 32.")},
        {Set, cu + "event_counter_width", "", Refused("Parameter  is invalid!\nAccepted values: 0 to 32.")},
        {Set, cu + "event_counter_width", " 7", Refused("Parameter  7 is invalid!\nAccepted values: 0 to 32.")},
        {Set, cu + "event_counter_width", "33", Refused("Event counter width 33 is invalid!\nAccepted values: 0 to 32.")},
        {Set, cu + "event_counter_width", "-1", Refused("Event counter width -1 is invalid!\nAccepted values: 0 to 32.")},
        {Set, cu + "event_counter_width", "99999999999", Refused("Parameter 99999999999 is invalid!\nAccepted values: 0 to 32.")},
        {Get, cu + "event_counter_width", "", Ok("12")},

        {Set, cu + "storage_qualification", "yes", Refused("Parameter yes is invalid!\nAccepted values: true or false.")},
        {Set, cu + "storage_qualification", "true", Ok("Set storage qualification to true.")},
        {Get, cu + "storage_qualification", "", Ok("true")},

        {Set, cu + "nr_of_pipes", "3", Ok("Set number of pipes to 3.")},
        {Get, cu + "nr_of_pipes", "", Ok("3")},
        {Set, cu + "nr_of_pipes", "9", Refused("Number of pipes 9 is invalid!\nAccepted values: disabled or 1 to 8.")},
        {Set, cu + "nr_of_pipes", "-1", Refused("Parameter -1 is invalid!\nAccepted values: disabled or 1 to 8.")},
        {Set, cu + "nr_of_pipes", "Disabled", Refused("Parameter Disabled is invalid!\nAccepted values: disabled or 1 to 8.")},
        {Get, cu + "nr_of_pipes", "", Ok("3")},
        {Set, cu + "nr_of_pipes", "disabled", Ok("Set number of pipes to disabled.")},
        {Get, cu + "nr_of_pipes", "", Ok("disabled")},

        {Set, cu + "fifo_depth", "2048", Ok("Set fifo depth to 2048.")},
        {Set, cu + "fifo_depth", "3000", Refused("Fifo depth 3000 is invalid!\nAccepted values: 1024, 2048, 4096 or 8192.")},
        {Set, cu + "fifo_depth", "2k", Refused("Parameter 2k is invalid!\nAccepted values: 1024, 2048, 4096 or 8192.")},
        {Get, cu + "fifo_depth", "", Ok("2048")},

        {Set, cu + "nr_of_data_groups", "17", Refused("17 is an invalid number of data groups!")},
        {Set, cu + "nr_of_data_groups", "two", Refused("Parameter two is invalid!")},
        {Set, cu + "nr_of_data_groups", "2", Ok("Set number of data groups to 2.")},
        {Get, cu + "nr_of_data_groups", "", Ok("2")},
        {Set, cu + "nr_of_data_probes", "4", Ok("Set number of data probes to 4.")},
        {Get, cu + "nr_of_data_probes", "", Ok("4")},
        {Set, cu + "nr_of_data_probes", "5000", Refused("5000 is an invalid number of data probes!")},
        {Set, cu + "nr_of_data_only_probes", "1", Ok("Set number of data only probes to 1.")},
        {Get, cu + "nr_of_data_only_probes", "", Ok("1")},
        {Set, cu + "sampling_clock", "clk_a", Ok("Set sampling clock to clk_a.")},
        {Get, cu + "sampling_clock", "", Ok("clk_a")},

        {Exec, cu + "remove", "Z", Refused("Failed to remove capture unit \"Z\".")},
        {Exec, cu + "remove", "B", Ok("Removed capture unit \"B\".")},
        {Exec, cu + "remove", "A", Refused("Failed to remove capture unit \"A\".")},
        {Get, cu + "all_names", "", Ok("\"A\"")},

        {Exec, cu + "select", "A", Ok("Selected capture unit \"A\".")},
        {Get, dg + "all_names", "", Ok("\"Data Group 1\" \"Data Group 2\"")},
        {Get, dg + "name", "", Refused("No data group selected!")},
        {Exec, dg + "select", "Data Group 3", Refused("Failed to select data group \"Data Group 3\".")},
        {Exec, dg + "select", "Data Group 1", Ok("Selected data group \"Data Group 1\".")},
        // A selected data group is no selected capture unit.
        {Get, cu + "name", "", Refused("No capture unit selected!")},
        {Get, dg + "all_names", "", Refused("No capture unit selected!")},
        {Get, dg + "name", "", Ok("Data Group 1")},
        {Set, dg + "name", "dg", Ok("Set data group name to \"dg\".")},
        {Get, dg + "name", "", Ok("dg")},

        {Get, pr + "all_names", "", Ok("\"cu0_dg0_Trig[0]\" \"cu0_dg0_Trig[1]\" \"cu0_dg0_Trig[2]\" \"cu0_dg0_Data[0]\"")},
        {Exec, pr + "remove", "cu0_dg0_Trig[0]", Ok("Removed probe cu0_dg0_Trig[0].")},
        {Exec, pr + "remove", "cu0_dg0_Trig[1]", Ok("Removed probe cu0_dg0_Trig[1].")},
        {Exec, pr + "remove", "cu0_dg0_Trig[2]", Ok("Removed probe cu0_dg0_Trig[2].")},
        {Exec, pr + "remove", "cu0_dg0_Data[0]", Ok("Removed probe cu0_dg0_Data[0].")},
        {Get, pr + "all_names", "", Ok("No probes defined.")},
        {Exec, pr + "add", "p0", Ok("Added probe p0.")},
        {Exec, pr + "add", "p1", Ok("Added probe p1.")},
        {Get, pr + "all_names", "", Ok("\"p0\" \"p1\"")},
        {Exec, pr + "select", "p9", Refused("Failed to select probe p9!")},
        {Exec, pr + "select", "p1", Ok("Selected probe p1.")},
        {Get, pr + "name", "", Ok("p1")},
        {Set, pr + "trigger", "yes", Refused("Parameter yes is invalid!\nAccepted values: true or false.")},
        {Set, pr + "trigger", "true", Ok("Set trigger to true.")},
        {Get, pr + "trigger", "", Ok("true")},
        {Exec, pr + "remove", "p9", Refused("Failed to remove probe p9!")},
        {Exec, pr + "remove", "p0", Ok("Removed probe p0.")},
        {Get, pr + "all_names", "", Ok("\"p1\"")},

        // A data group without a name is refused and the unit keeps its groups.
        {Exec, dg + "add", "", Refused("Please specify a probe name.")},
        {Exec, dg + "add", "dg3", Ok("Added data group \"dg3\".")},
        {Exec, dg + "remove", "nothing", Refused("Failed to remove data group \"nothing\".")},
        {Exec, dg + "remove", "dg3", Ok("Removed data group \"dg3\".")},

        // The netlist queries' context, the contexts themselves and unknown names stay unanswered.
        {Exec, dg + "cells.get_top", "", {Unanswered}},
        {Exec, dg + "cells.get_cells", "top", {Unanswered}},
        {Get, dg + "cells", "", {Unanswered}},
        {Get, "capture_configuration", "", {Unanswered}},
        {Get, "capture_configuration.capture_unit", "", {Unanswered}},
        {Get, "capture_configuration.data_group.probes", "", {Unanswered}},
        {Get, "capture_configuration.nothing", "", {Unanswered}},
        {Get, cu + "Name", "", {Unanswered}},
        {Exec, cu + "name", "", {Unanswered}},
        {Get, "link_configuration.family", "", {Unanswered}},
    };
    const QString mismatch = Mismatch(f.page.ScriptHandler(), rows);
    // QVERIFY2 leaves the test on failure, so the record checks below run only after the whole
    // table has matched.
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Only the first row, the select of the whole configuration, may send this signal. The query
    // on the same path and the selects of units, groups and probes must not add to the count.
    QCOMPARE(selects.count(), 1);
    // What the rows left is in the project's records.
    QCOMPARE(f.Units()->NrOfCaptureUnits(), 1);
    // Unit 0 is the one the page started with, renamed by the rows; "B" came after it and was
    // removed.
    QCOMPARE(f.Unit(0)->Name(), QString("A"));
    // Two groups were set by number; "dg3" was added and removed again, and the refused add
    // without a name left nothing behind.
    QCOMPARE(f.Unit(0)->NrOfDataGroups(), 2);
    QCOMPARE(f.Unit(0)->DataGroup(0)->Name(), QString("dg"));
    const QStringList probes = CapturePage::SignalNames(f.Unit(0)->DataGroup(0));
    QVERIFY2(probes.contains("p1") && !probes.contains("p0") && !probes.contains("cu0_dg0_Trig[0]"),
             qPrintable(probes.join(',')));
    // The clock was set while "A" was the selected unit, so it must be found in that unit's
    // record.
    QCOMPARE(f.Unit(0)->SamplingClock(), QString("clk_a"));
}

void tst_chCiCaptureCfg::probeCommandsRefuseAfterSwitchingUnits_data()
{
    // Column names and types must match the QFETCH lines of the test, and each row streams its
    // values in the order the columns are declared here.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("all_names") << Get << "all_names" << "";
    QTest::newRow("name") << Get << "name" << "";
    QTest::newRow("trigger") << Get << "trigger" << "";
    // The setup leaves the trigger of a_probe true, so sending false would change a flag if the
    // command still reached the old group.
    QTest::newRow("set trigger") << Set << "trigger" << "false";
    // No group holds b_probe yet, so an add that got through would show as a new name in either
    // unit.
    QTest::newRow("add") << Exec << "add" << "b_probe";
    // a_probe does exist in the first unit's group, so a command that reached that group would
    // find it and remove it.
    QTest::newRow("remove") << Exec << "remove" << "a_probe";
    // A probe selection is not part of what Probes() collects, so for this row the refusal itself
    // is the check that counts.
    QTest::newRow("select") << Exec << "select" << "a_probe";
}

// A probe command after another unit was selected, with none of its groups selected, is refused
// and changes no group: neither the group of the unit selected before (which the group editor
// still holds) nor the new unit's.
void tst_chCiCaptureCfg::probeCommandsRefuseAfterSwitchingUnits()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, arguments);
    // Built anew for each data row, so no command of one row can affect the next.
    CapturePage::Fixture f(1);
    BoxRecorder boxes;
    const QString cu = "capture_configuration.capture_unit.";
    const QString pr = "capture_configuration.data_group.probes.";
    // The order matters: the trigger goes to the selected probe, and the unit switch comes last so
    // that the group editor has been filled from the first unit before the selection moves to
    // "cu2".
    const QList<Row> setup = {
        {Exec, cu + "select", "Capture Unit 1", Ok("Selected capture unit \"Capture Unit 1\".")},
        {Exec, "capture_configuration.data_group.select", "Data Group 1", Ok("Selected data group \"Data Group 1\".")},
        {Exec, pr + "add", "a_probe", Ok("Added probe a_probe.")},
        {Exec, pr + "select", "a_probe", Ok("Selected probe a_probe.")},
        {Set, pr + "trigger", "true", Ok("Set trigger to true.")},
        {Exec, cu + "add", "cu2", Ok("Added capture unit \"cu2\".")},
        {Exec, cu + "select", "cu2", Ok("Selected capture unit \"cu2\".")},
    };
    QString mismatch = Mismatch(f.page.ScriptHandler(), setup);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Taken after the setup and before the command under test, so it covers the groups of both
    // units.
    const QStringList before = Probes(f);
    // Makes sure the first unit's group really holds a_probe; without it, an unchanged list would
    // prove little for the remove and trigger rows.
    QVERIFY2(before.first().contains("a_probe"), qPrintable(before.join('\n')));

    // All data rows expect the same refusal, whatever the action or argument, so the missing group
    // selection has to be noticed before the argument or probe name is judged.
    QCOMPARE(Run(f.page.ScriptHandler(), action, pr + name, arguments), Refused("No data group selected!"));
    QCOMPARE(Probes(f), before);

    // With the new unit's group selected the command works on that group.
    mismatch = Mismatch(f.page.ScriptHandler(),
                        {{Exec, "capture_configuration.data_group.select", "Data Group 1",
                          Ok("Selected data group \"Data Group 1\".")},
                         {Exec, pr + "add", "b_probe", Ok("Added probe b_probe.")}});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Unit 1 is "cu2", the second unit in the records, and it must be the one that received the
    // new probe.
    QVERIFY(CapturePage::SignalNames(f.Unit(1)->DataGroup(0)).contains("b_probe"));
    // Only the first entry is compared, because the entry of "cu2" has just gained b_probe. The
    // first unit's group must still have its probes and flags from the setup.
    QCOMPARE(Probes(f).first(), before.first());
}

// Supplies main(), which creates the application object the page's widgets need and runs the
// private slots. The moc output is included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(tst_chCiCaptureCfg)
#include "tst_chCiCaptureCfg.moc"
