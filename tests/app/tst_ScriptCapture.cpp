// A capture driven by a script alone: the program runs in shell mode on the simulated bench with a
// copy of the sample project and sources a script that opens the project, connects the probe, sets
// a trigger condition, captures twice and exports the waves. Every step writes its name, its catch
// code and its reply; the replies are those of the commands, and the exported rows and the
// capture's database hold the trigger value at the trigger row of both captures. Afterwards every
// getter of the pack's design-debugging contexts is asked once: none may end in an unknown context.
// A newcomer's own project, started as ./run.sh starts the program (the sample opened, nothing
// pinned), on an FPGA of each family the page offers, chosen by a part as on the page, with the
// probe's I2C bus on pins of that part, generates its core with the vendor-tool stand-ins the README
// names (the Standard installation, or the Pro one for a family Quartus Standard does not build) and
// then captures on the simulated probe: the simulated FPGA holds the core generated last. A new
// project moved to another part generates on that part's I2C pins, or on the pins the user chose; a
// project whose I2C pins cannot be placed is refused before any tool runs.

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/I2cPinRules.h"
#include "support/DialogTripwire.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");
const QString kDump = QStringLiteral(VEL_BINARY_DIR "/bin/sdfdump");

// What every script below starts with: %2 the steps' record. step runs a command and records its
// code and answer; poll asks again every 20 ms until the answer is the one awaited, for 30 s at
// most, and records the last answer.
const char *const kSteps = R"TCL(
set out [open {%2} w]
fconfigure $out -translation lf
proc step {name script} {
    global out
    set code [catch {uplevel #0 $script} result]
    puts $out "$name\t$code\t$result"
    flush $out
}
proc poll {script want} {
    for {set i 0} {$i < 1500} {incr i} {
        set code [catch {uplevel #0 $script} result]
        if {$code == 0 && $result eq $want} break
        after 20
    }
    return -code $code $result
}
)TCL";

// The steps, after kSteps; %1 the project file, %3 the export folder.
const char *const kScript = R"TCL(
step dialogs {dialogs false}
step open_project {open_project {%1}}
step connect_probe {connect_probe}
step is_link_up {poll is_link_up true}
step select_debugging_cu {select_debugging_cu main}
step select_debugging_data_group {select_debugging_data_group counters}
step select_trigger_and_signal {select_trigger_and_signal {cnt[15..0]}}
step remove_trigger_and_signal {remove_trigger_and_signal {cnt[15..0]}}
step add_trigger_and_signal {add_trigger_and_signal {cnt[15..0]}}
step select_trigger_and_signal {select_trigger_and_signal {cnt[15..0]}}
step set_trigger_and_operation {set_trigger_and_operation == 0300 {}}
step get_trigger_and_operation {get_trigger_and_operation}
step set_number_of_captures {set_number_of_captures 2}
step start_capture {start_capture}
step get_capture_status {poll get_capture_status Done}
step get_stored_captures {poll get_stored_captures {2 of 2}}
step set_exportwave_format {set_exportwave_format comma_separated_value}
step set_exportwave_radix {set_exportwave_radix hexadecimal}
step set_exportwave_outputfolder {set_exportwave_outputfolder {%3}}
step set_exportwave_filename {set_exportwave_filename e2e}
step export_wave {export_wave}
set unknown {}
set asked 0
foreach getter [lsort [concat [info procs get_*] [info procs is_*]]] {
    set parameters [info args $getter]
    if {[llength $parameters] > 0 && ![info default $getter [lindex $parameters 0] unused]} continue
    if {![string match *design_debugging* [info body $getter]]} continue
    incr asked
    if {[catch {$getter} result] && [string match {Unknown context*} $result]} {
        lappend unknown $getter
    }
}
puts $out "getters\t$asked\t$unknown"
close $out
exit
)TCL";

// The values of one signal at every sample of a database, from sdfdump's level-0 entries.
QVector<quint64> DumpedValues(const QString &sdf, const QString &name, int samples)
{
    QProcess dump;
    dump.start(kDump, {sdf});
    dump.waitForFinished(Waits::ReplyMs);
    QString id;
    for (const QString &line : QString::fromUtf8(dump.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.trimmed().split(' ');
        if (f.size() >= 7 && f.at(0) == "signal" && !line.contains(" source ") && line.section('"', 1, 1) == name)
            id = f.at(1);
    }
    QVector<quint64> values(samples, ~quint64(0));
    if (id.isEmpty())
        return values;
    QProcess entries;
    entries.start(kDump, {sdf, "--entries", id, "0"});
    entries.waitForFinished(Waits::ReplyMs);
    for (const QString &line : QString::fromUtf8(entries.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.trimmed().split(' ');
        if (f.size() != 2 || !f.at(1).startsWith("0x"))
            continue;
        for (int s = f.at(0).toInt(); s < samples; ++s)
            values[s] = f.at(1).mid(2).toULongLong(nullptr, 16);
    }
    return values;
}

// A newcomer's project: choose its FPGA and the probe's I2C pins on it, generate its core with the
// stand-ins, then connect and capture once. %1 the project, %2 the steps' record, %3 the stand-ins'
// folder, %4 an empty output folder, %5 the part, %6 the SCL and SDA pins.
const char *const kNewcomerScript = R"TCL(
step dialogs {dialogs false}
step open_project {open_project {%1}}
step set_part {set_part {%5}}
step get_family {get_family}
step set_i2c_pins {set_i2c_pins %6}
step set_quartus_installation_folder {set_quartus_installation_folder {%3}}
step set_output_folder {set_output_folder {%4}}
step start_insertion {start_insertion}
step is_running {poll is_running false}
step get_status {get_status}
step connect_probe {connect_probe}
step is_link_up {poll is_link_up true}
step select_debugging_cu {select_debugging_cu main}
step set_number_of_captures {set_number_of_captures 1}
step start_capture {start_capture}
step get_capture_status {poll get_capture_status Done}
step get_stored_captures {poll get_stored_captures {1 of 1}}
close $out
exit
)TCL";

// A new project on a device the row chooses, then generated. %1 the project's folder, %2 the steps'
// record, %3 the stand-ins' folder, %4 the output folder, %5 the row's steps that choose the device
// (and maybe the pins). "pins" and "part" read what the link page holds then.
const char *const kNewProjectScript = R"TCL(
step dialogs {dialogs false}
step new_project {new_project rtl fresh {%1}}
%5
step set_up_transceiver_lanes {set_up_transceiver_lanes 000001}
step select_capture_configuration {select_capture_configuration}
step set_nr_of_data_probes {set_nr_of_data_probes 8}
step pins {set_property context core_insertion.link_configuration; get_property down_i2c_pins}
step part {set_property context core_insertion.link_configuration; get_property part}
step set_quartus_installation_folder {set_quartus_installation_folder {%3}}
step set_output_folder {set_output_folder {%4}}
step start_insertion {start_insertion}
step is_running {poll is_running false}
step get_status {get_status}
close $out
exit
)TCL";

// The sample project, its I2C pins as the row stores them, opened and generated. %1 the project
// file, %2 the steps' record, %3 the stand-ins' folder, %4 the output folder, %5 the row's steps
// that choose the device, %6 the pins the row tries to set.
const char *const kStoredPinsScript = R"TCL(
step dialogs {dialogs false}
step open_project {open_project {%1}}
%5
step set_i2c_pins {set_i2c_pins %6}
step pins {set_property context core_insertion.link_configuration; get_property down_i2c_pins}
step part {set_property context core_insertion.link_configuration; get_property part}
step set_quartus_installation_folder {set_quartus_installation_folder {%3}}
step set_output_folder {set_output_folder {%4}}
step start_insertion {start_insertion}
step is_running {is_running}
step get_status {get_status}
close $out
exit
)TCL";

// The program started on a script with the given environment and arguments, and the lines of the
// script's record once it has ended (killed when it runs past three reply times).
struct ScriptRun
{
    bool started = false;
    QString error;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    bool recorded = false;
    QStringList lines;
    // What the program wrote on its standard output (the log where nobody sees the window).
    QStringList output;
    QString err;
};

// launcher: a command that starts the program, given after it with its arguments (none: the
// program is started itself).
ScriptRun RunScript(const QProcessEnvironment &environment, const QStringList &arguments, const QString &steps,
                    const QStringList &launcher = {})
{
    ScriptRun run;
    QProcess program;
    // Nobody sees the program: a dialog that opens in it ends it at once, saying which.
    program.setProcessEnvironment(DialogTripwire::Armed(environment));
    if (launcher.isEmpty())
        program.start(kProgram, arguments);
    else
        program.start(launcher.first(), launcher.mid(1) + QStringList{kProgram} + arguments);
    run.started = program.waitForStarted(Waits::ReplyMs);
    run.error = program.errorString();
    if (!run.started)
        return run;
    if (!program.waitForFinished(3 * Waits::ReplyMs)) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    run.status = program.exitStatus();
    run.code = program.exitCode();
    run.output = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(program.readAllStandardError());
    QFile record(steps);
    run.recorded = record.open(QIODevice::ReadOnly);
    if (run.recorded)
        run.lines = QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// What a run said, for a failure's message: its status, standard output and standard error.
QString Said(const ScriptRun &run)
{
    return QStringLiteral("exit %1, recorded %2\n%3\n--\n%4")
        .arg(run.code)
        .arg(run.recorded ? "yes" : "no", run.output.join('\n'), run.err);
}

// The program's environment for a generation by script: the simulated bench without a project of
// its own, the edition told by the installation folder alone and an IP cache under dataHome.
QProcessEnvironment GenerationEnvironment(const QString &dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.remove("VELDRIX_SIM_PROJECT");
    environment.remove("VELDRIX_STANDIN_EDITION");
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

bool WriteScript(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The steps (after kSteps) run where nobody sees on a copy of the sample project in the folder
// (%3 in them), the probe connected, the link up and the unit "main" selected first.
ScriptRun RunOnTheSample(const QTemporaryDir &folder, const QString &steps, const QStringList &launcher = {})
{
    const QString project = folder.filePath("demo.vpj");
    ScriptRun refused;
    if (!QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project)) {
        refused.error = QStringLiteral("the sample project could not be copied");
        return refused;
    }
    const QString record = folder.filePath("steps.txt");
    const QString script = folder.filePath("steps.tcl");
    const QString text = QString::fromLatin1(kSteps) +
                         QStringLiteral("step connect_probe {connect_probe}\n"
                                        "step is_link_up {poll is_link_up true}\n"
                                        "step select_debugging_cu {select_debugging_cu main}\n") +
                         steps + QStringLiteral("close $out\n");
    if (!WriteScript(script, QString(text).replace("%2", record).replace("%3", folder.path()))) {
        refused.error = QStringLiteral("the script could not be written");
        return refused;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.insert("VELDRIX_SIM_PROJECT", project);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    return RunScript(environment, {"-ui_mode", "shell", "-project", project, "-source", script}, record, launcher);
}

} // namespace

class ScriptCaptureTest : public QObject
{
    Q_OBJECT

private slots:
    void aCaptureFromAScript();
    void aNewcomersProjectIsGeneratedThenCaptured_data();
    void aNewcomersProjectIsGeneratedThenCaptured();
    void aNewProjectGeneratesOnThePinsOfItsPart_data();
    void aNewProjectGeneratesOnThePinsOfItsPart();
    void aPinNoPartTakesIsRefusedBeforeAnyTool_data();
    void aPinNoPartTakesIsRefusedBeforeAnyTool();
    void anExportNotDoneFailsTheRun_data();
    void anExportNotDoneFailsTheRun();
    void doneComesWithTheStoredCaptures_data();
    void doneComesWithTheStoredCaptures();
    void everyCaptureHasItsOwnTimeStampedExport_data();
    void everyCaptureHasItsOwnTimeStampedExport();
    void aStoppedRunStaysStopped_data();
    void aStoppedRunStaysStopped();
    void aStopAfterTheCaptureEndedSpoilsNothing();
    void aDatabaseTheDiskCannotHoldSaysWhy_data();
    void aDatabaseTheDiskCannotHoldSaysWhy();
    void aProjectSavedAsAnotherFileReachesItsCaptures_data();
    void aProjectSavedAsAnotherFileReachesItsCaptures();
    void theAutoExportFailureIsTheLastRunsOwn();
    void aCaptureCutShortKeepsItsExportAsPartial_data();
    void aCaptureCutShortKeepsItsExportAsPartial();
    void aSettingStaysAsSet_data();
    void aSettingStaysAsSet();
};

void ScriptCaptureTest::aCaptureFromAScript()
{
    QTemporaryDir folder;
    const QString project = folder.filePath("demo.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
    const QString steps = folder.filePath("steps.txt");
    const QString exported = folder.filePath("export");
    QVERIFY(QDir().mkpath(exported));
    const QString script = folder.filePath("e2e.tcl");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((QString::fromLatin1(kSteps) + QString::fromLatin1(kScript)).arg(project, steps, exported).toUtf8());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.insert("VELDRIX_SIM_PROJECT", project);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const ScriptRun run = RunScript(environment, {"-ui_mode", "shell", "-source", script}, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    const QStringList &lines = run.lines;
    QVERIFY2(run.recorded, qPrintable(Said(run)));
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.code == 0, qPrintable(Said(run)));

    const QStringList expected = {
        "dialogs\t0\tfalse",
        "open_project\t0\tSuccessfully loaded project file '" + project + "'",
        "connect_probe\t0\tConnected.",
        "is_link_up\t0\ttrue",
        "select_debugging_cu\t0\tSelected capture unit main",
        "select_debugging_data_group\t0\tSelected data group counters.",
        "select_trigger_and_signal\t0\tSelected signals cnt[15..0]",
        "remove_trigger_and_signal\t0\tRemoved signals cnt[15..0]",
        "add_trigger_and_signal\t0\tAdded signals cnt[15..0]",
        "select_trigger_and_signal\t0\tSelected signals cnt[15..0]",
        "set_trigger_and_operation\t0\tSet operation to ==, 0300.",
        "get_trigger_and_operation\t0\t\"==, 0300\"",
        "set_number_of_captures\t0\tSet number of captures to 2.",
        "start_capture\t0\tStarted capture.",
        "get_capture_status\t0\tDone",
        "get_stored_captures\t0\t2 of 2",
        "set_exportwave_format\t0\tSet file format to : comma_separated_value",
        "set_exportwave_radix\t0\tSet radix to : hexadecimal",
        "set_exportwave_outputfolder\t0\tSet output folder to : " + exported,
        "set_exportwave_filename\t0\tSet file name to : e2e",
        "export_wave\t0\tDone.",
        // Every getter of the design-debugging contexts answers (none ends in an unknown context).
        "getters\t55\t",
    };
    for (int i = 0; i < qMax(lines.size(), expected.size()); ++i)
        QCOMPARE(lines.value(i), expected.value(i));

    // The sample project's unit "main" takes 256 samples per capture with the trigger at 64.
    const int perCapture = 256;
    const int triggerRow = 64;
    const quint64 value = 0x300;
    const QString sdf = folder.filePath("demo/CU0.counters.sdf");
    const QVector<quint64> counter = DumpedValues(sdf, QStringLiteral("cnt[15..0]"), 2 * perCapture);
    QCOMPARE(counter.at(triggerRow), value);
    QCOMPARE(counter.at(perCapture + triggerRow), value);
    QVERIFY(counter.at(triggerRow - 1) != value);

    QFile csv(exported + "/e2e.csv");
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QDir(exported).entryList().join(',')));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    const int column = rows.at(0).split(',').indexOf("cnt[15..0]");
    QVERIFY2(column > 0, qPrintable(rows.at(0)));
    QMap<int, quint64> bySample;
    for (const QString &row : rows) {
        const QStringList f = row.split(',');
        bool isSample = false;
        const int sample = f.at(0).toInt(&isSample);
        if (isSample && f.size() > column)
            bySample.insert(sample, f.at(column).toULongLong(nullptr, 16));
    }
    QCOMPARE(bySample.size(), 2 * perCapture);
    QCOMPARE(bySample.value(triggerRow), value);
    QCOMPARE(bySample.value(perCapture + triggerRow), value);
}

void ScriptCaptureTest::aNewcomersProjectIsGeneratedThenCaptured_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installation");
    QTest::addColumn<QString>("pins"); // SCL and SDA, I/O pins of the part
    const QString standard = QStringLiteral("tools/standins/quartus/bin64");
    const QString pro = QStringLiteral("tools/standins/pro/quartus/bin64");
    QTest::newRow("Arria 10, Quartus Standard") << "10AX066H2F34E2SG" << "Arria 10" << standard << "A3 A4";
    QTest::newRow("Arria 10, Quartus Pro") << "10AX066H2F34E2SG" << "Arria 10" << pro << "A3 A4";
    QTest::newRow("Cyclone 10, Quartus Pro") << "10CX105YF672E5G" << "Cyclone 10" << pro << "A2 A3";
    QTest::newRow("Stratix 10, Quartus Pro") << "1SG280LU2F50E1VG" << "Stratix 10" << pro << "A5 A6";
}

void ScriptCaptureTest::aNewcomersProjectIsGeneratedThenCaptured()
{
    QFETCH(QString, part);
    QFETCH(QString, family);
    QFETCH(QString, installation);
    QFETCH(QString, pins);
    QTemporaryDir folder;
    const QString sample = folder.filePath("demo.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), sample));
    // The sample with a core of its own; the script puts it on the row's part.
    QFile sampleFile(sample);
    QVERIFY(sampleFile.open(QIODevice::ReadOnly));
    QByteArray text = sampleFile.readAll();
    sampleFile.close();
    text.replace("{5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6}", "{0b6c1f1e-7a52-4c77-8d0e-3f5a9b2c4d61}");
    // A project of its own has no archive of the sample's core to fall back on.
    const int archives = text.indexOf("<Archives>");
    const int archivesEnd = text.indexOf("</Archives>");
    QVERIFY(archives > 0 && archivesEnd > archives);
    text.remove(archives, archivesEnd + int(qstrlen("</Archives>")) - archives);
    QVERIFY(QDir().mkpath(folder.filePath("mine")));
    QVERIFY(QDir().mkpath(folder.filePath("output")));
    const QString project = folder.filePath("mine/mine.vpj");
    QFile projectFile(project);
    QVERIFY(projectFile.open(QIODevice::WriteOnly));
    projectFile.write(text);
    projectFile.close();
    const QString steps = folder.filePath("steps.txt");
    const QString script = folder.filePath("newcomer.tcl");
    QVERIFY(WriteScript(script, (QString::fromLatin1(kSteps) + QString::fromLatin1(kNewcomerScript))
                                    .arg(project, steps, QStringLiteral(VEL_SOURCE_DIR "/") + installation,
                                         folder.filePath("output"), part, pins)));
    // An IP cache of the row's own: no row reuses the core of another.
    const QProcessEnvironment environment = GenerationEnvironment(folder.filePath("data"));
    const ScriptRun run = RunScript(environment, {"-ui_mode", "shell", "-project", sample, "-source", script}, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    const QStringList &lines = run.lines;
    QVERIFY2(run.recorded, qPrintable(Said(run)));
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.code == 0, qPrintable(Said(run)));
    const QStringList names = {"dialogs", "open_project", "set_part", "get_family", "set_i2c_pins",
                               "set_quartus_installation_folder", "set_output_folder", "start_insertion", "is_running",
                               "get_status", "connect_probe", "is_link_up", "select_debugging_cu",
                               "set_number_of_captures", "start_capture", "get_capture_status", "get_stored_captures"};
    QCOMPARE(lines.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(names.at(i) + "\t0\t"), qPrintable(lines.at(i)));
    QCOMPARE(lines.at(2), "set_part\t0\tSelected part \"" + part + "\".");
    QCOMPARE(lines.at(3), "get_family\t0\t" + family);
    QCOMPARE(lines.at(8), QString("is_running\t0\tfalse"));
    // A run that ended well leaves the page idle.
    QCOMPARE(lines.at(9), QString("get_status\t0\tIdle"));
    QCOMPARE(lines.at(11), QString("is_link_up\t0\ttrue"));
    QCOMPARE(lines.at(15), QString("get_capture_status\t0\tDone"));
    QCOMPARE(lines.at(16), QString("get_stored_captures\t0\t1 of 1"));
    // The run wrote the newcomer's core files.
    QVERIFY(!QDir(folder.filePath("output")).isEmpty());
    QVERIFY(QFileInfo::exists(folder.filePath("mine/mine/CU0.counters.sdf")));
}

void ScriptCaptureTest::aNewProjectGeneratesOnThePinsOfItsPart_data()
{
    QTest::addColumn<QString>("device"); // the steps that choose the device
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("chosen"); // SCL and SDA the row sets; empty: the part's own
    QTest::newRow("Cyclone 10 by its part") << "step set_part {set_part 10CX220YF780I5G}" << "10CX220YF780I5G" << "";
    QTest::newRow("Stratix 10 by its family") << "step set_family {set_family {Stratix 10}}" << "1SG280LU2F50E1VG" << "";
    QTest::newRow("Stratix 10 by its part, then Cyclone 10")
        << "step set_part {set_part 1SG280HU2F50E2VG}\nstep set_part {set_part 10CX105YF672I6G}" << "10CX105YF672I6G" << "";
    QTest::newRow("pins chosen on the first part stay on a Cyclone 10")
        << "step set_i2c_pins {set_i2c_pins H12 J12}\nstep set_part {set_part 10CX220YF780I5G}" << "10CX220YF780I5G"
        << "H12 J12";
}

// A new project moved to another part takes that part's I2C pins when nobody chose them (pins it
// offers for I/O), and keeps pins the user chose. The parts' pin tables are authored: the run
// generates with the pins as they are, writes them into the constraints and says once, on the
// standard output where nobody sees the window, which pins of which part to check.
void ScriptCaptureTest::aNewProjectGeneratesOnThePinsOfItsPart()
{
    QFETCH(QString, device);
    QFETCH(QString, part);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath("projects")));
    QVERIFY(QDir().mkpath(folder.filePath("output")));
    const QString steps = folder.filePath("steps.txt");
    const QString script = folder.filePath("new.tcl");
    QVERIFY(WriteScript(script, (QString::fromLatin1(kSteps) + QString::fromLatin1(kNewProjectScript))
                                    .arg(folder.filePath("projects"), steps,
                                         QStringLiteral(VEL_SOURCE_DIR "/tools/standins/pro/quartus/bin64"),
                                         folder.filePath("output"), device)));
    const ScriptRun run =
        RunScript(GenerationEnvironment(folder.filePath("data")), {"-ui_mode", "shell", "-source", script}, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.recorded, qPrintable(Said(run)));
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.code == 0, qPrintable(Said(run)));
    const QString record = run.lines.join('\n');
    for (const char *name : {"dialogs", "new_project", "set_part", "set_family", "set_i2c_pins",
                             "set_up_transceiver_lanes", "select_capture_configuration", "set_nr_of_data_probes", "pins",
                             "part", "set_quartus_installation_folder", "set_output_folder", "start_insertion",
                             "is_running"}) {
        for (const QString &line : run.lines.filter(QRegularExpression(QStringLiteral("^%1\t").arg(name))))
            QVERIFY2(line.startsWith(QString(name) + "\t0\t"), qPrintable(record));
    }
    QVERIFY2(run.lines.contains("part\t0\t" + part), qPrintable(record));
    QVERIFY2(run.lines.contains("get_status\t0\tIdle"), qPrintable(record));

    const QStringList pinsLine = run.lines.filter(QRegularExpression("^pins\t0\t"));
    QCOMPARE(pinsLine.size(), 1);
    const QStringList pins = pinsLine.first().section('\t', 2).split(' ');
    QCOMPARE(pins.size(), 2);
    if (!chosen.isEmpty()) {
        QCOMPARE(pins.join(' '), chosen);
    } else {
        if (FpgaDb::Instance()->Families().isEmpty())
            QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
        Fpga *fpga = FpgaDb::Instance()->FamilyOfPart(part)->FindPart(part, false);
        const I2cPinRules::Pins offered = I2cPinRules::DefaultPins(*fpga);
        QCOMPARE(pins, QStringList({offered.scl, offered.sda}));
    }
    const QStringList warnings = run.output.filter("are taken as given");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("Warning : The I2C pins SCL \"%1\" and SDA \"%2\" are taken as "
                                                      "given: the pin table of the part %3 is not the vendor's")
                                           .arg(pins.at(0), pins.at(1), part)),
             qPrintable(warnings.first()));
    QString constraints;
    for (QDirIterator it(folder.filePath("output"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            constraints += QString::fromUtf8(file.readAll());
    }
    for (const QString &pin : pins)
        QVERIFY2(constraints.contains("set_location_assignment PIN_" + pin + " -to "), qPrintable(pin));
    // No ball carries two of the core's signals.
    QMap<QString, QStringList> ports;
    const QRegularExpression location(QStringLiteral("set_location_assignment PIN_(\\S+) -to (\\S+)"));
    for (auto it = location.globalMatch(constraints); it.hasNext();) {
        const QRegularExpressionMatch line = it.next();
        if (!ports[line.captured(1)].contains(line.captured(2)))
            ports[line.captured(1)] << line.captured(2);
    }
    QVERIFY(ports.size() > 2);
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(it.key() + ": " + it.value().join(' ')));
}

