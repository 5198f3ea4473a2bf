// The script contexts trigger and qualification of a capture-unit tab: the choice of the tab, the
// conditions of each equation addressed by signal name (selection, enable, operation, radix,
// adding and removing), the refusals of wrong names, counts and keywords, and the output logic's
// switches. Each path reaches its own tab's own equation.

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBProbesDictionary.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/chDesignDebugging.h"
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "support/BoxRecorder.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

// Shared front of the script paths used here; the tests append the tab, then the half or the
// output. With tab "trigger" and half "and", conditionsByName builds
// "design_debugging.capture_unit.trigger.and.signal." from it.
const QString Cu = QStringLiteral("design_debugging.capture_unit.");

// A unit of the comparing trigger type with the trigger probes p0 (8 bits), p1 and p2 (1 bit each).
struct Trigger
{
    // The probes, the qualification flag and the trigger type are set on unit 0 before the page
    // gets the database, so the first Refresh builds from the finished unit. A test that edits the
    // project later has to call Refresh itself, as aNameIsOneWord does.
    explicit Trigger(bool storageQualification = true) : project({1}, 8)
    {
        SetOpenProject(QStringLiteral("demo"));
        project.AddProbe(project.Unit(0), 1);
        project.AddProbe(project.Unit(0), 1);
        // Passing false gives a unit without qualification, which aTabWithoutQualification needs
        // in order to see the tab refused.
        project.Unit(0)->SetStorageQualification(storageQualification);
        // Comparisons and ranges besides equality.
        project.Unit(0)->SetTriggerUnitType(1);
        page.SetConfiguration(&project.db);
        page.Refresh();
    }
    ScriptCmdHandler *Root() { return page.ScriptHandler(); }
    // Looked up through tab 0 on each call, so no pointer to the panel is kept across a Refresh.
    TriggerAndQualificationWidget *Panel() { return page.Tab(0)->TriggerAndQualification(); }
    // The editor of tab (trigger, qualification) and half (and, or).
    EquationWidget *Editor(const QString &tab, const QString &half)
    {
        // Anything other than "trigger" means the qualification page, and anything other than
        // "and" means the OR editor. A misspelt argument therefore picks a wrong editor instead of
        // failing.
        DualEquationWidget *pair = tab == QLatin1String("trigger") ? Panel()->TriggerPage() : Panel()->QualificationPage();
        return half == QLatin1String("and") ? pair->AndEditor() : pair->OrEditor();
    }

    // Members are destroyed in reverse order of declaration: the page goes first, while the
    // project whose database address it was given still exists. The recorder is built before the
    // page and outlives it, so keep this order.
    BoxRecorder boxes;
    DebuggingTestProject project;
    DesignDebugging page;
};

} // namespace

// Each test function builds its own Trigger, so conditions, selections and recorded boxes do not
// carry over between tests or between data rows. Qt Test runs a slot ending in _data first and
// then calls the slot of the same name once for each row.
class TriggerScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void tabSelection();
    void aTabWithoutQualification();
    void conditionsByName_data();
    void conditionsByName();
    void emptySelection();
    void aNameIsOneWord_data();
    void aNameIsOneWord();
    void anEmptyNameIsRefused_data();
    void anEmptyNameIsRefused();
    void operationAndRadix();
    void outputSwitches_data();
    void outputSwitches();
};

