// The Vivado synthesis run against the private-Vivado stand-in, and the filter of its run logs.

#include "PrivateVivado.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/generation/IPGenRunSynthesisXil.h"
#include "insertion/vivado/generation/VivadoLogFilter.h"
#include "support/StepRecorder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using PrivateVivado::Session;

// The log filter and the run-log collection are tested on text fed straight to them, with no
// Vivado started. The run and cancel tests drive the whole step through a Session and read its
// result from the return code, the recorder and the shell transcript.
class TestVivadoSynthesis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logFilter_data();
    void logFilter();
    void followsRunLogsInTheWorkFolder();
    void runLogsOutsideTheWorkFolder_data();
    void runLogsOutsideTheWorkFolder();
    void run_data();
    void run();
    void cancelInTheWait();

private:
    QTemporaryDir m_dir;
};

// The ids laid out here are what the run and cancel tests later read from SynthesisStepId to find
// the step's progress row.
void TestVivadoSynthesis::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PrivateVivado::LoadDevices());
    LayOutStepIds(0, true);
}

void TestVivadoSynthesis::logFilter_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("warnings");
    // A WARNING line of the log is not collected: the warnings result holds only errors whose ids
    // are ignored.
    QTest::newRow("clean") << QByteArray("INFO: done\nWARNING: [Synth 8-3331] x\n") << 0 << "" << "";
    // Ignored errors become warnings and leave the result at 0. Outer blanks go and runs of blanks
    // shrink to one, so "a  b" becomes "a b". The upper-case "ERROR: " prefix is cut off, while
    // the lower-case one on the second line stays.
    QTest::newRow("ignored ids, any case") << QByteArray("  ERROR: [Common 17-354] a  b\nerror: [common 17-356] c\n") << 0
                                           << "" << "[Common 17-354] a b\nerror: [common 17-356] c";
    // A lower-case prefix still makes a real error, and the carriage return is not part of the
    // text.
    QTest::newRow("real error, lower case") << QByteArray("x\nerror: [Synth 8-439] module  'm' not found\r\n") << 1
                                            << "error: [Synth 8-439] module 'm' not found" << "";
    // One log can fill both results: the ignored id goes to the warnings, the other two errors are
    // joined by a newline, and the result is 1.
    QTest::newRow("both") << QByteArray("ERROR: [Common 17-354] a\nERROR: [Synth 8-1] b\nERROR: [Synth 8-2] c\n") << 1
                          << "ERROR: [Synth 8-1] b\nERROR: [Synth 8-2] c" << "[Common 17-354] a";
    // The length is passed because a QByteArray built from the literal alone would end at the NUL.
    // What follows the NUL must not be reported.
    QTest::newRow("text after a NUL byte") << QByteArray("INFO\n\0ERROR: [Synth 8-1] b\n", 25) << 0 << "" << "";
}

void TestVivadoSynthesis::logFilter()
{
    QFETCH(QByteArray, log);
    QFETCH(int, result);
    QFETCH(QString, errors);
    QFETCH(QString, warnings);
    const QString path = m_dir.filePath("filter.log");
    QVERIFY(TestFiles::Write(path, log));
    VivadoLogFilter filter;
    QCOMPARE(filter.Load(path), 0u);
    // Filled beforehand to show that NextErrors replaces the string, also when it finds no error.
    QString foundErrors = "left over";
    QString foundWarnings;
    QCOMPARE(filter.NextErrors(foundErrors, foundWarnings), result);
    QCOMPARE(foundErrors, errors);
    QCOMPARE(foundWarnings, warnings);
    // The same filter is used again: an earlier good load must not hide that this file cannot be
    // opened.
    QCOMPARE(filter.Load(m_dir.filePath("missing.log")), VivadoLogFilter::LogOpenFailed);
}