void ScriptCaptureTest::aPinNoPartTakesIsRefusedBeforeAnyTool_data()
{
    QTest::addColumn<QString>("device"); // the steps that move the sample to another part
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("stored"); // SCL and SDA in the project file
    QTest::addColumn<QString>("set");    // what set_i2c_pins tries
    QTest::addColumn<QString>("setReason");
    QTest::addColumn<QString>("reason"); // the refusal's first line
    const QString noBall = QStringLiteral("The I2C SDA pin \"A4;x\" is not a ball name (capital letters, then digits, as "
                                          "in A4 or AB12).");
    const QString shared = QStringLiteral("The I2C SCL and SDA pins are both \"%1\": one pin cannot carry both lines.");
    QTest::newRow("a constraint after the ball, Arria 10")
        << "" << "10AX048H2F34E2SG" << "A3 A4;x" << "B5 {A4;x}" << noBall << noBall;
    QTest::newRow("a constraint after the ball, Cyclone 10")
        << "step set_part {set_part 10CX220YF780I5G}" << "10CX220YF780I5G" << "A3 A4;x" << "B5 {A4;x}" << noBall << noBall;
    QTest::newRow("a constraint after the ball, Stratix 10")
        << "step set_family {set_family {Stratix 10}}" << "1SG280LU2F50E1VG" << "A3 A4;x" << "B5 {A4;x}" << noBall
        << noBall;
    QTest::newRow("one pin for both lines, Cyclone 10")
        << "step set_part {set_part 10CX220YF780I5G}" << "10CX220YF780I5G" << "B3 B3" << "C7 C7" << shared.arg("C7")
        << shared.arg("B3");
    // Lanes 0 and 1 on: the pin-out gives their transmit pins and the reference clock's pair balls
    // of the part's table, which neither set_i2c_pins nor a project file may give SCL or SDA.
    const auto taken = [](const char *line, const char *pin, const QString &signal) {
        return QStringLiteral("The I2C %1 pin \"%2\" is taken: the core's pin-out places %3 on it.").arg(line, pin, signal);
    };
    const QString lanes = QStringLiteral("step set_up_transceiver_lanes {set_up_transceiver_lanes 000011}");
    const QString transmitPins = taken("SCL", "A1", "GXBL1C_TX_CH0p (MGT_TxP0)") + '\n' +
                                 taken("SDA", "E1", "GXBL1C_TX_CH1p (MGT_TxP1)");
    const struct {
        const char *family;
        QString device;
        const char *part;
        const char *clock;
    } families[] = {{"Arria 10", lanes, "10AX048H2F34E2SG", "REFCLK_GXBL1C_CHBp"},
                    {"Cyclone 10", "step set_part {set_part 10CX220YF780I5G}\n" + lanes, "10CX220YF780I5G",
                     "REFCLK_GXBL1C_CHBp"},
                    {"Stratix 10", "step set_family {set_family {Stratix 10}}\n" + lanes, "1SG280LU2F50E1VG",
                     "REFCLK_GXBL1C_CH0p"}};
    for (const auto &family : families) {
        QTest::addRow("the core's transceiver balls, %s", family.family)
            << family.device << family.part << "AE1 B1" << "A1 E1" << transmitPins
            << taken("SCL", "AE1", QStringLiteral("%1 (MGT_REFCLK_P0)").arg(QLatin1String(family.clock))) + '\n' +
                   taken("SDA", "B1", "GXBL1C_TX_CH0n (MGT_TxP0)");
    }
}