// Checks both directions of the switch, comparing the script's answers with the panel's own index:
// 0 is the trigger tab, 1 the qualification tab.
void TriggerScriptTest::tabSelection()
{
    Trigger t;
    QCOMPARE(Get(t.Root(), Cu + "trigger.selected").Text(), QStringLiteral("true"));
    QCOMPARE(Get(t.Root(), Cu + "qualification.selected").Text(), QStringLiteral("false"));
    QCOMPARE(Exec(t.Root(), Cu + "qualification.select").Text(), QStringLiteral("Selected qualification tab."));
    QCOMPARE(t.Panel()->CurrentTab(), 1);
    QCOMPARE(Get(t.Root(), Cu + "trigger.selected").Text(), QStringLiteral("false"));
    QCOMPARE(Get(t.Root(), Cu + "qualification.selected").Text(), QStringLiteral("true"));
    QCOMPARE(Exec(t.Root(), Cu + "trigger.select").Text(), QStringLiteral("Selected trigger tab."));
    QCOMPARE(t.Panel()->CurrentTab(), 0);
    // Both selections were allowed, so no message box may have appeared; a refused selection shows
    // one, see aTabWithoutQualification.
    QVERIFY(t.boxes.boxes.isEmpty());
}

// For a unit without storage qualification the select command counts as handled and returns code 0
// with an empty result. The refusal shows in two other places: the current tab stays 0 and exactly
// one box is recorded.
void TriggerScriptTest::aTabWithoutQualification()
{
    Trigger t(false);
    const ScriptAnswer a = Exec(t.Root(), Cu + "qualification.select");
    QVERIFY(a.handled);
    QCOMPARE(a.code, 0);
    QCOMPARE(a.result, QString());
    QCOMPARE(t.Panel()->CurrentTab(), 0);
    QCOMPARE(t.boxes.boxes.size(), 1);
    QCOMPARE(t.boxes.boxes.at(0).title, QStringLiteral("Data Qualification not Available"));
}

// Two tabs times two halves give four rows, named like the script paths, for example
// "qualification.or".
void TriggerScriptTest::conditionsByName_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("half");
    for (const char *tab : {"trigger", "qualification"})
        for (const char *half : {"and", "or"})
            QTest::addRow("%s.%s", tab, half) << QString(QLatin1String(tab)) << QString(QLatin1String(half));
}

