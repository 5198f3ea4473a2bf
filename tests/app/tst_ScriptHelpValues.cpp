// Every value a script procedure's help names is one the procedure takes. The main window runs on
// the simulated bench with the sample project (its 1-bit probe "valid" made a trigger probe too,
// for the OR equations, which take 1-bit signals only), connected, with a unit, a data group, a
// probe and a condition on "valid" in each equation selected; then every procedure of the script pack whose long help
// lists the values of a parameter ("<parameter>: a, b or c") is run with each of them through the
// console, and must not be refused. The procedure that reads the same property must answer the
// value just set, in the same words; a value off the list must be refused with a message that
// lists the values (unless the help says other values are taken too); and a procedure that only
// reads answers one of the values its help lists. The walk takes whatever the pack holds, so a
// help and a command that part later fail here.

#include "app/MainWindow.h"
#include "ConsoleTcl.h"
#include "foundation/app/AppArguments.h"
#include "foundation/messages/VelMsgBox.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "script/TclWord.h"
#include "sim/bus/SimBench.h"
#include "support/BoxRecorder.h"
#include "support/HelpValues.h"
#include "support/Waits.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The arguments of the parameters that take no listed value, by parameter name: an operation's
// value on the selected 1-bit probe, and no second value.
const QHash<QString, QString> kOtherArguments{{"value1", "1"}, {"value2", "{}"}};

// What the walk selects first, so that every procedure has something to act on.
const QStringList kSelections{
    "select_cu main",
    "select_data_group counters",
    "select_probe {cnt[15..0]}",
    "select_debugging_cu main",
    "select_debugging_data_group counters",
};

// The equations; each gets a condition on the 1-bit probe, whose value every radix shows.
const QStringList kEquations{"trigger_and", "trigger_or", "qualification_and", "qualification_or"};

// A reply in double quotes (one per selected signal) read as the word inside.
QString Unquoted(const QString &answer)
{
    if (answer.size() >= 2 && answer.startsWith('"') && answer.endsWith('"'))
        return answer.mid(1, answer.size() - 2);
    return answer;
}

} // namespace

class TestScriptHelpValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyListedValueIsTaken();

private:
    // The Tcl result of a line typed in the console; a failed command gives "error: <message>".
    QString Tcl(const QString &line);

    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    QTemporaryDir m_folder;
    QString m_project;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void TestScriptHelpValues::initTestCase()
{
    m_project = m_folder.filePath("demo.vpj");
    QFile sample(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QByteArray text = sample.readAll();
    const QByteArray valid = R"(<Probe Data="1" ProbeId="2" Trigger=")";
    QVERIFY(text.contains(valid + "0\"/>"));
    text.replace(valid + "0\"/>", valid + "1\"/>");
    // Units with an event counter and storage qualification: every counter value listed is taken
    // (a unit without them refuses the counters, with why).
    const QByteArray plain = R"(<Triggering CounterWidth="0" NrOfPipes="0" NrOfTriggerUnits="1" SequencerDepth="0" StorageQualification="0")";
    QVERIFY(text.contains(plain));
    text.replace(plain, R"(<Triggering CounterWidth="8" NrOfPipes="0" NrOfTriggerUnits="1" SequencerDepth="0" StorageQualification="1")");
    QFile project(m_project);
    QVERIFY(project.open(QIODevice::WriteOnly));
    QCOMPARE(project.write(text), qint64(text.size()));
    project.close();
    m_boxes = std::make_unique<BoxRecorder>();
    SimBench::InstallDefault(m_project);
    m_window = std::make_unique<MainWindow>();
    m_window->SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);
    QCOMPARE(Tcl("dialogs false"), QString("false"));
    QCOMPARE(Tcl("open_project " + TclWord(m_project)), "Successfully loaded project file '" + m_project + "'");
    QCOMPARE(Tcl("connect_probe"), QString("Connected."));
    QTRY_COMPARE_WITH_TIMEOUT(Tcl("is_link_up"), QString("true"), Waits::ReplyMs);
    for (const QString &line : kSelections)
        QVERIFY2(!Tcl(line).startsWith("error: "), qPrintable(line + ": " + Tcl(line)));
    for (const QString &equation : kEquations) {
        for (const QString &line : {QStringLiteral("add_%1_signal valid"), QStringLiteral("select_%1_signal valid"),
                                    QStringLiteral("set_%1_operation == 1 {}")}) {
            const QString answer = Tcl(line.arg(equation));
            QVERIFY2(!answer.startsWith("error: "), qPrintable(line.arg(equation) + ": " + answer));
        }
    }
}