// A project whose stored I2C pins cannot be placed (a text that is no ball name, one pin for both
// lines, a ball the core's pin-out gives a transceiver or reference-clock pin) stays so when its part changes; a script's set_i2c_pins of such pins is refused with the
// reason and changes neither pin; the script's start is refused with the reason, and the status
// tells it, before any stand-in tool starts and before the output folder is emptied.
void ScriptCaptureTest::aPinNoPartTakesIsRefusedBeforeAnyTool()
{
    QFETCH(QString, device);
    QFETCH(QString, part);
    QFETCH(QString, stored);
    QFETCH(QString, set);
    QFETCH(QString, setReason);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath("output")));
    QFile kept(folder.filePath("output/kept.txt"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    // The sample with the row's pins, for a core of its own.
    QFile sampleFile(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    QVERIFY(sampleFile.open(QIODevice::ReadOnly));
    QByteArray text = sampleFile.readAll();
    const QByteArray pins = QStringLiteral("SclPin=\"%1\" SclType=\"4\" SdaPin=\"%2\"")
                                .arg(stored.section(' ', 0, 0), stored.section(' ', 1, 1))
                                .toUtf8();
    QVERIFY(text.contains("SclPin=\"A3\" SclType=\"4\" SdaPin=\"A4\""));
    text.replace("SclPin=\"A3\" SclType=\"4\" SdaPin=\"A4\"", pins);
    text.replace("{5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6}", "{6e0c2b9a-41f3-4c8e-9a7d-2b5f1c3e8d40}");
    const QString project = folder.filePath("mine/mine.vpj");
    QVERIFY(QDir().mkpath(folder.filePath("mine")));
    QVERIFY(WriteScript(project, QString::fromUtf8(text)));
    const QString steps = folder.filePath("steps.txt");
    const QString script = folder.filePath("stored.tcl");
    QVERIFY(WriteScript(script, (QString::fromLatin1(kSteps) + QString::fromLatin1(kStoredPinsScript))
                                    .arg(project, steps,
                                         QStringLiteral(VEL_SOURCE_DIR "/tools/standins/pro/quartus/bin64"),
                                         folder.filePath("output"), device, set)));
    QProcessEnvironment environment = GenerationEnvironment(folder.filePath("data"));
    environment.insert("VELDRIX_STANDIN_LOG", folder.filePath("standin.log"));
    const ScriptRun run = RunScript(environment, {"-ui_mode", "shell", "-source", script}, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.recorded, qPrintable(Said(run)));
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.code == 0, qPrintable(Said(run)));

    // The steps' replies run over several lines: each step's starts a line with its name.
    const QString record = run.lines.join('\n');
    QMap<QString, QString> replies;
    QString name;
    for (const QString &line : run.lines) {
        const QRegularExpressionMatch step = QRegularExpression("^(\\w+)\t(-?\\d+)\t(.*)$").match(line);
        if (step.hasMatch()) {
            name = step.captured(1);
            replies[name] = step.captured(2) + '\t' + step.captured(3);
        } else {
            replies[name] += '\n' + line;
        }
    }
    if (!device.isEmpty())
        QVERIFY2(replies.value(device.section(' ', 1, 1)).startsWith("0\t"), qPrintable(record));
    // The refused pins: the reason told, neither pin changed.
    QVERIFY2(replies.value("set_i2c_pins").startsWith("1\tFailed to set I2C pin configuration to: "), qPrintable(record));
    QVERIFY2(replies.value("set_i2c_pins").endsWith('\n' + setReason), qPrintable(record));
    QCOMPARE(replies.value("pins"), "0\t" + stored);
    QCOMPARE(replies.value("part"), "0\t" + part);
    // (The record holds no empty line.)
    const QString refusal = reason + "\nPlease select the I2C pins on the link configuration page.\n"
                                     "Downstream link configuration error.\nMessage id : 0x80030512";
    QCOMPARE(replies.value("start_insertion"), "1\t" + refusal);
    QCOMPARE(replies.value("is_running"), QString("0\tfalse"));
    QCOMPARE(replies.value("get_status"), "0\t" + refusal);
    QVERIFY(!QFileInfo::exists(folder.filePath("standin.log")));
    QVERIFY(QFileInfo::exists(folder.filePath("output/kept.txt")));
}

// Where nobody sees, an export that was asked for and not written fails the run (status 1) and
// says why on the standard error: an automatic export with the viewer on or off, whether the
// script left the capture going or waited for it, and an export command. The automatic export
// makes the folders it names that are not there yet; one whose folder cannot be made any more
// when the capture comes (a file took its place) is not written, and the capture stays in its
// database, which the end names: the viewer opens it and exports it again, also with the viewer
// switched off. An export command right after the capture's data is stored writes the whole
// capture, into folders it makes as the automatic export does. %3 in the steps and the texts is the test's folder; the sample project comes from the
// command line.
void ScriptCaptureTest::anExportNotDoneFailsTheRun_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("err"); // the standard error's lines, in order
    QTest::addColumn<QString>("exported"); // a file the run writes, with a row for every sample
    QTest::addColumn<bool>("folderMade"); // the run leaves the folder %3/no
    const QString automatic = QStringLiteral("step set_auto_export {set_auto_export true}\n"
                                             "step format {set_auto_export_file_format comma_separated}\n"
                                             "step folder {set_auto_export_output_folder {%3/no/such/folder}}\n"
                                             "step name {set_auto_export_file_name auto}\n");
    // Once the folder was taken, a file takes the place of its first folder not there.
    const QString blocked = QStringLiteral("step block {close [open {%3/no} w]}\n");
    const QString start = QStringLiteral("step start_single_capture {start_single_capture}\n");
    const QString waitDone = QStringLiteral("step get_capture_status {poll get_capture_status Done}\n");
    const QString viewerOn = QStringLiteral("step viewer {set_disable_wave_viewer false}\n");
    const QString viewerOff = QStringLiteral("step viewer {set_disable_wave_viewer true}\n");
    const QStringList notWritten{
        "The automatic export of \"main\" was not written: Cannot make the folder %3/no/such/folder: %3/no is a file, "
        "not a folder.",
        "The capture is kept in %3/demo/CU0.counters.sdf, from where the wave viewer exports it again."};
    const QString exportTo = QStringLiteral("step stored {poll get_stored_captures {1 of 1}}\n"
                                            "set_exportwave_outputfolder {%1}\n"
                                            "set_exportwave_filename race\n"
                                            "set_exportwave_format comma_separated_value\n"
                                            "puts \"export: [export_wave]\"\n");
    QTest::newRow("automatic export into folders not there yet")
        << automatic + viewerOn + start + waitDone << 0 << QStringList{} << "no/such/folder/auto.csv" << true;
    QTest::newRow("automatic export into folders not there yet, viewer off")
        << automatic + viewerOff + start + waitDone << 0 << QStringList{} << "no/such/folder/auto.csv" << true;
    QTest::newRow("automatic export not written, viewer on, capture left going")
        << automatic + blocked + viewerOn + start << 1 << notWritten << QString() << false;
    QTest::newRow("automatic export not written, viewer on, capture waited for")
        << automatic + blocked + viewerOn + start + waitDone << 1 << notWritten << QString() << false;
    QTest::newRow("automatic export not written, viewer off, capture left going")
        << automatic + blocked + viewerOff + start << 1 << notWritten << QString() << false;
    // The export command's box, which nobody sees, goes to the standard error too.
    const QString exported = QStringLiteral("Data exported successfully.");
    QTest::newRow("automatic export not written, viewer off, exported again")
        << automatic + blocked + viewerOff + start + waitDone + exportTo.arg("%3") << 1
        << notWritten + QStringList{exported} << "race.csv" << false;
    QTest::newRow("export command into folders not there yet")
        << start + exportTo.arg("%3/no/such/folder") << 0 << QStringList{exported} << "no/such/folder/race.csv"
        << true;
    const QString notMade = QStringLiteral("Cannot make the folder %3/no/such/folder: %3/no is a file, not a folder.");
    QTest::newRow("export command into a folder that cannot be made")
        << start + blocked + exportTo.arg("%3/no/such/folder") << 1
        << QStringList{"Export Error: Failed to export the database.", notMade, "Failed to export the database.",
                       notMade}
        << QString() << false;
    QTest::newRow("export command right after the capture") << start + exportTo.arg("%3") << 0
                                                            << QStringList{exported} << "race.csv" << false;
}