// Walks one equation through its whole life: empty, add, select, enable, clear the selection,
// remove. The steps build on each other, so the expected names and flags depend on the order of
// the commands above them.
void TriggerScriptTest::conditionsByName()
{
    QFETCH(QString, tab);
    QFETCH(QString, half);
    Trigger t;
    const QString eq = Cu + tab + QLatin1Char('.') + half + QLatin1Char('.');
    const QString sig = eq + QStringLiteral("signal.");
    EquationWidget *editor = t.Editor(tab, half);
    // An equation without conditions answers with this sentence, not with an empty text.
    QCOMPARE(Get(t.Root(), eq + "all_names").Text(), QStringLiteral("No signals."));

    // A name the data group lacks refuses the whole command.
    ScriptAnswer a = Exec(t.Root(), sig + "add", QStringLiteral("p1 zz p1 yy"));
    // The refusal lists the unknown names in the order given and leaves out p1. The editor must
    // stay empty although p1 is valid, so the names are checked before the first one is added.
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Following signals are not valid : zz yy"));
    QVERIFY(editor->SignalNames().isEmpty());

    QCOMPARE(Exec(t.Root(), sig + "add", QStringLiteral("p1")).Text(), QStringLiteral("Added signals p1"));
    // A signal that has its condition gets no second one.
    QCOMPARE(Exec(t.Root(), sig + "add", QStringLiteral("p1 p2")).Text(), QStringLiteral("Added signals p2"));
    // Adding without names succeeds and adds nothing; the blank at the end of the answer is part
    // of the expected text.
    QCOMPARE(Exec(t.Root(), sig + "add").Text(), QStringLiteral("Added signals "));
    QCOMPARE(Get(t.Root(), eq + "all_names").Text(), QStringLiteral("p1 p2"));
    QCOMPARE(editor->SignalNames(), (QStringList{"p1", "p2"}));

    // Selecting follows the same all-or-nothing rule: p2 exists, yet the unknown zz keeps it from
    // being selected.
    a = Exec(t.Root(), sig + "select", QStringLiteral("p2 zz"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Following signals are not valid : zz"));
    QVERIFY(editor->SelectedSignalNames().isEmpty());
    // The two blanks between the names must not produce an empty name. The answer repeats the
    // order of the command, p2 p1, while the property read next gives the order of the conditions
    // in the equation, p1 p2.
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p2  p1")).Text(), QStringLiteral("Selected signals p2 p1"));
    QCOMPARE(Get(t.Root(), sig + "name").Text(), QStringLiteral("p1 p2"));

    QCOMPARE(Set(t.Root(), sig + "enable", QStringLiteral("false")).Text(), QStringLiteral("Enabled selected signals."));
    // Reading gives one value for each selected signal, separated by blanks; two are selected, so
    // there are two values.
    QCOMPARE(Get(t.Root(), sig + "enable").Text(), QStringLiteral("false false"));
    // Keywords are case-sensitive: "False" is refused where "false" was accepted.
    a = Set(t.Root(), sig + "enable", QStringLiteral("False"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Command enable accepts two paramater values: true or false."));
    // Selecting p1 replaces the earlier selection of both signals. If it only added to it, the
    // next command would enable p2 as well and the later read would give "true true" instead of
    // "true false".
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p1")).code, 0);
    QCOMPARE(Set(t.Root(), sig + "enable", QStringLiteral("true")).code, 0);
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p1 p2")).code, 0);
    QCOMPARE(Get(t.Root(), sig + "enable").Text(), QStringLiteral("true false"));

    // No names: the selection is cleared.
    QCOMPARE(Exec(t.Root(), sig + "select").Text(), QStringLiteral("Selected signals "));
    QVERIFY(editor->SelectedSignalNames().isEmpty());
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p1")).code, 0);
    // Without names, remove acts on the selection: p1 goes and the unselected p2 stays.
    QCOMPARE(Exec(t.Root(), sig + "remove").Text(), QStringLiteral("Removed selected signals."));
    QCOMPARE(editor->SignalNames(), QStringList{"p2"});

    // The other three equations were not touched.
    for (const char *otherTab : {"trigger", "qualification"})
        for (const char *otherHalf : {"and", "or"})
            if (QLatin1String(otherTab) != tab || QLatin1String(otherHalf) != half)
                QVERIFY(t.Editor(QLatin1String(otherTab), QLatin1String(otherHalf))->SignalNames().isEmpty());
}

// Here the arguments are lists of words rather than one text, because a blank inside a word may be
// part of a signal name.
void TriggerScriptTest::aNameIsOneWord_data()
{
    // The words of the command, and the equation's signals after it.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("signalsAfter");
    QTest::addColumn<QString>("answer");
    // Must equal the name that aNameIsOneWord gives to p2; otherwise the command would meet an
    // unknown signal.
    const QString spaced = QStringLiteral("p2 \u00e9t\u00e9");
    QTest::newRow("a name with a blank") << "add" << QStringList{spaced} << QStringList{spaced}
                                         << "Added signals " + spaced;
    // The answer joins names with blanks, so the boundary between p1 and the spaced name cannot be
    // seen in it. The list compared in signalsAfter is what proves there are two signals and not
    // three.
    QTest::newRow("names in words of their own") << "add" << QStringList{"p1", spaced} << QStringList{"p1", spaced}
                                                 << "Added signals p1 " + spaced;
    // One word may carry several names, as a list does.
    QTest::newRow("several names in one word") << "add" << QStringList{"p0 p1"} << QStringList{"p0", "p1"}
                                               << "Added signals p0 p1";
    // This row starts from three conditions, p0, p1 and the spaced name, which the test adds
    // beforehand. Naming the signal removes it without a selection.
    QTest::newRow("removing a name with a blank") << "remove" << QStringList{spaced} << QStringList{"p0", "p1"}
                                                  << "Removed signals " + spaced;
}

void TriggerScriptTest::aNameIsOneWord()
{
    QFETCH(QString, action);
    QFETCH(QStringList, words);
    QFETCH(QStringList, signalsAfter);
    QFETCH(QString, answer);
    Trigger t;
    // The probe p2 renamed to a name with a blank and non-ASCII letters, as a design may name it.
    CfgDBProbe renamed = *t.project.db.ProbesDictionary()->FindProbe(QStringLiteral("p2"), 1);
    // Only the local copy is renamed here; storing it puts the new name into the dictionary. The
    // loop then finds the unit's signals by the id of the renamed probe, so it relies on a rename
    // leaving the id unchanged.
    renamed.SetName(QStringLiteral("p2 \u00e9t\u00e9"));
    t.project.db.ProbesDictionary()->StoreProbe(renamed);
    for (CfgDBCaptureUnitSignal *signal : t.project.Unit(0)->DataGroup(0)->Signals())
        if (signal->ProbeId() == renamed.Id())
            signal->SetProbe(&renamed);
    // The page was already refreshed with the old name in the constructor. It has to be refreshed
    // again before the editor is fetched and commands use the new name.
    t.page.Refresh();
    const QString sig = Cu + QStringLiteral("trigger.and.signal.");
    EquationWidget *editor = t.Editor(QStringLiteral("trigger"), QStringLiteral("and"));
    // The add rows start from an empty equation; the remove row first needs something to remove.
    if (action == QLatin1String("remove"))
        QCOMPARE(RunScript(t.Root(), "execute", sig + "add", QStringList{"p0", "p1", renamed.Name()}).code, 0);
    const ScriptAnswer a = RunScript(t.Root(), "execute", sig + action, words);
    QCOMPARE(a.Text(), answer);
    QCOMPARE(a.code, 0);
    QCOMPARE(editor->SignalNames(), signalsAfter);
    // The same words go to select, which must split them into names exactly as add did. After a
    // remove the named signal is gone, so there is nothing to select.
    if (action == QLatin1String("add")) {
        QCOMPARE(RunScript(t.Root(), "execute", sig + "select", words).code, 0);
        QCOMPARE(editor->SelectedSignalNames(), signalsAfter);
    }
}

// Four equations times three word lists give twelve rows.
void TriggerScriptTest::anEmptyNameIsRefused_data()
{
    // The words of an add to each of the four equations, and the refusal; nothing is added.
    QTest::addColumn<QString>("equation");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("refusal");
    for (const char *equation : {"trigger.and", "trigger.or", "qualification.and", "qualification.or"}) {
        QTest::addRow("%s: an empty word", equation)
            << QString(QLatin1String(equation)) << QStringList{""} << "Following signals are not valid : \"\"";
        // The refusal puts such a word in quotation marks, so that its blanks can be seen: two
        // blanks are reported as two blanks between quotes.
        QTest::addRow("%s: a word of blanks", equation)
            << QString(QLatin1String(equation)) << QStringList{"  "} << "Following signals are not valid : \"  \"";
        // The valid p1 is neither added nor listed in the refusal; one bad word refuses the whole
        // command.
        QTest::addRow("%s: a name, then an empty word", equation)
            << QString(QLatin1String(equation)) << QStringList{"p1", ""} << "Following signals are not valid : \"\"";
    }
}

void TriggerScriptTest::anEmptyNameIsRefused()
{
    QFETCH(QString, equation);
    QFETCH(QStringList, words);
    QFETCH(QString, refusal);
    Trigger t;
    const ScriptAnswer a = RunScript(t.Root(), "execute", Cu + equation + ".signal.add", words);
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, refusal);
    // section cuts the path at the dot: "trigger.or" gives "trigger" for the tab and "or" for the
    // half.
    QVERIFY(t.Editor(equation.section('.', 0, 0), equation.section('.', 1, 1))->SignalNames().isEmpty());
}

// Runs each signal command with nothing selected and proves that the condition of p1 survives, by
// comparing its operation before and after.
void TriggerScriptTest::emptySelection()
{
    Trigger t;
    const QString sig = Cu + QStringLiteral("trigger.and.signal.");
    QCOMPARE(Exec(t.Root(), sig + "add", QStringLiteral("p1")).code, 0);
    EquationWidget *editor = t.Editor(QStringLiteral("trigger"), QStringLiteral("and"));
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p1")).code, 0);
    QString before;
    // SelectedOperations writes into its argument and reads the selection, so the state is taken
    // while p1 is still selected, before the next command clears it.
    editor->SelectedOperations(before);
    QCOMPARE(Exec(t.Root(), sig + "select").code, 0);
    // Whatever the arguments, nothing selected means nothing to read or change; a change is
    // refused (a script must not go on as if the condition had been set).
    const QList<QPair<QString, QString>> commands = {
        {"get_property", "name"},         {"get_property", "enable"},      {"get_property", "operation"},
        {"get_property", "radix"},        {"set_property", "enable"},      {"set_property", "operation"},
        {"set_property", "radix"},        {"execute", "remove"},
    };
    // Eight commands with five argument texts make forty pairs; remove is skipped for the four
    // texts that are not empty, which leaves thirty-six runs.
    for (const auto &[action, item] : commands) {
        for (const QString &arguments : {QString(), QStringLiteral("=="), QStringLiteral("== 1"),
                                         QStringLiteral("oct"), QStringLiteral("1 2 3 4")}) {
            // Removing by name needs no selection.
            if (item == QLatin1String("remove") && !arguments.isEmpty())
                continue;
            // The answer is the same for good and bad arguments: "oct" gets this text and not the
            // radix usage, so the selection is checked before the arguments.
            const ScriptAnswer a = RunScript(t.Root(), action, sig + item, arguments);
            // Reading and removing with no selection return 0; only the set_property commands
            // return -1, which stops a script from going on.
            QCOMPARE(a.code, action == QLatin1String("set_property") ? -1 : 0);
            QCOMPARE(a.Text(), QStringLiteral("No signals selected."));
        }
    }
    QCOMPARE(editor->SignalNames(), QStringList{"p1"});
    // p1 has to be selected again, or the second snapshot would not describe the same signal as
    // the first.
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p1")).code, 0);
    QString after;
    editor->SelectedOperations(after);
    QCOMPARE(after, before);
}

// Uses p0 because its 8 bits hold two hexadecimal digits, enough for values such as A5 and for
// ranges. Later steps convert the values that earlier ones set, so the order matters.
void TriggerScriptTest::operationAndRadix()
{
    Trigger t;
    const QString sig = Cu + QStringLiteral("trigger.and.signal.");
    QCOMPARE(Exec(t.Root(), sig + "add", QStringLiteral("p0")).code, 0);
    QCOMPARE(Exec(t.Root(), sig + "select", QStringLiteral("p0")).code, 0);

    const QString count = QStringLiteral("Command operation has two mandatory and one optional parameters.\n"
                                         "The third parameter is only used when triggering on a range.\n");
    // An operator with no value and an operator with three values lie just outside the accepted
    // two or three parameters.
    for (const QString &arguments : {QStringLiteral("=="), QStringLiteral("== 1 2 3")}) {
        const ScriptAnswer a = Set(t.Root(), sig + "operation", arguments);
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, count);
    }
    // The count is right here, so the command gets as far as the operator. The message names the
    // signal and lists what it offers; the comparisons and ranges are in that list because of the
    // trigger type set in Trigger.
    ScriptAnswer a = Set(t.Root(), sig + "operation", QStringLiteral("=? 1"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to change operation.\nCheck that the operation and trigger value are valid.\n"
                                       "p0: The operator \"=?\" is not offered for this signal; it offers "
                                       "==, >, <, >=, <=, [...] or ![...]."));

    QCOMPARE(Set(t.Root(), sig + "operation", QStringLiteral("== A5")).Text(), QStringLiteral("Set operation to ==, A5."));
    // The quotation marks belong to the answer: operator and values come back as one quoted text,
    // separated by commas.
    QCOMPARE(Get(t.Root(), sig + "operation").Text(), QStringLiteral("\"==, A5\""));
    QCOMPARE(Set(t.Root(), sig + "operation", QStringLiteral("[...] 10 20")).Text(),
             QStringLiteral("Set operation to [...], 10, 20."));
    QCOMPARE(Get(t.Root(), sig + "operation").Text(), QStringLiteral("\"[...], 10, 20\""));

    const QString radixUsage = QStringLiteral("Command radix has one mandatory and one optional parameter.\n"
                                              "The second parameter is only used when triggering on a range.\n"
                                              "The paramaters accept four values: bin, dec, sdec or hex.");
    // In order: an unknown keyword, no keyword, a good first with an unknown second, one keyword
    // too many, and the wrong case. All five get the same usage text.
    for (const QString &arguments : {QStringLiteral("oct"), QString(), QStringLiteral("hex oct"),
                                     QStringLiteral("hex hex hex"), QStringLiteral("HEX")}) {
        a = Set(t.Root(), sig + "radix", arguments);
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, radixUsage);
    }
    QCOMPARE(Set(t.Root(), sig + "radix", QStringLiteral("dec")).Text(), QStringLiteral("Set selected signals radix to dec."));
    QCOMPARE(Get(t.Root(), sig + "radix").Text(), QStringLiteral("\"dec\""));
    // Changing the radix rewrites the values without changing what they stand for: hexadecimal 10
    // and 20 become decimal 16 and 32.
    QCOMPARE(Get(t.Root(), sig + "operation").Text(), QStringLiteral("\"[...], 16, 32\""));
    // With a range, two keywords give each bound its own radix, the first for the lower and the
    // second for the upper one.
    QCOMPARE(Set(t.Root(), sig + "radix", QStringLiteral("sdec hex")).Text(),
             QStringLiteral("Set selected signals radix to sdec and hex."));
    QCOMPARE(Get(t.Root(), sig + "radix").Text(), QStringLiteral("\"sdec, hex\""));

    // A value that does not fit the target radix is refused and kept.
    QCOMPARE(Set(t.Root(), sig + "radix", QStringLiteral("hex")).code, 0);
    QCOMPARE(Set(t.Root(), sig + "operation", QStringLiteral("== XX")).code, 0);
    a = Set(t.Root(), sig + "radix", QStringLiteral("dec"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to change radix.\nCheck that the current value can be converted to the target radix.\n"
                                       "p0: Decimal cannot show the bits XXXXXXXX: they hold X, R, F, B or N."));
    // Reading XX back shows that the refused change left both the value and its hexadecimal
    // display alone.
    QCOMPARE(Get(t.Root(), sig + "operation").Text(), QStringLiteral("\"==, XX\""));
}

void TriggerScriptTest::outputSwitches_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("trigger") << "trigger";
    QTest::newRow("qualification") << "qualification";
}