void TestScriptHelpValues::cleanupTestCase()
{
    m_window.reset();
    SimBench::Uninstall();
    m_boxes.reset();
    VelMsgBox::SetShowDialogs(true);
}

QString TestScriptHelpValues::Tcl(const QString &line)
{
    return ConsoleTcl(m_window.get(), line);
}

void TestScriptHelpValues::everyListedValueIsTaken()
{
    const QStringList names = Tcl("lsort [array names ::helptext]").split(' ');
    // The reading procedure of each property that one answers, by the help's context line.
    QHash<QString, QString> readerOf;
    QHash<QString, HelpValues::List> answersOf;
    for (const QString &name : names) {
        const QString help = Tcl("set ::helptext(" + name + ")");
        for (const HelpValues::List &list : HelpValues::Lists(help))
            if (list.parameter.isEmpty()) {
                readerOf.insert(HelpValues::Context(help), name);
                answersOf.insert(name, list);
            }
    }

    QStringList walked;
    QStringList faults;
    for (const QString &name : names) {
        const QString help = Tcl("set ::helptext(" + name + ")");
        const QStringList parameters = HelpValues::Parameters(help);
        for (const HelpValues::List &list : HelpValues::Lists(help)) {
            if (list.parameter.isEmpty())
                continue;
            walked << name;
            // The call with a value in the listed parameter's place.
            auto call = [&](const QString &value) {
                QString line = name;
                for (const QString &parameter : parameters) {
                    if (parameter == list.parameter)
                        line += ' ' + TclWord(value);
                    else if (kOtherArguments.contains(parameter))
                        line += ' ' + kOtherArguments.value(parameter);
                    else
                        faults << name + ": no argument for <" + parameter + "> in this suite";
                }
                return line;
            };
            const QString reader = readerOf.value(HelpValues::Context(help));
            for (const QString &value : list.values) {
                const QString answer = Tcl(call(value));
                if (answer.startsWith("error: ")) {
                    faults << call(value) + " -> " + answer;
                    continue;
                }
                if (!reader.isEmpty() && Unquoted(Tcl(reader)) != value)
                    faults << call(value) + " then " + reader + " -> " + Tcl(reader);
            }
            // A value off the list: refused, and the refusal names the values.
            const QString off = Tcl(call(QStringLiteral("no_such_value")));
            if (list.Open()) {
                if (off.startsWith("error: "))
                    faults << name + " refuses a value its help says it takes: " + off;
                continue;
            }
            if (!off.startsWith("error: "))
                faults << name + " takes a value off its list: " + off;
            for (const QString &item : list.items)
                if (!off.contains(item))
                    faults << name + "'s refusal does not name " + item + ": " + off;
        }
    }
    // Procedures that only read answer one of their listed values.
    for (auto it = answersOf.constBegin(); it != answersOf.constEnd(); ++it) {
        const QStringList parameters = HelpValues::Parameters(Tcl("set ::helptext(" + it.key() + ")"));
        if (!parameters.isEmpty())
            continue;
        const QString answer = Unquoted(Tcl(it.key()));
        if (!it.value().values.contains(answer))
            faults << it.key() + " -> " + answer + ", not one of " + it.value().items.join(", ");
    }
    for (const QString &fault : qAsConst(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: ").arg(faults.size()) + faults.value(0)));
    // The walk reached the contexts whose values once disagreed with their help.
    for (const char *name : {"set_transfer_mode", "set_auto_export_file_format", "set_auto_export_radix",
                             "set_down_equalization", "set_trigger_unit_type", "set_connector_type",
                             "set_trigger_and_radix", "set_qualification_or_radix", "set_trigger_combine",
                             "set_exportwave_format", "set_probe_as_trigger", "dialogs"})
        QVERIFY2(walked.contains(name), name);
}

QTEST_MAIN(TestScriptHelpValues)
#include "tst_ScriptHelpValues.moc"