void ScriptCaptureTest::anExportNotDoneFailsTheRun()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, err);
    QFETCH(QString, exported);
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(folder, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    const QString said = run.lines.join('\n') + "\n--\n" + run.err;
    QCOMPARE(run.status, QProcess::NormalExit);
    QFETCH(int, code);
    QVERIFY2(run.code == code, qPrintable(Said(run)));
    // Every step of the script was taken.
    for (const QString &line : run.lines)
        QVERIFY2(line.section('\t', 1, 1) == "0", qPrintable(said));
    // A capture left going whose trigger is slow to come may add the program's notice of the wait.
    QStringList errLines = run.err.split('\n', Qt::SkipEmptyParts);
    errLines.erase(std::remove_if(errLines.begin(), errLines.end(),
                              [](const QString &line) {
                                  return line.startsWith("The script has ended; the program waits for");
                              }),
               errLines.end());
    // A failed command of the script is followed by where it failed: the command, the procedure
    // and the script's line.
    err.replaceInStrings("%3", folder.path());
    if (errLines.size() > err.size() && errLines.at(err.size()) == QLatin1String("    while executing")) {
        QVERIFY2(errLines.last().startsWith("    (file \"" + folder.filePath("steps.tcl") + "\" line "),
                 qPrintable(Said(run)));
        errLines = errLines.mid(0, err.size());
    }
    QVERIFY2(errLines == err, qPrintable(Said(run)));
    if (!exported.isEmpty()) {
        QFile file(folder.filePath(exported));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(said));
        int rows = 0;
        for (const QByteArray &line : file.readAll().split('\n'))
            rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
        // The sample project's unit "main": one capture of 256 samples.
        QCOMPARE(rows, 256);
    }
    // The automatic export and the export command make the folders they need.
    QFETCH(bool, folderMade);
    QCOMPARE(QFileInfo(folder.filePath("no")).isDir(), folderMade);
}

