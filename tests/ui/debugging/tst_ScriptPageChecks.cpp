// The script commands of the design-debugging page against the page's own checks: a command the
// page would refuse is refused with the page's reason, and after every command the answer, what
// the page shows and what the project record holds agree. Every command of the script pack that
// changes something on the page has a row here (or is named with the suite that checks it), so a
// new command cannot bypass the page's checks unnoticed.

#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/chDesignDebugging.h"
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBOutputEquation.h"
#include "project/CfgDBTriggerSettings.h"
#include "support/BoxRecorder.h"

#include <QCheckBox>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Prefix of the paths in the rows and setup commands, which are written relative to the capture
// unit. It ends in a dot so that plain concatenation gives the full path: "trigger.select" becomes
// "design_debugging.capture_unit.trigger.select". The "get:" views and the coverage check build
// their paths with it too.
const QString Cu = QStringLiteral("design_debugging.capture_unit.");

// One capture unit of the comparing trigger type, its core archived, probe and link up and
// captures on: the trigger probes p0 (8 bits), p1 and p2 (1 bit each); event counters of the
// given width (0: disabled).
struct Page
{
    // Puts the unit into its final state before the page sees the database, so the page is filled
    // from a complete record. Both parameters are facts about the unit, not page settings, which
    // is why the test has to know them before it constructs a Page.
    Page(bool storageQualification, int counterWidth) : project({1}, 8)
    {
        qRegisterMetaType<QList<quint32>>();
        SetOpenProject(QStringLiteral("demo"));
        SetConnected(true, true);
        // The two calls add the single-bit probes that the rows name p1 and p2, next to the 8-bit
        // p0 that the project starts with. The expected texts rest on these widths: an unset value
        // is shown as "XX" for p0 and as "X" for p1 and p2.
        project.AddProbe(project.Unit(0), 1);
        project.AddProbe(project.Unit(0), 1);
        project.Unit(0)->SetStorageQualification(storageQualification);
        project.Unit(0)->SetCounterWidth(counterWidth);
        project.Unit(0)->SetTriggerUnitType(1);
        project.ArchiveCore();
        // The page gets its data first, then rebuilds its tabs from it, and only then are captures
        // switched on. Panel(), Pair() and Editor() go through Tab(0), so they need the tab that
        // exists after this.
        page.SetConfiguration(&project.db);
        page.Refresh();
        // Captures start out on, so the start and single commands succeed unless a row asks for
        // "captures off", which calls this again with false.
        page.EnableDebugging(true);
    }
    ScriptCmdHandler *Root() { return page.ScriptHandler(); }
    CaptureSettingsWidget *Panel() { return page.Tab(0)->CaptureSettings(); }
    CfgDBCaptureSettings *Settings() { return project.Settings(0); }
    // Only the exact word "trigger" gives the trigger page; other text gives the qualification
    // page. A mistyped tab name is therefore not reported here but shows up as a comparison
    // against the wrong equations.
    DualEquationWidget *Pair(const QString &tab)
    {
        TriggerAndQualificationWidget *panel = page.Tab(0)->TriggerAndQualification();
        return tab == QLatin1String("trigger") ? panel->TriggerPage() : panel->QualificationPage();
    }
    // Picks one of the two equations of a tab: "and" gives the AND editor, other text the OR
    // editor. The editor gives access to both sides of a comparison, its table for what is shown
    // and its Equation() for what the record holds.
    EquationWidget *Editor(const QString &tab, const QString &half)
    {
        return half == QLatin1String("and") ? Pair(tab)->AndEditor() : Pair(tab)->OrEditor();
    }

    // The order of these members matters, because they are constructed from top to bottom and
    // destroyed from bottom to top. The recorder is there before the page can raise a box, the
    // page goes away before the project whose database it points to, and the spy is made after the
    // page it listens to and destroyed before it.
    BoxRecorder boxes;
    DebuggingTestProject project;
    DesignDebugging page;
    // Counts the page's requests to start a capture. The project record has no running state, so
    // this spy takes the record's place in the "runs" view. StartCapture is overloaded, hence the
    // explicit choice of signature.
    QSignalSpy starts{&page, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture)};
};

// What the page shows and what the record holds, each written the same way.
struct View
{
    // Text built from the widgets. The test compares it with the row's expected text.
    QString page;
    // Text built from the project record in the same format. The test compares it with the page
    // text, so a formatting difference between the two would fail as if the data differed.
    QString record;
};

QString OnOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// The conditions of one equation: "name operator value on|off" per condition, joined by "; ".
View Conditions(Page &p, const QString &tab, const QString &half)
{
    // The page side is read from the table row by row, the record side from the equation's signals
    // in their stored order. The joined texts compare number and order of conditions as well as
    // their contents. An equation without conditions gives an empty text on both sides, which is
    // what rows with an empty expected text check.
    EquationWidget *editor = p.Editor(tab, half);
    EquationTableView *table = editor->Table();
    QStringList shown;
    // Names are matched to table rows by position. value(row) gives an empty string past the end
    // of the list, so a table with more rows than names ends in a failed comparison instead of an
    // out-of-range access.
    const QStringList names = editor->SignalNames();
    for (int row = 0; row < table->RowCount(); ++row) {
        const EquationOperation *operation = table->OperationWidget(row);
        // Passing the four strings to one arg() call replaces the placeholders in a single pass,
        // so a percent sign in a name or value is not taken for a placeholder. The operator text
        // is trimmed here and on the record side, so padding around an operator does not count as
        // a difference. A condition reads, for example, "p0 > 05 on".
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(names.value(row), operation->OperationText().trimmed(), operation->Value(0),
                          OnOff(table->EnableCheckBox(row)->isChecked()));
    }
    QStringList held;
    for (const CfgDBEquationSignal *c : editor->Equation()->Signals())
        held << QStringLiteral("%1 %2 %3 %4")
                    .arg(c->Probe()->Name(), CfgDBEquationSignal::OperatorNames().value(c->Operation()).trimmed(),
                         c->Value1(), OnOff(c->Enable()));
    return {shown.join(QStringLiteral("; ")), held.join(QStringLiteral("; "))};
}