// Drives the output logic of one tab by script and compares each answer with the diagram's own
// getter. The other tab's diagram is watched too, so a command that reached the wrong equation
// would show.
void TriggerScriptTest::outputSwitches()
{
    QFETCH(QString, tab);
    Trigger t;
    const QString out = Cu + tab + QStringLiteral(".output.");
    DualEquationWidget *pair = tab == QLatin1String("trigger") ? t.Panel()->TriggerPage() : t.Panel()->QualificationPage();
    DualEquationWidget *other = tab == QLatin1String("trigger") ? t.Panel()->QualificationPage() : t.Panel()->TriggerPage();
    TULogic *logic = pair->OutputLogic();

    // One row describes one switch. "on" is the word for which the getter returns true, so for
    // combine it is "and". In "done", %1 is replaced by the word that was set.
    struct Row
    {
        const char *property;
        const char *on;
        const char *off;
        // A pointer to member lets the same loop read any of the four switches from either
        // diagram.
        bool (TULogic::*get)() const;
        const char *done;
        const char *refusal;
    };
    const QList<Row> rows = {
        {"and_invert", "true", "false", &TULogic::AndInverted, "Set AND output inversion to %1.",
         "Command and_invert accepts two paramaters: true or false."},
        {"or_invert", "true", "false", &TULogic::OrInverted, "Set OR output inversion to %1.",
         "Command or_invert accepts two paramaters: true or false."},
        {"combine", "and", "or", &TULogic::CombineWithAnd, "Set combination logic to %1.",
         "Command combine accepts two paramaters: 'and' or 'or'."},
        {"combine_invert", "true", "false", &TULogic::CombinedInverted, "Set combinated output inversion to %1.",
         "Command combine_invert accepts two paramaters: true or false."},
    };
    for (const Row &r : rows) {
        const QString path = out + QLatin1String(r.property);
        // Taken before the first change, so the check at the end of the loop needs no assumption
        // about the default state.
        const bool otherBefore = (other->OutputLogic()->*r.get)();
        // Setting on, off, on makes the switch really change whichever state it starts in, and
        // leaves it on for the refusal check below.
        for (const char *value : {r.on, r.off, r.on}) {
            const bool on = QLatin1String(value) == QLatin1String(r.on);
            QCOMPARE(Set(t.Root(), path, QLatin1String(value)).Text(), QString(QLatin1String(r.done)).arg(QLatin1String(value)));
            QCOMPARE((logic->*r.get)(), on);
            QCOMPARE(Get(t.Root(), path).Text(), QLatin1String(value));
        }
        // "TRUE" or "AND" in capitals must be refused, and the switch must keep the on state it
        // got last.
        const ScriptAnswer a = Set(t.Root(), path, QString(QLatin1String(r.on)).toUpper());
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, QLatin1String(r.refusal));
        QCOMPARE((logic->*r.get)(), true);
        QCOMPARE((other->OutputLogic()->*r.get)(), otherBefore);
    }
    // The diagram shows a switch a script set: the combiner drawn as the other gate.
    logic->resize(logic->sizeHint());
    // The loop left combine at "and", so this picture shows the AND gate. Setting "or" is the only
    // command between the two pictures, so any difference comes from it.
    const QImage andGate = logic->grab().toImage();
    QCOMPARE(Set(t.Root(), out + "combine", QStringLiteral("or")).code, 0);
    const QImage orGate = logic->grab().toImage();
    QVERIFY(andGate != orGate);
    // Saved for looking at, not compared with anything. VEL_GRAB_DIR chooses the directory,
    // otherwise the temporary one is used; the tab in the name keeps the two rows from overwriting
    // each other.
    orGate.save(qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath()) + QStringLiteral("/script-output-%1.png").arg(tab));

    // Kept out of the table because its answers are two different sentences, enabled and disabled,
    // instead of one text with the value filled in.
    const QString mask = out + QStringLiteral("qualification");
    QCOMPARE(Set(t.Root(), mask, QStringLiteral("true")).Text(), QStringLiteral("Enabled output qualification."));
    QVERIFY(logic->Qualified());
    QCOMPARE(Get(t.Root(), mask).Text(), QStringLiteral("true"));
    QCOMPARE(Set(t.Root(), mask, QStringLiteral("false")).Text(), QStringLiteral("Disabled output qualification."));
    QVERIFY(!logic->Qualified());
    const ScriptAnswer a = Set(t.Root(), mask, QStringLiteral("yes"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Command qualification accepts two paramaters: true or false."));
}

// Supplies main with an application object, which widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TriggerScriptTest)
#include "tst_TriggerScript.moc"