// "Done" is said once the run's captures are stored: right at "Done" the stored-captures count
// holds them, run after run, with the wave viewer on or off (then the database stands in for the
// automatic export until the export is written).
void ScriptCaptureTest::doneComesWithTheStoredCaptures_data()
{
    QTest::addColumn<QString>("settings");
    QTest::newRow("the viewer on") << QString();
    QTest::newRow("the viewer off") << QStringLiteral("step set_auto_export {set_auto_export true}\n"
                                                      "step folder {set_auto_export_output_folder {%3/exports}}\n"
                                                      "step name {set_auto_export_file_name auto}\n"
                                                      "step viewer {set_disable_wave_viewer true}\n");
}

void ScriptCaptureTest::doneComesWithTheStoredCaptures()
{
    QFETCH(QString, settings);
    const int runs = 4;
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(folder, settings + QStringLiteral("for {set i 0} {$i < %1} {incr i} {\n"
                                                                           "    step start {start_single_capture}\n"
                                                                           "    step done {poll get_capture_status Done}\n"
                                                                           "    step stored {get_stored_captures}\n"
                                                                           "}\n")
                                                                .arg(runs));
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.code == 0, qPrintable(Said(run)));
    const QStringList stored = run.lines.filter(QRegularExpression("^stored\t"));
    QCOMPARE(stored.size(), runs);
    for (const QString &line : stored)
        QVERIFY2(line == "stored\t0\t1 of 1", qPrintable(run.lines.join('\n')));
    QCOMPARE(run.lines.filter(QRegularExpression("^done\t0\tDone$")).size(), runs);
}