View Output(Page &p, const QString &tab)
{
    // The page side comes from the logic widget of the tab, the record side from the trigger
    // settings of the unit's first data group. Both describe the same five switches: the
    // inversions of the two inputs, how they are combined, the inversion of the result and the
    // qualification of the output.
    const TULogic *logic = p.Pair(tab)->OutputLogic();
    CfgDBTriggerSettings *settings = p.project.Entry(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings();
    // The choice in parentheses picks the equation of the tab, and OutputEquation() is then taken
    // from whichever was picked. The test for "trigger" has to agree with the one in Pair(), or
    // page and record would describe different tabs.
    const CfgDBOutputEquation *record = (tab == QLatin1String("trigger") ? settings->TriggerEquation()
                                                                         : settings->QualificationEquation())
                                            ->OutputEquation();
    // One format for both sides, so the two texts can differ only in the values. With and
    // inversion switched on and the rest untouched it gives "and on, or off, combine and, combined
    // off, qualified off".
    const QString format = QStringLiteral("and %1, or %2, combine %3, combined %4, qualified %5");
    return {format.arg(OnOff(logic->AndInverted()), OnOff(logic->OrInverted()),
                       logic->CombineWithAnd() ? QStringLiteral("and") : QStringLiteral("or"),
                       OnOff(logic->CombinedInverted()), OnOff(logic->Qualified())),
            format.arg(OnOff(record->InvertAndInput()), OnOff(record->InvertOrInput()),
                       record->CombineWithAnd() ? QStringLiteral("and") : QStringLiteral("or"),
                       OnOff(record->InvertCombined()), OnOff(record->MaskWithQualification()))};
}

// The views by name; "get:<path>" reads the page through the script's own getter.
View Look(Page &p, const QString &name)
{
    // The fixed names are tested first and the name is split at its dots only after that. The
    // order matters: "auto_export.enable" also has two parts and would otherwise reach
    // Conditions() with "auto_export" as a tab, which Pair() would answer with the qualification
    // page.
    CaptureSettingsWidget *panel = p.Panel();
    CfgDBCaptureSettings *s = p.Settings();
    // The page side is the panel's own running state, the other side whether StartCapture was
    // emitted since the test cleared the spy. A panel that shows a running capture without having
    // asked for one, or the reverse, makes the two differ.
    if (name == QLatin1String("runs"))
        return {panel->IsRunning() ? QStringLiteral("running") : QStringLiteral("idle"),
                p.starts.isEmpty() ? QStringLiteral("idle") : QStringLiteral("running")};
    if (name == QLatin1String("captures"))
        return {QString::number(panel->NumberOfCaptures()), QString::number(s->NumberOfSegments())};
    // Mode and sample count are read together, so a refused change of one also shows whether it
    // disturbed the other. The text "0 256" means transfer mode 0 with 256 samples per capture.
    if (name == QLatin1String("burst"))
        return {QStringLiteral("%1 %2").arg(panel->TransferMode()).arg(panel->SamplesPerCapture()),
                QStringLiteral("%1 %2").arg(s->TransferMode()).arg(s->SamplesPerSegmentBurst())};
    if (name == QLatin1String("position"))
        return {QString::number(panel->TriggerPosition()), QString::number(s->TriggerPosition())};
    // Both counters are always read, each as its switch and its value. In "on 12, on 4" the
    // trigger counter was set to 12 and the qualification counter kept its 4, so a command that
    // reaches the wrong counter is noticed.
    if (name == QLatin1String("counters"))
        return {QStringLiteral("%1 %2, %3 %4")
                    .arg(OnOff(panel->TriggerCounterEnabled()))
                    .arg(panel->TriggerCounterValue())
                    .arg(OnOff(panel->QualificationCounterEnabled()))
                    .arg(panel->QualificationCounterValue()),
                QStringLiteral("%1 %2, %3 %4")
                    .arg(OnOff(s->TriggerCounterEnable()))
                    .arg(s->TriggerCounterValue())
                    .arg(OnOff(s->QualificationCounterEnable()))
                    .arg(s->QualificationCounterValue())};
    if (name == QLatin1String("auto_export.enable"))
        return {OnOff(panel->AutoExportEnabled()), OnOff(s->AutoExportEnable())};
    if (name == QLatin1String("auto_export.viewer"))
        return {OnOff(panel->DisableWaveViewer()), OnOff(s->DisableWaveViewer())};
    if (name == QLatin1String("auto_export.handling"))
        return {QString::number(panel->FileHandling()), QString::number(s->FileHandling())};
    if (name == QLatin1String("auto_export.format"))
        return {QString::number(panel->FileFormat()), QString::number(s->FileFormat())};
    if (name == QLatin1String("auto_export.radix"))
        return {QString::number(panel->ExportRadix()), QString::number(s->Radix())};
    if (name == QLatin1String("auto_export.folder"))
        return {panel->ExportOutputFolder(), s->OutputFolder()};
    if (name == QLatin1String("auto_export.name"))
        return {panel->ExportFileName(), s->FileName()};
    // The record side repeats the page text here, so only the expected text decides. The number of
    // recorded boxes is part of it because selecting a qualification tab that is not inserted
    // answers code 0 with no text: "tab 0, boxes 1" shows that the tab stayed and one box came up.
    if (name == QLatin1String("tab")) {
        const QString shown = QStringLiteral("tab %1, boxes %2")
                                  .arg(p.page.Tab(0)->TriggerAndQualification()->CurrentTab())
                                  .arg(p.boxes.boxes.size());
        return {shown, shown};
    }
    // mid(4) cuts off "get:" and the rest is a path below the capture unit. The getter's answer
    // stands for both sides, so such a row checks the value a script reads back and makes no
    // comparison with the project record.
    if (name.startsWith(QLatin1String("get:"))) {
        const QString text = Get(p.Root(), Cu + name.mid(4)).Text();
        return {text, text};
    }
    // What is left are names of an equation or an output: "trigger.and.radix" has three parts and
    // gives the radixes, "trigger.output" the output switches, and "trigger.and" the conditions.
    // The output has to be tested before the conditions, since both have two parts.
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() == 3 && parts.at(2) == QLatin1String("radix")) {
        EquationWidget *editor = p.Editor(parts.at(0), parts.at(1));
        QStringList shown;
        // One radix per condition, joined by blanks in table order, and only that of the first
        // value. After p2 alone is set to hex the text is "bin hex", which shows that p1 was left
        // as it was.
        for (int row = 0; row < editor->Table()->RowCount(); ++row)
            shown << editor->Table()->OperationWidget(row)->Radix(0);
        QStringList held;
        for (const CfgDBEquationSignal *c : editor->Equation()->Signals())
            held << c->Value1Radix();
        return {shown.join(QLatin1Char(' ')), held.join(QLatin1Char(' '))};
    }
    if (parts.size() == 2 && parts.at(1) == QLatin1String("output"))
        return Output(p, parts.at(0));
    if (parts.size() == 2)
        return Conditions(p, parts.at(0), parts.at(1));
    // The two sides differ on purpose, so a mistyped view name fails the test even in a row that
    // expects the view to stay as before: the message would equal itself, but not the empty
    // record.
    return {QStringLiteral("no view %1").arg(name), QString()};
}