// Only run logs inside the work folder are followed, each once, whatever the letter case of its
// name; a console line may arrive in pieces.
void TestVivadoSynthesis::followsRunLogsInTheWorkFolder()
{
    // The shell is never started; the test calls VivadoStdOut itself with the console text.
    ShellIntf shell;
    IPGenRunSynthesisXil step(&shell);
    step.SetFolder("/w/run");
    step.VivadoStdOut("Run output will be captured here: /w/run/p.runs/synth_1/runme.log\n");
    step.VivadoStdOut("Run output will be captured here: /elsewhere/runme.log\n");
    // The same path again with blanks around it: it is trimmed before the comparison and so not
    // added twice.
    step.VivadoStdOut("Run output will be captured here:   /w/run/p.runs/synth_1/runme.log  \n");
    // No newline yet, so this piece is held back; the first check still sees one log. The newline
    // that opens the next call completes the line, and the path is then added with its letter case
    // kept.
    step.VivadoStdOut("Run output will be captured here: /w/run/p.runs/impl_1/RUNME.LOG");
    QCOMPARE(step.RunLogs(), QStringList({"/w/run/p.runs/synth_1/runme.log"}));
    step.VivadoStdOut("\nno log here\n");
    QCOMPARE(step.RunLogs(), QStringList({"/w/run/p.runs/synth_1/runme.log", "/w/run/p.runs/impl_1/RUNME.LOG"}));
}

void TestVivadoSynthesis::runLogsOutsideTheWorkFolder_data()
{
    QTest::addColumn<QString>("line");
    // Starts with the work folder, but the two steps up lead to /etc/runme.log.
    QTest::newRow("climbing out") << "Run output will be captured here: /w/run/../../etc/runme.log";
    QTest::newRow("the folder further down another path") << "Run output will be captured here: /tmp/w/run/runme.log";
    // A bare prefix comparison would take this one, since /w/run2 starts with /w/run; the match
    // has to end at a folder boundary.
    QTest::newRow("a sibling that starts the same") << "Run output will be captured here: /w/run2/runme.log";
    QTest::newRow("beside the folder") << "Run output will be captured here: /w/runme.log";
    // The log name is relative and the work folder only follows it, so finding the folder
    // somewhere in the line is not enough.
    QTest::newRow("relative") << "Run output will be captured here: runme.log /w/run";
    QTest::newRow("the folder named after the colon") << "/w/run/x: /var/log/runme.log";
}

// A console line that names the work folder somewhere does not make any log it names one of
// the run's: only a path inside the folder is collected.
void TestVivadoSynthesis::runLogsOutsideTheWorkFolder()
{
    QFETCH(QString, line);
    ShellIntf shell;
    IPGenRunSynthesisXil step(&shell);
    step.SetFolder("/w/run");
    // The newline matters: an unfinished line is held back, and the empty list would then prove
    // nothing.
    step.VivadoStdOut(line + QLatin1Char('\n'));
    QCOMPARE(step.RunLogs(), QStringList());
}

void TestVivadoSynthesis::run_data()
{
    QTest::addColumn<QByteArray>("synth");
    QTest::addColumn<QByteArray>("edif");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("logged");
    QTest::newRow("clean") << QByteArray() << QByteArray() << QByteArray() << 0u << "";
    QTest::newRow("empty write_edif reply") << QByteArray() << QByteArray("empty") << QByteArray() << 0u << "";
    // An ignored id does not fail the run: the code is 0 and the message is logged as a warning
    // without its prefix.
    QTest::newRow("Common 17-354") << QByteArray("error17354") << QByteArray() << QByteArray() << 0u
                                   << "W [Common 17-354] Module vdr_top_wrapper_stub could not be opened.";
    QTest::newRow("another error") << QByteArray("error") << QByteArray() << QByteArray()
                                   << IPGenRunSynthesisXil::SynthesisFailed
                                   << "E ERROR: [Synth 8-439] module 'vdr_missing' not found";
    QTest::newRow("tag left in a source") << QByteArray() << QByteArray() << QByteArray("x <= <RefClkShared>;\n")
                                          << IPGenRunSynthesisXil::SynthesisFailed
                                          << "E ERROR: [Synth 8-2715] syntax error near <RefClkShared> [./src/left.vhd:1]";
    // A run that names no log still succeeds; there is just nothing to filter.
    QTest::newRow("no run log named") << QByteArray("nolog") << QByteArray() << QByteArray() << 0u << "";
    QTest::newRow("crash in the wait") << QByteArray("crash") << QByteArray() << QByteArray()
                                       << IPGenRunSynthesisXil::ShellDisconnected
                                       << "E Vivado ended before synth_1 finished.";
}