// Captures in a row, each waited for, with "add timestamp": every capture leaves an export file of
// its own (a raw export its pair), whatever the second it came in, holding the whole capture; the
// script reads after each that its export was written. With the viewer on or off.
void ScriptCaptureTest::everyCaptureHasItsOwnTimeStampedExport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("viewerOff");
    QTest::newRow("comma separated") << "comma_separated" << false;
    QTest::newRow("comma separated, the viewer off") << "comma_separated" << true;
    QTest::newRow("binary") << "binary" << false;
}

void ScriptCaptureTest::everyCaptureHasItsOwnTimeStampedExport()
{
    QFETCH(QString, format);
    QFETCH(bool, viewerOff);
    const int runs = 6;
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(
        folder, QStringLiteral("step set_auto_export {set_auto_export true}\n"
                               "step format {set_auto_export_file_format %1}\n"
                               "step folder {set_auto_export_output_folder {%3/exports}}\n"
                               "step name {set_auto_export_file_name cap}\n"
                               "step viewer {set_disable_wave_viewer %2}\n"
                               "set_property context design_debugging.capture_unit.capture_control.auto_export\n"
                               "step handling {set_property file_handling add_timestamp}\n"
                               "for {set i 0} {$i < 6} {incr i} {\n"
                               "    step start {start_single_capture}\n"
                               "    step done {poll get_capture_status Done}\n"
                               "    step failure {get_auto_export_failure}\n"
                               "}\n")
                    .arg(format, viewerOff ? "true" : "false", "%3"));
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.code == 0, qPrintable(Said(run)));
    for (const QString &line : run.lines)
        QVERIFY2(line.section('\t', 1, 1) == "0", qPrintable(Said(run)));
    QCOMPARE(run.lines.filter(QRegularExpression("^failure\t0\t$")).size(), runs);
    const bool raw = format == "binary";
    const QDir exports(folder.filePath("exports"));
    const QStringList files = exports.entryList(QDir::Files | QDir::Hidden);
    const QStringList data =
        files.filter(QRegularExpression(QStringLiteral("^cap_\\d{6}_\\d{6}(_\\d+)?\\.%1$").arg(raw ? "raw" : "csv")));
    QVERIFY2(data.size() == runs, qPrintable(files.join(' ')));
    QVERIFY2(files.size() == (raw ? 2 * runs : runs), qPrintable(files.join(' ')));
    // The sample project's unit "main": one capture of 256 samples.
    for (const QString &name : data) {
        QFile file(exports.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (raw) {
            QVERIFY2(files.contains(name.chopped(3) + "hdr"), qPrintable(files.join(' ')));
            QVERIFY(bytes.size() % 256 == 0 && !bytes.isEmpty());
        } else {
            int rows = 0;
            for (const QByteArray &line : bytes.split('\n'))
                rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
            QCOMPARE(rows, 256);
        }
    }
}

// A run of single captures stopped while the core transfers a capture (the first one, or a later
// one): from the stop on the status says the run was stopped, also once its captures are stored;
// right when the run has ended the stored count is what the export then writes, and the script's
// plain end takes the stop as asked.
void ScriptCaptureTest::aStoppedRunStaysStopped_data()
{
    QTest::addColumn<int>("transfers"); // of the core, before the stop
    QTest::newRow("stopped in the first capture") << 1;
    QTest::newRow("stopped in the third capture") << 3;
}

void ScriptCaptureTest::aStoppedRunStaysStopped()
{
    QFETCH(int, transfers);
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(
        folder, QStringLiteral("step n {set_number_of_captures 100}\n"
                               "step samples {get_samples_per_capture}\n"
                               "step start {start_single_capture}\n"
                               "set seen 0\n"
                               "set last {}\n"
                               "for {set i 0} {$i < 30000 && $seen < %1} {incr i} {\n"
                               "    set s [get_capture_status]\n"
                               "    if {$s eq {VELDRIX IP transferring} && $last ne $s} {incr seen}\n"
                               "    set last $s\n"
                               "    if {$seen < %1} {after 1}\n"
                               "}\n"
                               "step stop {stop_capture}\n"
                               "set told {}\n"
                               "for {set i 0} {$i < 30000} {incr i} {\n"
                               "    set s [get_capture_status]\n"
                               "    if {[lindex $told end] ne $s} {lappend told $s}\n"
                               "    if {$s in {{Aborted - Idle} {Aborted - Failed} Done Failed}} break\n"
                               "    after 1\n"
                               "}\n"
                               "step stored {get_stored_captures}\n"
                               "step told {join $told |}\n"
                               "step format {set_exportwave_format comma_separated_value}\n"
                               "step folder {set_exportwave_outputfolder {%3}}\n"
                               "step name {set_exportwave_filename stopped}\n"
                               "step export {export_wave}\n"
                               "step after {get_capture_status}\n"
                               "step storedAfter {get_stored_captures}\n")
                    .arg(transfers));
    QVERIFY2(run.started, qPrintable(run.error));
    // The export command's box, which nobody sees, is the standard error's only line.
    QVERIFY2(run.code == 0 && run.err == "Data exported successfully.\n", qPrintable(Said(run)));
    const QString said = run.lines.join('\n');
    const auto answer = [&](const QString &step) {
        const QStringList line = run.lines.filter(QRegularExpression("^" + step + "\t"));
        const bool answered = line.size() == 1 && line.first().section('\t', 1, 1) == "0";
        return answered ? line.first().section('\t', 2) : QString("?");
    };
    QCOMPARE(answer("stop"), QStringLiteral("Stopped capture."));
    // Stopped from the stop on, to the end: never "Done".
    const QStringList told = answer("told").split('|');
    QVERIFY2(!told.contains("Done") && told.last() == "Aborted - Idle", qPrintable(said));
    QCOMPARE(answer("after"), QStringLiteral("Aborted - Idle"));
    // The captures the run made before the stop, counted as the export writes them.
    const QString stored = answer("stored");
    QVERIFY2(stored.endsWith(" of 100"), qPrintable(said));
    const int captures = stored.section(' ', 0, 0).toInt();
    QVERIFY2(captures >= transfers, qPrintable(said));
    QCOMPARE(answer("storedAfter"), stored);
    QFile file(folder.filePath("stopped.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(said));
    int rows = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    QCOMPARE(rows, captures * answer("samples").toInt());
}

// A stop that comes once the capture has ended (its captures are being downloaded) is answered as
// such and stops nothing: that run ends "Done" with all its captures, and the next run, stopped by
// nobody, ends "Done" too, which the script's plain end takes as a success.
void ScriptCaptureTest::aStopAfterTheCaptureEndedSpoilsNothing()
{
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(
        folder, QStringLiteral("step mode {set_transfer_mode stream}\n"
                               "step samples {set_samples_per_capture 200000}\n"
                               "step n {set_number_of_captures 8}\n"
                               "step start {start_capture}\n"
                               "step transferring {poll get_capture_status {Transferring and Encoding Data}}\n"
                               "step stop {stop_capture}\n"
                               "step done {poll get_capture_status Done}\n"
                               "step stored {get_stored_captures}\n"
                               "step one {set_number_of_captures 1}\n"
                               "step next {start_single_capture}\n"));
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.code == 0 && run.err.isEmpty(), qPrintable(Said(run)));
    QVERIFY2(run.lines.contains("transferring\t0\tTransferring and Encoding Data"), qPrintable(run.lines.join('\n')));
    QVERIFY2(run.lines.contains("stop\t0\tThe capture has ended; its data is being stored."),
             qPrintable(run.lines.join('\n')));
    QVERIFY2(run.lines.contains("stored\t0\t8 of 8"), qPrintable(run.lines.join('\n')));
    QVERIFY2(run.lines.contains("next\t0\tStarted capture."), qPrintable(run.lines.join('\n')));
}

// The capture's database does not fit where it is written (a file size limit stands in for a
// full disk: the system then says "File too large" where a full disk says "No space left on
// device"): the run ends failed, also one the script stopped, and says why in the system's words
// and that nothing of the capture could be kept as it ends (before the script goes on) and once;
// no unreadable database is left and nothing counts as stored.
void ScriptCaptureTest::aDatabaseTheDiskCannotHoldSaysWhy_data()
{
    QTest::addColumn<QString>("ending"); // the steps after the start
    QTest::addColumn<QString>("status");
    QTest::newRow("the run ends by itself") << QString() << "Failed";
    QTest::newRow("the run stopped in its second capture")
        << QStringLiteral("set seen 0\n"
                          "set last {}\n"
                          "for {set i 0} {$i < 30000 && $seen < 2} {incr i} {\n"
                          "    set s [get_capture_status]\n"
                          "    if {$s eq {VELDRIX IP transferring} && $last ne $s} {incr seen}\n"
                          "    set last $s\n"
                          "    if {$seen < 2} {after 1}\n"
                          "}\n"
                          "step stop {stop_capture}\n")
        << "Aborted - Failed";
}

void ScriptCaptureTest::aDatabaseTheDiskCannotHoldSaysWhy()
{
    QFETCH(QString, ending);
    QFETCH(QString, status);
    QTemporaryDir folder;
    // The program's other files (its log, its copy of the Tcl help, the script's record) stay well
    // below the limit; the database of a long capture (megabytes) does not.
    const QStringList limited{"bash", "-c", "trap '' XFSZ; exec prlimit --fsize=262144 -- \"$0\" \"$@\""};
    const ScriptRun run = RunOnTheSample(folder,
                                         QStringLiteral("step mode {set_transfer_mode stream}\n"
                                                        "step samples {set_samples_per_capture 200000}\n"
                                                        "step n {set_number_of_captures 3}\n"
                                                        "step start {start_single_capture}\n") +
                                             ending +
                                             QStringLiteral("step end {poll get_capture_status {%1}}\n"
                                                            "step stored {get_stored_captures}\n"
                                                            "puts stderr {The script goes on.}\n")
                                                 .arg(status),
                                         limited);
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.code == 1, qPrintable(Said(run)));
    const QString database = folder.filePath("demo/CU0.counters.sdf");
    QCOMPARE(run.err, QStringLiteral("The capture of \"main\" ended with the status \"%1\": The database %2 could "
                                     "not be written: %3. Nothing of the capture could be kept.\n"
                                     "The script goes on.\n")
                          .arg(status, database, qt_error_string(EFBIG)));
    QVERIFY2(run.lines.contains("end\t0\t" + status), qPrintable(run.lines.join('\n')));
    QVERIFY2(run.lines.contains("stored\t0\t0 of 3"), qPrintable(run.lines.join('\n')));
    QVERIFY(!QFileInfo::exists(database));
}