// One command with the answer and the state it has to leave behind. A row stands for a fresh page;
// nothing carries over from the row before it.
struct Row
{
    // Becomes the test's data tag, so it should be unique. The rows made in the loops carry the
    // tab, and where needed the equation, in front for that reason.
    QString name;
    // Commands run first, each "action path [arguments]" with the path below the capture unit;
    // "captures off", "no qualification" and "no counter" set the page up instead.
    QStringList setup;
    QString action;
    QString path;
    QString arguments;
    // In these rows 0 stands for an accepted command and -1 for a refused one. The qualification
    // tab that is not inserted is the exception: nothing is selected, yet the code is 0.
    int code;
    // The whole answer, compared letter by letter, including its line breaks and the spelling the
    // commands use. A change to a message in the page or the command needs the same change here.
    QString text;
    // A name that Look() understands. It chooses the part of the page and record that the row
    // watches; changes elsewhere go unnoticed by this row.
    QString view;
    // The view's page text after the command. The record has to match it too, so one text is
    // enough for both. An empty text is a real expectation, an equation without conditions, and
    // does not mean that the check is left out.
    QString expected;
};

// The expected view of a refused command: what the page and the record showed before it.
const QString Same = QStringLiteral("(as before)");
const QString Get_ = QStringLiteral("get_property");
// The action words as they are handed to RunScript. Setup commands spell the same words out at the
// start of their text.
const QString Set_ = QStringLiteral("set_property");
const QString Exec_ = QStringLiteral("execute");

// The answer for text that is no unsigned decimal number or needs more bits than the command
// reads. For the 32-bit counters 4294967296, which is 2^32, gets this answer, while 1000 is read
// without trouble and is then refused with the counter's own range message.
QString NotANumber(const QString &property, const QString &text, int bits)
{
    // The arguments are filled in one after another, and the text under test goes in last, so a
    // percent sign in it could not be taken for the place of a later argument.
    return QStringLiteral("Command %1 takes an unsigned decimal number of up to %2 bits: \"%3\" is not one.")
        .arg(property)
        .arg(bits)
        .arg(text);
}