void TestVivadoSynthesis::run()
{
    QFETCH(QByteArray, synth);
    QFETCH(QByteArray, edif);
    QFETCH(QByteArray, source);
    QFETCH(quint32, code);
    QFETCH(QString, logged);
    // The folder name contains a blank, as in "run clean", so paths sent to Tcl must be quoted to
    // stay one word.
    Session session(m_dir.filePath(QStringLiteral("run %1").arg(QTest::currentDataTag())));
    session.env.Set("VELDRIX_STANDIN_SYNTH", synth);
    session.env.Set("VELDRIX_STANDIN_EDIF", edif);
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    if (!source.isEmpty())
        QVERIFY(TestFiles::Write(session.Work() + "/src/left.vhd", source));
    QVERIFY(session.shell.StartTranscript(true) == 0);
    StepRecorder recorder;
    IPGenRunSynthesisXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    QCOMPARE(step.Run(session.Work()), code);

    const uint id = uint(SynthesisStepId.load());
    // Flattens the recorded lines to a level letter and the text, so one comparison covers level,
    // wording, order and count.
    QStringList logs;
    for (const StepRecorder::Line &l : recorder.lines)
        logs << QStringLiteral("%1 %2").arg(l.type == 2 ? "E" : l.type == 1 ? "W" : "I", l.text);
    QCOMPARE(logs, logged.isEmpty() ? QStringList() : QStringList({logged}));
    QVERIFY(!step.IsRunning());
    const QString transcript = QString::fromUtf8(TestFiles::Read(session.shell.TranscriptPath()));
    if (code == 0) {
        QCOMPARE(recorder.Modes(id), QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
        QVERIFY(recorder.LastStatus(id).startsWith("Done ("));
        QVERIFY(TestFiles::Read(session.Work() + "/vdr_top.edf").startsWith("(edif vdr_top"));
        // The command names the netlist without its extension, while the file read above is
        // vdr_top.edf.
        QVERIFY(transcript.contains(QStringLiteral("\nwrite_edif %1\n").arg(TclQuote(session.Work() + "/vdr_top"))));
        QCOMPARE(step.RunLogs().size(), synth == "nolog" ? 0 : 1);
    } else {
        // After a failure the row ends as stopped and open_run is never sent, so no netlist is
        // taken from a failed run.
        QCOMPARE(recorder.Modes(id), QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
        QVERIFY(recorder.LastStatus(id).startsWith("Error ("));
        QVERIFY(!transcript.contains("open_run"));
    }
}

// A cancel while Vivado runs: the wait ends, the row shows Cancelled, nothing more is sent.
void TestVivadoSynthesis::cancelInTheWait()
{
    Session session(m_dir.filePath("cancel"));
    session.env.Set("VELDRIX_STANDIN_SYNTH", "nofinished");
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    QVERIFY(session.shell.StartTranscript(true) == 0);
    StepRecorder recorder;
    IPGenRunSynthesisXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    bool wasRunning = false;
    // Run does not return until the wait is over, so the cancel has to come from inside it,
    // triggered by the console text. IsRunning is sampled there too, as it is false again
    // afterwards.
    connect(&session.shell, &ShellIntf::VivadoStdOut, &step, [&](const QString &text) {
        if (text.contains("Waiting for synth_1")) {
            wasRunning = step.IsRunning();
            step.SetCancelled(true);
        }
    });
    // A cancelled run returns 0 like a good one; only the stopped mode and the "Cancelled ("
    // status below tell them apart.
    QCOMPARE(step.Run(session.Work()), 0u);
    QVERIFY(wasRunning);
    QVERIFY(!step.IsRunning());
    const uint id = uint(SynthesisStepId.load());
    QCOMPARE(recorder.Modes(id), QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
    QVERIFY(recorder.LastStatus(id).startsWith("Cancelled ("));
    QVERIFY(!QString::fromUtf8(TestFiles::Read(session.shell.TranscriptPath())).contains("open_run"));
}

QTEST_GUILESS_MAIN(TestVivadoSynthesis)
#include "tst_VivadoSynthesis.moc"