void ScriptCaptureTest::aProjectSavedAsAnotherFileReachesItsCaptures_data()
{
    QTest::addColumn<QString>("copy"); // the project saved as, below the case's folder
    QTest::newRow("in another folder") << "elsewhere/copy.vpj";
    QTest::newRow("in the same folder") << "copy.vpj";
    QTest::newRow("in the captures' folder") << "demo/copy.vpj";
}

// Two captures, the project then saved as another file: the program started on that file exports
// both captures.
void ScriptCaptureTest::aProjectSavedAsAnotherFileReachesItsCaptures()
{
    QFETCH(QString, copy);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("elsewhere"));
    const QString saved = folder.filePath(copy);
    const ScriptRun captured = RunOnTheSample(folder, QStringLiteral("step n {set_number_of_captures 2}\n"
                                                                     "step start {start_capture}\n"
                                                                     "step done {poll get_capture_status Done}\n"
                                                                     "step stored {get_stored_captures}\n"
                                                                     "step save {save_project {%1}}\n")
                                                          .arg(saved));
    QVERIFY2(captured.started, qPrintable(captured.error));
    QVERIFY2(captured.code == 0, qPrintable(Said(captured)));
    QVERIFY2(captured.lines.contains("stored\t0\t2 of 2"), qPrintable(captured.lines.join('\n')));
    QVERIFY2(captured.lines.contains(QStringLiteral("save\t0\tSuccessfully saved project file '%1'").arg(saved)),
             qPrintable(captured.lines.join('\n')));

    const QString record = folder.filePath("export.txt");
    const QString script = folder.filePath("export.tcl");
    const QString exported = folder.filePath("exported");
    QString steps = QString::fromLatin1(kSteps) + QStringLiteral("step select {select_debugging_cu main}\n"
                                                                 "step format {set_exportwave_format comma_separated_value}\n"
                                                                 "step folder {set_exportwave_outputfolder {%3}}\n"
                                                                 "step name {set_exportwave_filename both}\n"
                                                                 "step export {export_wave}\n"
                                                                 "close $out\n");
    QVERIFY(WriteScript(script, steps.replace("%2", record).replace("%3", exported)));
    QVERIFY(QDir().mkpath(exported));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.insert("VELDRIX_SIM_PROJECT", folder.filePath("demo.vpj"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    const ScriptRun reopened = RunScript(environment, {"-ui_mode", "shell", "-project", saved, "-source", script},
                                         record);
    QVERIFY2(reopened.started, qPrintable(reopened.error));
    QVERIFY2(reopened.lines.contains("export\t0\tDone."), qPrintable(Said(reopened)));
    QFile csv(exported + "/both.csv");
    QVERIFY(csv.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QByteArray &line : csv.readAll().split('\n'))
        rows += !line.isEmpty() && QChar(line.at(0)).isDigit() ? 1 : 0;
    // The sample project's unit "main" takes 256 samples per capture.
    QCOMPARE(rows, 2 * 256);
}

// The automatic export of a run is not written (a file stands where its folder would be made), then
// that file goes and the next run's export is written: what the script asks of the export's failure
// is the last run's, so the second answer is empty.
void ScriptCaptureTest::theAutoExportFailureIsTheLastRunsOwn()
{
    QTemporaryDir folder;
    const ScriptRun run =
        RunOnTheSample(folder, QStringLiteral("step auto {set_auto_export true}\n"
                                              "step format {set_auto_export_file_format comma_separated}\n"
                                              "step folder {set_auto_export_output_folder {%3/no/such/folder}}\n"
                                              "step name {set_auto_export_file_name auto}\n"
                                              "step block {close [open {%3/no} w]}\n"
                                              "step start {start_single_capture}\n"
                                              "step done {poll get_capture_status Done}\n"
                                              "step first {get_auto_export_failure}\n"
                                              "step unblock {file delete {%3/no}}\n"
                                              "step again {start_single_capture}\n"
                                              "step done {poll get_capture_status Done}\n"
                                              "step second {get_auto_export_failure}\n"));
    QVERIFY2(run.started, qPrintable(run.error));
    const QString first = run.lines.filter(QRegularExpression("^first\t")).value(0);
    QVERIFY2(first.startsWith("first\t0\tCannot make the folder " + folder.filePath("no/such/folder")),
             qPrintable(run.lines.join('\n')));
    QVERIFY2(run.lines.contains("second\t0\t"), qPrintable(run.lines.join('\n')));
    QVERIFY(QFileInfo(folder.filePath("no/such/folder/auto.csv")).isFile());
}

// The database does not fit where it is written (a file size limit of 4 MiB: a database of the
// 599808 samples takes 8 MiB), the automatic export (raw binary, 4 bytes a sample) goes to a folder
// that holds the export's earlier files. With the viewer on, the download ends at the database's
// failure: the export is not kept as the capture but under its partial name, the earlier files stay
// as they were, and what it keeps is said exactly, as the run ends. With the viewer off, the export
// keeps the whole capture: the download goes on to its end and the run is done.
void ScriptCaptureTest::aCaptureCutShortKeepsItsExportAsPartial_data()
{
    QTest::addColumn<bool>("viewerOff");
    QTest::newRow("the viewer on: the export cut short") << false;
    QTest::newRow("the viewer off: the export keeps every sample") << true;
}

void ScriptCaptureTest::aCaptureCutShortKeepsItsExportAsPartial()
{
    QFETCH(bool, viewerOff);
    QTemporaryDir folder;
    const QString out = folder.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(WriteScript(out + "/auto.raw", "earlier"));
    QVERIFY(WriteScript(out + "/auto.hdr", "earlier header"));
    const QStringList limited{"bash", "-c", "trap '' XFSZ; exec prlimit --fsize=4194304 -- \"$0\" \"$@\""};
    const ScriptRun run = RunOnTheSample(
        folder,
        QStringLiteral("step mode {set_transfer_mode stream}\n"
                       "step samples {set_samples_per_capture 200000}\n"
                       "step n {set_number_of_captures 3}\n"
                       "step auto {set_auto_export true}\n"
                       "step format {set_auto_export_file_format binary}\n"
                       "step folder {set_auto_export_output_folder {%3/out}}\n"
                       "step name {set_auto_export_file_name auto}\n"
                       "step viewer {set_disable_wave_viewer %1}\n"
                       "step start {start_single_capture}\n"
                       "step end {poll get_capture_status %2}\n"
                       "step failure {get_auto_export_failure}\n"
                       "puts stderr {The script goes on.}\n")
            .arg(viewerOff ? "true" : "false", viewerOff ? "Done" : "Failed"),
        limited);
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.lines.contains(QStringLiteral("end\t0\t") + (viewerOff ? "Done" : "Failed")),
             qPrintable(run.lines.join('\n') + "\n--\n" + Said(run)));
    const QString partial = out + "/auto_partial.raw";
    if (viewerOff) {
        QVERIFY2(run.code == 0 && run.err == "The script goes on.\n", qPrintable(Said(run)));
        QCOMPARE(QFileInfo(out + "/auto.raw").size(), qint64(599808) * 4);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(run.lines.contains("failure\t0\t"));
        return;
    }
    QVERIFY2(run.code == 1, qPrintable(Said(run)));
    const qint64 kept = QFileInfo(partial).size() / 4;
    QVERIFY2(kept > 0 && kept < 599808, qPrintable(QString::number(kept)));
    const QString what = QStringLiteral("%1 keeps the first %2 of 599808 samples.").arg(partial).arg(kept);
    QCOMPARE(run.lines.filter(QRegularExpression("^failure\t")),
             QStringList{"failure\t0\tThe download was cut short: " + what});
    QCOMPARE(run.err, "The automatic export of \"main\" was not written: The download was cut short: " + what +
                          "\nThe capture of \"main\" ended with the status \"Failed\": The database " +
                          folder.filePath("demo/CU0.counters.sdf") + " could not be written: " +
                          qt_error_string(EFBIG) + ". The automatic export " + what + "\nThe script goes on.\n");
    QCOMPARE(TestFiles::Read(out + "/auto.raw"), QByteArray("earlier"));
    QCOMPARE(TestFiles::Read(out + "/auto.hdr"), QByteArray("earlier header"));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"auto.hdr", "auto.raw", "auto_partial.hdr", "auto_partial.raw"}));
}