// Builds the table afresh on each call. Both tests use it, one to run the rows and the other to
// collect the paths they cover, so a row added here counts for both.
QList<Row> Rows()
{
    const QString off = QStringLiteral("captures off");
    // Gives the two counters different values, 3 and 4, away from the 1 that an unset counter
    // shows. A refused command has to leave "on 3, on 4"; falling back to the default or writing
    // to the other counter would both be seen. These commands must themselves succeed, or the row
    // stops in its setup.
    const QStringList counters = {"set_property capture_control.trigger.trigger_counter_enable true",
                                  "set_property capture_control.trigger.trigger_counter_value 3",
                                  "set_property capture_control.trigger.qualification_counter_enable true",
                                  "set_property capture_control.trigger.qualification_counter_value 4"};
    const QString noCounter = QStringLiteral("no counter");
    // The refusals quote the unit's name, so it is taken from a project instead of being written
    // out. The temporary project lives until the end of this statement and the name is kept as a
    // string of its own. It has to be the name that the first unit of a Page gets.
    const QString unitName = DebuggingTestProject().Unit(0)->Name();
    const QString unit = QStringLiteral("capture unit \"%1\"").arg(unitName);
    // Keeps its %1 open for "trigger" or "qualification", which the rows fill in. The upper limit
    // is 2^8 = 256, from the counter width of 8 that the test gives the unit unless the row asks
    // for "no counter".
    const QString counts = QStringLiteral("The %1 counter of ") + unit + QStringLiteral(" counts from 1 to 256.");
    const QString disabled = QStringLiteral("The event counter of %1 is disabled.").arg(unit);
    const QString noQualification = QStringLiteral("Capture unit \"%1\" has no qualification counter: it has no storage "
                                                   "qualification.")
                                        .arg(unitName);
    const QString capturesOff = QStringLiteral("Failed to start capture.\nCaptures are off until the VELDRIX IP is "
                                               "identified as the one of the open project.");
    // Many refusal rows first set a value that differs from the page's default, such as 256
    // samples where a fresh page shows 1024. That way "nothing changed" can be told from "reset to
    // the default". Where a row has no such setup, it expects the view to stay as it was or the
    // default itself.
    QList<Row> rows = {
        {"start, captures off", {off}, Exec_, "capture_control.start", "", -1, capturesOff, "runs", "idle"},
        {"single, captures off", {off}, Exec_, "capture_control.single", "", -1, capturesOff, "runs", "idle"},
        {"start", {}, Exec_, "capture_control.start", "", 0, "Started capture.", "runs", "running"},
        {"single", {}, Exec_, "capture_control.single", "", 0, "Started capture.", "runs", "running"},
        {"stop, idle", {}, Exec_, "capture_control.stop", "", -1, "Failed to stop capture.", "runs", "idle"},
        {"captures, not a number", {"set_property capture_control.data.number_of_captures 4"}, Set_,
         "capture_control.data.number_of_captures", "abc", -1, NotANumber("number_of_captures", "abc", 64),
         "captures", "4"},
        {"captures", {}, Set_, "capture_control.data.number_of_captures", "3", 0, "Set number of captures to 3.",
         "captures", "3"},
        {"transfer mode, case", {}, Set_, "capture_control.data.transfer_mode", "Stream", -1,
         "Command transfer_mode accepts two paramaters: burst or stream.", "burst", "0 1024"},
        {"burst samples off the list", {"set_property capture_control.data.samples_per_capture 256"}, Set_,
         "capture_control.data.samples_per_capture", "1000", -1, "Failed to set samples per capture to 1000.",
         "burst", "0 256"},
        {"samples, not a number", {"set_property capture_control.data.samples_per_capture 256"}, Set_,
         "capture_control.data.samples_per_capture", "1e3", -1, NotANumber("samples_per_capture", "1e3", 64),
         "burst", "0 256"},
        {"trigger position, not a number", {"set_property capture_control.trigger.trigger_position 5"}, Set_,
         "capture_control.trigger.trigger_position", "abc", -1, NotANumber("trigger_position", "abc", 64),
         "position", "5"},
        {"trigger position, negative", {"set_property capture_control.trigger.trigger_position 5"}, Set_,
         "capture_control.trigger.trigger_position", "-5", -1, NotANumber("trigger_position", "-5", 64),
         "position", "5"},
        {"trigger position", {}, Set_, "capture_control.trigger.trigger_position", "7", 0,
         "Set trigger position to 7.", "position", "7"},
        {"trigger counter switch", counters, Set_, "capture_control.trigger.trigger_counter_enable", "TRUE", -1,
         "Command trigger_counter_enable accepts two paramaters: true or false.", "counters", "on 3, on 4"},
        {"trigger counter, not a number", counters, Set_, "capture_control.trigger.trigger_counter_value", "-1", -1,
         NotANumber("trigger_counter_value", "-1", 32), "counters", "on 3, on 4"},
        {"trigger counter", counters, Set_, "capture_control.trigger.trigger_counter_value", "12", 0,
         "Set trigger counter value to 12.", "counters", "on 12, on 4"},
        {"qualification counter switch", counters, Set_, "capture_control.trigger.qualification_counter_enable",
         "yes", -1, "Command qualification_counter_enable accepts two paramaters: true or false.", "counters",
         "on 3, on 4"},
        {"qualification counter, past 32 bits", counters, Set_,
         "capture_control.trigger.qualification_counter_value", "4294967296", -1,
         NotANumber("qualification_counter_value", "4294967296", 32), "counters", "on 3, on 4"},
        // The unit's counters count from 1 to 2^8: a value outside is refused, not brought into range.
        {"trigger counter, past its width", counters, Set_, "capture_control.trigger.trigger_counter_value", "257", -1,
         "Trigger counter value of 257 is invalid!\n" + counts.arg("trigger"), "counters", "on 3, on 4"},
        {"trigger counter, 0", counters, Set_, "capture_control.trigger.trigger_counter_value", "0", -1,
         "Trigger counter value of 0 is invalid!\n" + counts.arg("trigger"), "counters", "on 3, on 4"},
        {"trigger counter, its width's highest", counters, Set_, "capture_control.trigger.trigger_counter_value",
         "256", 0, "Set trigger counter value to 256.", "counters", "on 256, on 4"},
        {"qualification counter, past its width", counters, Set_,
         "capture_control.trigger.qualification_counter_value", "1000", -1,
         "Qualification counter value of 1000 is invalid!\n" + counts.arg("qualification"), "counters",
         "on 3, on 4"},
        // A counter the unit lacks keeps answering off and 1: a setting that would change that is refused.
        {"trigger counter switch, no counter", {noCounter}, Set_, "capture_control.trigger.trigger_counter_enable",
         "true", -1, "Failed to set trigger counter enable to true.\n" + disabled, "counters", "off 1, off 1"},
        {"trigger counter, no counter", {noCounter}, Set_, "capture_control.trigger.trigger_counter_value", "1000",
         -1, "Trigger counter value of 1000 is invalid!\n" + disabled, "counters", "off 1, off 1"},
        {"trigger counter 1, no counter", {noCounter}, Set_, "capture_control.trigger.trigger_counter_value", "1", 0,
         "Set trigger counter value to 1.", "counters", "off 1, off 1"},
        {"trigger counter 2, no counter", {noCounter}, Set_, "capture_control.trigger.trigger_counter_value", "2", -1,
         "Trigger counter value of 2 is invalid!\n" + disabled, "counters", "off 1, off 1"},
        {"qualification counter switch, no counter", {noCounter}, Set_,
         "capture_control.trigger.qualification_counter_enable", "true", -1,
         "Failed to set qualification counter enable to true.\n" + disabled, "counters", "off 1, off 1"},
        {"qualification counter, no counter", {noCounter}, Set_, "capture_control.trigger.qualification_counter_value",
         "77", -1, "Qualification counter value of 77 is invalid!\n" + disabled, "counters", "off 1, off 1"},
        {"trigger counter switched off, no counter", {noCounter}, Set_,
         "capture_control.trigger.trigger_counter_enable", "false", 0, "Trigger counter enabled : false.", "counters",
         "off 1, off 1"},
        {"qualification counter switch, no qualification", {"no qualification"}, Set_,
         "capture_control.trigger.qualification_counter_enable", "true", -1,
         "Failed to set qualification counter enable to true.\n" + noQualification, "counters", "off 1, off 1"},
        {"qualification counter, no qualification", {"no qualification"}, Set_,
         "capture_control.trigger.qualification_counter_value", "5", -1,
         "Qualification counter value of 5 is invalid!\n" + noQualification, "counters", "off 1, off 1"},
        {"auto export switch", {}, Set_, "capture_control.auto_export.enable", "on", -1,
         "Command enable accepts two paramaters: true or false.", "auto_export.enable", Same},
        {"auto export", {}, Set_, "capture_control.auto_export.enable", "true", 0, "Set enable auto export to true.",
         "auto_export.enable", "on"},
        {"auto export viewer switch", {}, Set_, "capture_control.auto_export.disable_wave_viewer", "true", 0,
         "Set disable wave viewer to true.", "auto_export.viewer", "on"},
        {"auto export format", {}, Set_, "capture_control.auto_export.file_format", "vcd", -1,
         "Command file_format accepts four paramaters: binary, comma_separated, "
         "comma_separated_value_transitions_only or vcd_format.",
         "auto_export.format", Same},
        {"auto export format, binary", {}, Set_, "capture_control.auto_export.file_format", "binary", 0,
         "Set export file format to binary.", "auto_export.format", "0"},
        {"auto export radix", {}, Set_, "capture_control.auto_export.radix", "unsigned", 0,
         "Set export radix to unsigned.", "auto_export.radix", "2"},
        {"auto export radix off the list", {}, Set_, "capture_control.auto_export.radix", "hex", -1,
         "Command radix accepts five paramaters: binary, hexadecimal, unsigned, signed_twos_complement or "
         "signed_sign_bit.",
         "auto_export.radix", Same},
        {"auto export file handling", {}, Set_, "capture_control.auto_export.file_handling", "append", -1,
         "Command file_handling accepts two paramaters: overwrite or add_timestamp.", "auto_export.handling", Same},
        {"auto export name", {}, Set_, "capture_control.auto_export.file_name", "run 1", 0,
         "Set export file name to \"run 1\".", "auto_export.name", "run 1"},
        // An empty name would write every export as the hidden file ".csv".
        {"auto export name, empty", {"set_property capture_control.auto_export.file_name run"}, Set_,
         "capture_control.auto_export.file_name", "", -1, "Missing parameters.\nCommand file_name requires one paramater.",
         "auto_export.name", "run"},
        {"auto export folder", {}, Set_, "capture_control.auto_export.output_folder", "/tmp/e", 0,
         "Set export output folder to \"/tmp/e\".", "auto_export.folder", "/tmp/e"},
        {"trigger tab", {"execute qualification.select"}, Exec_, "trigger.select", "", 0, "Selected trigger tab.",
         "tab", "tab 0, boxes 0"},
        {"qualification tab", {}, Exec_, "qualification.select", "", 0, "Selected qualification tab.", "tab",
         "tab 1, boxes 0"},
        {"qualification tab not inserted", {"no qualification"}, Exec_, "qualification.select", "", 0, "", "tab",
         "tab 0, boxes 1"},
        {"export format off the list", {}, Set_, "wave_viewer.export_waves.file_format", "fst", -1,
         "Failed to set file format to : fst\nAccepted values: binary, comma_separated_value, "
         "comma_separated_value_transitions_only, vcd_format.",
         "get:wave_viewer.export_waves.file_format", Same},
        {"export samples off the list", {}, Set_, "wave_viewer.export_waves.samples", "all", -1,
         "Failed to set samples selection to : all\nAccepted values: all_samples, visible_samples, "
         "range_of_captures, range_of_samples.",
         "get:wave_viewer.export_waves.samples", Same},
        {"export radix off the list", {}, Set_, "wave_viewer.export_waves.radix", "hex", -1,
         "Failed to set radix to : hex\nAccepted values: binary, hexadecimal, unsigned_integer.",
         "get:wave_viewer.export_waves.radix", Same},
        {"export range", {}, Set_, "wave_viewer.export_waves.range", "0-", -1,
         "Invalid syntax, failed to set range to : 0-", "get:wave_viewer.export_waves.range", Same},
        {"export folder", {}, Set_, "wave_viewer.export_waves.output_folder", "/tmp/w", 0,
         "Set output folder to : /tmp/w", "get:wave_viewer.export_waves.output_folder", "/tmp/w"},
        {"export name", {}, Set_, "wave_viewer.export_waves.file_name", "waves", 0, "Set file name to : waves",
         "get:wave_viewer.export_waves.file_name", "waves"},
    };

    // The two tabs answer the same commands, so each row below runs once per tab. The prefix t
    // serves the command path, the view name and the row name alike, which keeps the three in
    // step.
    for (const QString &tab : {QStringLiteral("trigger"), QStringLiteral("qualification")}) {
        const QString t = tab + QLatin1Char('.');
        const QString andSig = t + QStringLiteral("and.signal.");
        const QString orSig = t + QStringLiteral("or.signal.");
        const QString andView = t + QStringLiteral("and");
        const QString orView = t + QStringLiteral("or");
        // A setup command that puts both single-bit probes into the AND equation. RunSetup()
        // splits off the first two words, so "p1 p2" arrives together as the arguments.
        const QString addP1P2 = QStringLiteral("execute %1add p1 p2").arg(andSig);
        // The rows fix how names, selection and refusal interact. Removing p1 by name while p2 is
        // selected removes p1, so a given name wins over the selection. A value has to fit each
        // selected condition: 10 fits the 8-bit p0 but not the 1-bit p1, and then p0 stays at XX
        // as well. 1FF needs 9 bits and is refused for p0. A range operator in the AND equation
        // blocks another one in the OR equation of the same tab.
        rows += QList<Row>{
            {t + "a bus joins the OR equation", {}, Exec_, orSig + "add", "p1 p0", -1,
             "Busses can not be used in the OR equation.", orView, ""},
            {t + "a bus joins the AND equation", {}, Exec_, andSig + "add", "p0", 0, "Added signals p0", andView,
             "p0 == XX on"},
            {t + "single bits join the OR equation", {}, Exec_, orSig + "add", "p2 p1", 0, "Added signals p2 p1",
             orView, "p1 == X on; p2 == X on"},
            {t + "add, unknown name", {}, Exec_, andSig + "add", "p1 zz", -1, "Following signals are not valid : zz",
             andView, ""},
            {t + "remove by name", {addP1P2, "execute " + andSig + "select p2"}, Exec_, andSig + "remove", "p1", 0,
             "Removed signals p1", andView, "p2 == X on"},
            {t + "remove by name, OR", {"execute " + orSig + "add p1 p2"}, Exec_, orSig + "remove", "p2", 0,
             "Removed signals p2", orView, "p1 == X on"},
            {t + "remove, unknown name", {addP1P2, "execute " + andSig + "select p1"}, Exec_, andSig + "remove",
             "zz", -1, "Following signals are not valid : zz", andView, "p1 == X on; p2 == X on"},
            {t + "remove the selection", {addP1P2, "execute " + andSig + "select p1"}, Exec_, andSig + "remove", "",
             0, "Removed selected signals.", andView, "p2 == X on"},
            {t + "greater than", {"execute " + andSig + "add p0", "execute " + andSig + "select p0"}, Set_,
             andSig + "operation", ">  05", 0, "Set operation to >, 05.", andView, "p0 > 05 on"},
            {t + "less than", {"execute " + andSig + "add p0", "execute " + andSig + "select p0"}, Set_,
             andSig + "operation", "< 05", 0, "Set operation to <, 05.", andView, "p0 < 05 on"},
            {t + "a second range operation",
             {"execute " + andSig + "add p1", "execute " + andSig + "select p1", "set_property " + andSig +
                                                                                     "operation >= 1",
              "execute " + orSig + "add p2", "execute " + orSig + "select p2"},
             Set_, orSig + "operation", ">= 1", -1,
             "Failed to change operation.\nCapture units do not support concurrent range operators.", orView,
             "p2 == X on"},
            {t + "unknown operator", {"execute " + orSig + "add p2", "execute " + orSig + "select p2"}, Set_,
             orSig + "operation", "=> 1", -1,
             "Failed to change operation.\nCheck that the operation and trigger value are valid.\n"
             "p2: The operator \"=>\" is not offered for this signal; it offers "
             "==, !=, >, <, >=, <=, [...] or ![...].",
             orView, "p2 == X on"},
            {t + "a value wider than the signal", {"execute " + andSig + "add p0", "execute " + andSig + "select p0"},
             Set_, andSig + "operation", "== 1FF", -1,
             "Failed to change operation.\nCheck that the operation and trigger value are valid.\n"
             "p0: The value 1FF does not fit the signal's 8 bits.",
             andView, "p0 == XX on"},
            {t + "one of two conditions refuses the value",
             {"execute " + andSig + "add p0 p1", "execute " + andSig + "select p0 p1"}, Set_, andSig + "operation",
             "== 10", -1,
             "Failed to change operation.\nCheck that the operation and trigger value are valid.\n"
             "p1: The value 10 does not fit the signal's 1 bits.",
             andView, "p0 == XX on; p1 == X on"},
            {t + "OR operator", {"execute " + orSig + "add p2", "execute " + orSig + "select p2"}, Set_,
             orSig + "operation", "!= 1", 0, "Set operation to !=, 1.", orView, "p2 != 1 on"},
            {t + "and inversion, word", {}, Set_, t + "output.and_invert", "yes", -1,
             "Command and_invert accepts two paramaters: true or false.", t + "output",
             "and off, or off, combine and, combined off, qualified off"},
            {t + "and inversion", {}, Set_, t + "output.and_invert", "true", 0, "Set AND output inversion to true.",
             t + "output", "and on, or off, combine and, combined off, qualified off"},
            {t + "or inversion", {}, Set_, t + "output.or_invert", "true", 0, "Set OR output inversion to true.",
             t + "output", "and off, or on, combine and, combined off, qualified off"},
            {t + "combination", {}, Set_, t + "output.combine", "or", 0, "Set combination logic to or.",
             t + "output", "and off, or off, combine or, combined off, qualified off"},
            {t + "combined inversion", {}, Set_, t + "output.combine_invert", "true", 0,
             "Set combinated output inversion to true.", t + "output",
             "and off, or off, combine and, combined on, qualified off"},
        };
        // These commands behave alike in both equations, so their rows are made for each half of
        // each tab, four sets in all. Only single-bit probes are used, since a bus may not join
        // the OR equation by command.
        for (const QString &half : {QStringLiteral("and"), QStringLiteral("or")}) {
            const QString sig = t + half + QStringLiteral(".signal.");
            const QString view = t + half;
            // Two conditions with only the second selected. The unselected p1 is the control:
            // switching off the selection has to give "p1 == X on; p2 == X off", and a command
            // that changed the whole equation would show at p1.
            const QStringList both = {"execute " + sig + "add p1 p2", "execute " + sig + "select p2"};
            const QString h = t + half + QLatin1Char(' ');
            rows += QList<Row>{
                {h + "select, unknown name", both, Exec_, sig + "select", "p1 zz", -1,
                 "Following signals are not valid : zz", view, "p1 == X on; p2 == X on"},
                {h + "radix off the list", both, Set_, sig + "radix", "oct", -1,
                 "Command radix has one mandatory and one optional parameter.\n"
                 "The second parameter is only used when triggering on a range.\n"
                 "The paramaters accept four values: bin, dec, sdec or hex.",
                 view, "p1 == X on; p2 == X on"},
                {h + "radix", both, Set_, sig + "radix", "hex", 0, "Set selected signals radix to hex.",
                 view + ".radix", "bin hex"},
                {h + "enable, case", both, Set_, sig + "enable", "False", -1,
                 "Command enable accepts two paramater values: true or false.", view, "p1 == X on; p2 == X on"},
                {h + "enable", both, Set_, sig + "enable", "false", 0, "Enabled selected signals.", view,
                 "p1 == X on; p2 == X off"},
            };
        }
    }
    // The operator box of a bus in the OR equation starts at "!=", which is what the record gets.
    rows += Row{"trigger.or, a bus the record holds",
                {"bus in the OR record", "execute trigger.or.signal.select p0"},
                Set_,
                "trigger.or.signal.operation",
                "!= 05",
                0,
                "Set operation to !=, 05.",
                "trigger.or",
                "p0 != 05 on"};
    // Stands outside the loop over the tabs because this row covers the trigger tab only.
    rows += Row{"trigger.qualified output", {}, Set_, "trigger.output.qualification", "true", 0,
                "Enabled output qualification.", "trigger.output",
                "and off, or off, combine and, combined off, qualified on"};
    return rows;
}

// Commands of the pack that change the page and have no row above, with the suite that holds
// them to the page's checks.
const QMap<QString, QString> Elsewhere = {
    {"design_debugging.select", "tst_DebuggingScriptTree: selects the page, nothing to check"},
    {"design_debugging.capture_unit.select", "tst_DebuggingScriptTree: selects a tab by its title"},
    {"design_debugging.capture_unit.data_group.select", "tst_DataGroupScript: the selector's own choice"},
    {"design_debugging.capture_unit.data_group.edit_probes.make_bus", "tst_DataGroupScript: the remapping's checks"},
    {"design_debugging.capture_unit.data_group.edit_probes.split_bus", "tst_DataGroupScript: the remapping's checks"},
    {"design_debugging.capture_unit.data_group.edit_probes.rename", "tst_DataGroupScript: the remapping's checks"},
    {"design_debugging.capture_unit.data_group.edit_probes.restore", "tst_DataGroupScript: the remapping's checks"},
    {"design_debugging.capture_unit.wave_viewer.export_waves.export", "tst_SdfExportDialog: the dialog's own run"},
};

// Runs one setup command of the form "action path arguments" and requires it to be accepted, so
// that a row does not go on from a state it did not ask for. On failure the message names the
// command and its answer.
void RunSetup(Page &p, const QString &command)
{
    const QString action = command.section(QLatin1Char(' '), 0, 0);
    const QString path = command.section(QLatin1Char(' '), 1, 1);
    // Without an end index section() returns everything from the third word on, blanks included.
    // "execute trigger.and.signal.add p1 p2" gives "p1 p2", and a command without arguments gives
    // an empty string.
    const QString arguments = command.section(QLatin1Char(' '), 2);
    const ScriptAnswer a = RunScript(p.Root(), action, Cu + path, arguments);
    // A failing check returns from this function only, not from the test that called it. The
    // caller therefore has to ask QTest::currentTestFailed() after each command.
    QVERIFY2(a.handled && a.code == 0, qPrintable(command + ": " + a.Text()));
}

} // namespace

class ScriptPageChecksTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test of the same name without "_data" and calls it first to
    // fill the table. Renaming one of the two without the other breaks that pairing.
    void commandsKeepThePageChecks_data();
    void commandsKeepThePageChecks();
    void everyChangingCommandHasARow();
};

void ScriptPageChecksTest::commandsKeepThePageChecks_data()
{
    // The names and types of the columns have to agree with the QFETCH lines of the test, and
    // their order with the order in which the loop below streams the fields. A new field in Row
    // needs a change in all three places.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("expected");
    for (const Row &row : Rows())
        QTest::newRow(qPrintable(row.name)) << row.setup << row.action << row.path << row.arguments << row.code
                                            << row.text << row.view << row.expected;
}

void ScriptPageChecksTest::commandsKeepThePageChecks()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, arguments);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, view);
    QFETCH(QString, expected);

    // These two setup words describe the unit itself, so they are read here, before the page
    // exists, and the loop below passes over them. Without them the unit has storage qualification
    // and counters 8 bits wide; "no counter" gives width 0.
    Page p(!setup.contains(QStringLiteral("no qualification")), setup.contains(QStringLiteral("no counter")) ? 0 : 8);
    // The setup runs in the order in which the row lists it, which matters where a signal must be
    // added before it can be selected. The words that set up the page directly are handled here,
    // the others are sent as script commands.
    for (const QString &command : setup) {
        if (command == QLatin1String("captures off")) {
            p.page.EnableDebugging(false);
        } else if (command == QLatin1String("bus in the OR record")) {
            // As a project written before busses were kept out of the OR equation holds it.
            auto *c = new CfgDBEquationSignal;
            c->SetProbesDictionary(p.project.db.ProbesDictionary());
            // Looks the probe up by name and width, so the 8 has to match the width of p0 that
            // Page sets up.
            c->SetProbe(p.project.db.ProbesDictionary()->FindProbe(QStringLiteral("p0"), 8));
            // Appends straight to the equation in the record, because the add command refuses a
            // bus in the OR equation and could not bring about this state. The table does not come
            // from a command here, so the refresh that follows lets the page show the new
            // condition.
            p.Editor(QStringLiteral("trigger"), QStringLiteral("or"))->Equation()->AppendSignal(c);
            p.page.Refresh();
        }
        else if (command != QLatin1String("no qualification") && command != QLatin1String("no counter")
                 && !command.startsWith(QLatin1String("bus in")))
            RunSetup(p, command);
        // Needed because a failed check inside RunSetup() ends only that function. Without this
        // the row would carry on from a half-made setup and report a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
    }
    // Drops whatever the setup emitted, so the "runs" view counts only starts caused by the
    // command under test.
    p.starts.clear();
    // Taken after the setup and right before the command, so "as before" refers to the prepared
    // page and not to its defaults.
    const View before = Look(p, view);
    const ScriptAnswer a = RunScript(p.Root(), action, Cu + path, arguments);
    // Tells a path that no handler took from a command that was taken and refused. The text is
    // compared ahead of the code, so when a command unexpectedly fails the report shows its reason
    // and not just a number.
    QVERIFY(a.handled);
    QCOMPARE(a.Text(), text);
    QCOMPARE(a.code, code);
    const View seen = Look(p, view);
    // The page is checked against the row first, then the record against the page. A command that
    // updates the widgets but not the project, or the project but not the widgets, fails at one of
    // the two comparisons even if its answer is right.
    QCOMPARE(seen.page, expected == Same ? before.page : expected);
    QCOMPARE(seen.record, seen.page);
}