void ScriptCaptureTest::aSettingStaysAsSet_data()
{
    QTest::addColumn<QString>("steps");
    // Each a whole record line ("name<TAB>code<TAB>answer", the answer's line ends as they are).
    QTest::addColumn<QStringList>("recorded");
    // The script's exit status: 1 after a run whose automatic export was not written.
    QTest::addColumn<int>("code");
    // The sample's units have their event counters disabled and no storage qualification.
    const QString disabled = QStringLiteral("\nThe event counter of capture unit \"main\" is disabled.");
    QTest::newRow("a counter the unit lacks")
        << QStringLiteral("step enable {set_trigger_counter_enable true}\n"
                          "step value {set_trigger_counter_value 1000}\n"
                          "step qualification {set_qualification_counter_value 77}\n"
                          "step qualification_enable {set_qualification_counter_enable true}\n"
                          "step off {set_trigger_counter_enable false}\n"
                          "step held {list [get_trigger_counter_enable] [get_trigger_counter_value] "
                          "[get_qualification_counter_enable] [get_qualification_counter_value]}\n")
        << QStringList{"enable\t1\tFailed to set trigger counter enable to true." + disabled,
                       "value\t1\tTrigger counter value of 1000 is invalid!" + disabled,
                       "qualification\t1\tQualification counter value of 77 is invalid!" + disabled,
                       "qualification_enable\t1\tFailed to set qualification counter enable to true." + disabled,
                       "off\t0\tTrigger counter enabled : false.", "held\t0\tfalse 1 false 1"} << 0;
    // The samples come down as far as the captures written need; a value that rounds back to what
    // was held changes nothing else.
    QTest::newRow("stream captures as written")
        << QStringLiteral("step mode {set_transfer_mode stream}\n"
                          "step samples {set_samples_per_capture 1048576}\n"
                          "step captures {set_number_of_captures 100000}\n"
                          "step held {list [get_number_of_captures] [get_samples_per_capture]}\n"
                          "step most {set_samples_per_capture 1024; set_number_of_captures 1032444}\n"
                          "step round {set_samples_per_capture 1025}\n"
                          "step kept {list [get_number_of_captures] [get_samples_per_capture]}\n")
        << QStringList{"captures\t0\tSet number of captures to 100000.\n"
                       "Samples per capture Value will be changed to 10496.",
                       "held\t0\t100000 10496", "most\t0\tSet number of captures to 1032444.",
                       "round\t0\tSet samples per capture to 1025.\nSamples per capture Value will be changed to 1024.",
                       "kept\t0\t1032444 1024"} << 0;
    // An empty name would write every export as the hidden file ".csv".
    QTest::newRow("an empty automatic export name")
        << QStringLiteral("step name {set_auto_export_file_name run}\n"
                          "step empty {set_auto_export_file_name {}}\n"
                          "step held {get_auto_export_file_name}\n")
        << QStringList{"empty\t1\tMissing parameters.\nCommand file_name requires one paramater.", "held\t0\trun"} << 0;
    // The sample's automatic export names no file: a run with the export on is stored, and its
    // export is refused with why instead of being written as the hidden file ".csv".
    QTest::newRow("the project's empty automatic export name")
        << QStringLiteral("step folder {set_auto_export_output_folder {%3/out}}\n"
                          "step auto {set_auto_export true}\n"
                          "step start {start_capture}\n"
                          "step done {poll get_capture_status Done}\n"
                          "step failure {get_auto_export_failure}\n"
                          "step files {glob -nocomplain -tails -directory {%3/out} -types {f hidden} *}\n")
        << QStringList{"failure\t0\tCannot create the export in %3/out: its file name is empty.", "files\t0\t"} << 1;
    // The capture configuration edited since the core was made: the refusal says so, and names the
    // core's uuid once.
    QTest::newRow("a configuration edited since the core was made")
        << QStringLiteral("step configuration {select_capture_configuration}\n"
                          "step unit {select_cu main}\n"
                          "step fifo {set_fifo_depth 2048}\n"
                          "step page {select_design_debugging}\n"
                          "step tab {select_debugging_cu main}\n"
                          "step start {start_capture}\n")
        << QStringList{"fifo\t0\tSet fifo depth to 2048.",
                       "start\t1\tFailed to start capture.\nCaptures are off: the FPGA holds the VELDRIX IP of the "
                       "project's archive dated 2026.12.15 - 09:03:03 with IP uuid "
                       "5d0f3a7e-1b2c-4d3e-9f40-a1b2c3d4e5f6, and the project's configuration was edited since that "
                       "VELDRIX IP was generated.\nTo capture, restore the archive in the window (File > Project "
                       "Archive Manager), or generate the VELDRIX IP of the edited configuration and program the "
                       "FPGA with it."} << 0;
}

void ScriptCaptureTest::aSettingStaysAsSet()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, recorded);
    QFETCH(int, code);
    QTemporaryDir folder;
    const ScriptRun run = RunOnTheSample(folder, steps);
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.code == code && run.recorded, qPrintable(Said(run)));
    const QString record = run.lines.join('\n');
    QVERIFY2(record.startsWith("connect_probe\t0\t") && record.contains("is_link_up\t0\ttrue"), qPrintable(record));
    for (QString line : recorded) {
        line.replace("%3", folder.path());
        QVERIFY2(record.contains(line + '\n') || record.endsWith(line), qPrintable(line + "\n--\n" + record));
    }
}

QTEST_GUILESS_MAIN(ScriptCaptureTest)
#include "tst_ScriptCapture.moc"