// Compares the calls listed in the fixture with the paths that have a row or an entry in
// Elsewhere. It runs no command. Coverage goes by path alone, so one row is enough for a path,
// whichever action or arguments it uses.
void ScriptPageChecksTest::everyChangingCommandHasARow()
{
    QSet<QString> covered;
    for (const Row &row : Rows())
        covered << Cu + row.path;
    // The keys here are full paths already, so they go in without the prefix that the row paths
    // need.
    for (auto it = Elsewhere.cbegin(); it != Elsewhere.cend(); ++it)
        covered << it.key();

    // What each procedure of the pack sends: call, context, action, path, arguments.
    QFile file(QStringLiteral(VEL_TEST_FIXTURES "/script/pack_calls.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Filled while reading, so an alias line has to come before the calls that use it.
    QMap<QString, QString> aliases;
    QStringList missing;
    // Counts the calls that reach the coverage check, repeated paths included, for the sanity
    // check at the end.
    int changing = 0;
    while (!file.atEnd()) {
        // readLine() keeps the line feed and chopped(1) cuts it off, so each line of the fixture,
        // the last one included, has to end in one.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        // Empty fields keep their place in the split, so the positions stay fixed: 0 is the call,
        // 1 the context, 2 the action and 3 the path. Reading them with value() gives an empty
        // string for a field that a short line lacks.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.first() == QLatin1String("alias")) {
            aliases.insert(fields.value(1), fields.value(2));
            continue;
        }
        QString context = fields.value(1);
        // Only the part before the first dot is looked up as an alias, and the rest is kept. If
        // "cu" stood for "design_debugging.capture_unit", "cu.trigger.and" would become
        // "design_debugging.capture_unit.trigger.and". The result is not looked up again, so an
        // alias has to name the full path.
        const QString head = context.section(QLatin1Char('.'), 0, 0);
        if (aliases.contains(head))
            context = aliases.value(head) + context.mid(head.size());
        // Has to come after the alias is replaced, since the context may not start with the page's
        // name until then. Calls to other pages and plain reads need no row.
        if (!context.startsWith(QLatin1String("design_debugging")) || fields.value(2) == QLatin1String("get_property"))
            continue;
        ++changing;
        const QString path = context + QLatin1Char('.') + fields.value(3);
        if (!covered.contains(path))
            missing << fields.first() + QStringLiteral(" -> ") + path;
    }
    // Guards against passing on nothing: if the fixture's format or the aliases changed so that no
    // call was recognised, the list of missing commands would be empty as well.
    QVERIFY(changing > 50);
    // The missing commands are collected and reported together, each with the procedure that sends
    // it, so one run shows all the rows that have to be added.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// Supplies main() with the application object that the widgets of the page need. The moc file is
// included after it because a class with Q_OBJECT that is declared in a source file needs its
// generated code in the same translation unit.
QTEST_MAIN(ScriptPageChecksTest)
#include "tst_ScriptPageChecks.moc"
