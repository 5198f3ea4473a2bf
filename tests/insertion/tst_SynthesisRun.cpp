#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/TclFile.h"
#include "insertion/synthesis/IPGenRunSynthesisAltQPro.h"
#include "insertion/synthesis/IPGenRunSynthesisAltQStd.h"
#include "insertion/synthesis/IPGenRunSynthesisAltThread.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

namespace {

const QStringList StandardExport{
    "vdr_top",
    "--incremental_compilation_export=vdr_top.qxp",
    "--incremental_compilation_export_partition_name=Top",
    "--incremental_compilation_export_post_synth=on",
    "--incremental_compilation_export_post_fit=on",
    "--incremental_compilation_export_routing=off",
    "--incremental_compilation_export_flatten=on"};
// Names and values are separate arguments here, unlike the name=value form of the Standard list.
const QStringList ProExport{"vdr_top", "--export_partition", "root_partition", "--snapshot",
                            "synthesized", "--file", "vdr_top.qdb"};

// The tool lines of a successful mapping as the log shows them: the leading word and the colon
// after it removed (the log names the level itself), with its level.
const QList<QPair<QString, uint>> MappingLines{
    {"Created project vdr_top", 0},
    {"Running Quartus Prime Analysis & Synthesis", 0},
    {"Command: quartus_map vdr_top -c vdr_top", 0},
    {"(20028): Parallel compilation is not licensed and has been disabled", 1},
    {"(12021): Found 1 design units, including 1 entities, in source file vdr_top.vhd", 0},
    {"Quartus Prime Analysis & Synthesis was successful", 0}};

} // namespace

// Qt Test calls init and cleanup around each data row, not just around each test function, so
// m_env and m_recorder point to live objects only between those two calls.
class TestSynthesisRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classifyLine_data();
    void classifyLine();
    void synthesisSucceeds_data();
    void synthesisSucceeds();
    void toolOutputIsLoggedInWholeLines_data();
    void toolOutputIsLoggedInWholeLines();
    void errorLinesFailTheStep();
    void toolFailure_data();
    void toolFailure();
    void missingToolFailsAtOnce();
    void cancelInMappingKillsTheTool();

private:
    // Runs the step of the edition; its reports land in m_recorder.
    quint32 Synthesise(bool pro, std::function<void(IPGenRunSynthesisAlt &)> during = {});
    // The tool lines logged with their level (the step's own lines left out).
    QList<QPair<QString, uint>> ToolLines() const;

    // Holds the tool copy, the work folders and the logs; QTemporaryDir deletes them together when
    // the test object goes.
    QTemporaryDir m_dir;
    QString m_bin64;
    // The tool folder the step is given, as a run gives its project's.
    QString m_toolFolder;
    QString m_work;
    QString m_log;
    Environment *m_env = nullptr;
    StepRecorder *m_recorder = nullptr;
};

void TestSynthesisRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A tool folder with a blank and brackets, which both editions must run from.
    m_bin64 = CopyTree(m_dir.filePath(QStringLiteral("a b[1]")));
    QVERIFY(QFile::exists(m_bin64 + QStringLiteral("/quartus_sh")));
    // Laid out once for the whole run; the tests look up the step's status and progress under
    // number 3.
    LayOutStepIds(1, false);
}

void TestSynthesisRun::init()
{
    // Static, so that it counts on across rows: the first row gets work1 and standin1.log, the
    // second work2 and standin2.log. The folders share m_dir, which outlives the rows.
    static int run = 0;
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    QVERIFY(QDir().mkpath(m_work + QStringLiteral("/scripts")));
    QVERIFY(QDir().mkpath(m_work + QStringLiteral("/src")));
    QVERIFY(TestFiles::Write(m_work + QStringLiteral("/src/vdr_top.vhd"), "entity vdr_top is end;\n"));
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(run));
    m_env = new Environment;
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    // Set again for each row because missingToolFailsAtOnce points it at an empty folder.
    m_toolFolder = m_bin64;
    m_recorder = new StepRecorder;
}

void TestSynthesisRun::cleanup()
{
    // The step is local to Synthesise and already destroyed, so nothing can report to the recorder
    // any more.
    delete m_recorder;
    delete m_env;
}

quint32 TestSynthesisRun::Synthesise(bool pro, std::function<void(IPGenRunSynthesisAlt &)> during)
{
    m_env->Set("VELDRIX_STANDIN_EDITION", pro ? "Pro" : "Gold");
    TclFile script;
    // 1 is neither success nor one of the step codes expected by the tests, so a script that
    // cannot be opened shows up as a failed comparison.
    if (script.Open(m_work + QStringLiteral("/scripts/ip_project.tcl")) != 0)
        return 1;
    script.WriteLines({QStringLiteral("project_new vdr_top -overwrite"),
                       QStringLiteral("set_global_assignment -name VHDL_FILE \"%1/src/vdr_top.vhd\"").arg(m_work),
                       QStringLiteral("load_package flow"),
                       QStringLiteral("execute_module -tool map")});
    // Closed before the step runs, since quartus_sh is given the path of this file and reads it as
    // another process.
    script.Close();

    // Declared after script, so it is destroyed first; the step was given the script's address and
    // must not outlive it.
    std::unique_ptr<IPGenRunSynthesisAlt> step;
    if (pro)
        step = std::make_unique<IPGenRunSynthesisAltQPro>(&script);
    else
        step = std::make_unique<IPGenRunSynthesisAltQStd>(&script);
    step->SetToolFolder(m_toolFolder);
    IpInsertBase::ConnectToProgress(step.get(), m_recorder, m_recorder);
    // Called with the recorder connected and no tool started yet, so a test can add connections of
    // its own before the first line arrives.
    if (during)
        during(*step);
    const quint32 rc = step->Run(m_work);
    // Reports still queued for this thread when Run returns are delivered here; without it the
    // caller could check the recorder before they land.
    QCoreApplication::sendPostedEvents();
    return rc;
}

QList<QPair<QString, uint>> TestSynthesisRun::ToolLines() const
{
    QList<QPair<QString, uint>> lines;
    // Log order is kept, which lets callers compare the leading part of the result with
    // MappingLines.
    for (const StepRecorder::Line &line : m_recorder->lines) {
        if (!line.text.startsWith(QLatin1String("Starting Quartus"))
            && !line.text.startsWith(QLatin1String("Synthesis failed")))
            lines.append({line.text, line.type});
    }
    return lines;
}

void TestSynthesisRun::classifyLine_data()
{
    // This text goes in and comes out changed: ClassifyLine returns the level and cuts the leading
    // word from its argument, and "shown" is what remains.
    QTest::addColumn<QString>("line");
    QTest::addColumn<uint>("level");
    QTest::addColumn<QString>("shown");
    QTest::newRow("info") << "Info: x" << 0u << "x";
    QTest::newRow("warning") << "Warning (1): y" << 1u << "(1): y";
    // A trailing carriage return is left in the text; only the front of the line is cut.
    QTest::newRow("error") << "Error: z\r" << 2u << "z\r";
    QTest::newRow("blank before the colon") << "Info : x" << 0u << "x";
    QTest::newRow("word alone") << "Info" << 0u << "";
    // Only the word and the blank after it go: the colon belongs to the text because it does not
    // follow the word directly.
    QTest::newRow("colon inside the text") << "Info x: y" << 0u << "x: y";
    // The word counts only at the very start and in its exact case; otherwise the whole line is
    // kept at level 0, as this row and the next show.
    QTest::newRow("indented") << "  Error: z" << 0u << "  Error: z";
    QTest::newRow("other case") << "error: z" << 0u << "error: z";
    QTest::newRow("plain") << "Quartus" << 0u << "Quartus";
}

void TestSynthesisRun::classifyLine()
{
    QFETCH(QString, line);
    QFETCH(uint, level);
    QFETCH(QString, shown);
    // Has to come before the comparison of the text, because this call is what shortens line.
    QCOMPARE(IPGenRunSynthesisAltThread::ClassifyLine(line), level);
    QCOMPARE(line, shown);
}

void TestSynthesisRun::synthesisSucceeds_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<QStringList>("exportArguments");
    QTest::addColumn<QString>("partition");
    QTest::newRow("Standard") << false << StandardExport << "vdr_top.qxp";
    QTest::newRow("Pro") << true << ProExport << "vdr_top.qdb";
}

// Both editions run from a tool folder with a blank and brackets: quartus_sh maps in the work
// folder's "quartus" subfolder, quartus_cdb exports the edition's partition file there.
void TestSynthesisRun::synthesisSucceeds()
{
    QFETCH(bool, pro);
    QFETCH(QStringList, exportArguments);
    QFETCH(QString, partition);
    QCOMPARE(Synthesise(pro), 0u);

    const QList<Call> calls = ReadLog(m_log);
    const QList<Call> sh = Starts(calls, QStringLiteral("quartus_sh"));
    const QList<Call> cdb = Starts(calls, QStringLiteral("quartus_cdb"));
    QCOMPARE(sh.size(), 1);
    QCOMPARE(sh.first().args, (QStringList{"-t", m_work + "/scripts/ip_project.tcl"}));
    QCOMPARE(sh.first().cwd, m_work + QStringLiteral("/quartus"));
    QCOMPARE(cdb.size(), 1);
    QCOMPARE(cdb.first().args, exportArguments);
    QCOMPARE(cdb.first().cwd, m_work + QStringLiteral("/quartus"));
    QVERIFY(QFileInfo(m_work + QStringLiteral("/quartus/") + partition).isFile());

    // Only the beginning is compared, as the seconds differ from run to run.
    QVERIFY2(m_recorder->LastStatus(3).startsWith(QLatin1String("Done (0:00:")),
             qPrintable(m_recorder->LastStatus(3)));
    QCOMPARE(m_recorder->Modes(3), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
    // The two-argument arg() fills both places in one pass, so a folder name containing a percent
    // sign would not be filled again.
    QCOMPARE(m_recorder->lines.first().text,
             QStringLiteral("Starting Quartus with:\n   command : %1/quartus_sh   arguments : -t %2/scripts/ip_project.tcl ")
                 .arg(m_bin64, m_work));
    // Lines after the mapping are not compared; text, level and order of the first six are.
    QCOMPARE(ToolLines().mid(0, MappingLines.size()), MappingLines);
}

void TestSynthesisRun::toolOutputIsLoggedInWholeLines_data()
{
    QTest::addColumn<QByteArray>("switches");
    QTest::newRow("odd chunks") << QByteArray("chunks");
    QTest::newRow("last line without a line end") << QByteArray("nolf");
}

void TestSynthesisRun::toolOutputIsLoggedInWholeLines()
{
    QFETCH(QByteArray, switches);
    // The expected lines are those of an undisturbed run: how the output is cut into pieces must
    // not change the log.
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", switches);
    QCOMPARE(Synthesise(false), 0u);
    QCOMPARE(ToolLines().mid(0, MappingLines.size()), MappingLines);
}

void TestSynthesisRun::errorLinesFailTheStep()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "error");
    // This code differs from the 0x8003042a of a mapping that exits with 1, so a caller can tell
    // reported errors from a failed tool.
    QCOMPARE(Synthesise(false), 0x80030415u);
    const QString error = QStringLiteral("(12007): Top-level design entity \"vdr_top\" is undefined");
    QVERIFY(ToolLines().contains({error, 2u}));
    const StepRecorder::Line last = m_recorder->lines.last();
    // The error appears twice: as a tool line when it arrives, and again in this closing summary
    // under the heading.
    QCOMPARE(last.text, QStringLiteral("Synthesis failed due to following errors:\n") + error);
    QCOMPARE(last.type, 2u);
    QVERIFY(!last.msgBox);
    QVERIFY(m_recorder->LastStatus(3).startsWith(QLatin1String("Error (")));
    QCOMPARE(m_recorder->Modes(3), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
}

void TestSynthesisRun::toolFailure_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("switches");
    QTest::addColumn<bool>("pro");
    QTest::addColumn<quint32>("code");
    // How often quartus_cdb is started: 0 when the mapping fails, since the export is then
    // skipped, and 1 when the export itself fails.
    QTest::addColumn<int>("exports");
    QTest::newRow("mapping exits 1") << QByteArray("VELDRIX_STANDIN_QUARTUS_SH") << QByteArray("exit1")
                                     << false << 0x8003042au << 0;
    QTest::newRow("export exits 1") << QByteArray("VELDRIX_STANDIN_QUARTUS_CDB") << QByteArray("exit1")
                                    << true << 0x8003042bu << 1;
    // A missing partition file gives the same code as a failed exit, so the exit code alone does
    // not make an export succeed.
    QTest::newRow("export leaves no file, Standard")
        << QByteArray("VELDRIX_STANDIN_QUARTUS_CDB") << QByteArray("nofile") << false << 0x8003042bu << 1;
    QTest::newRow("export leaves no file, Pro")
        << QByteArray("VELDRIX_STANDIN_QUARTUS_CDB") << QByteArray("nofile") << true << 0x8003042bu << 1;
}

void TestSynthesisRun::toolFailure()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, switches);
    QFETCH(bool, pro);
    QFETCH(quint32, code);
    QFETCH(int, exports);
    m_env->Set(variable.constData(), switches);
    QCOMPARE(Synthesise(pro), code);
    QCOMPARE(Starts(ReadLog(m_log), QStringLiteral("quartus_cdb")).size(), exports);
    QVERIFY(m_recorder->LastStatus(3).startsWith(QLatin1String("Error (")));
    QCOMPARE(m_recorder->Modes(3), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
}

void TestSynthesisRun::missingToolFailsAtOnce()
{
    QTemporaryDir empty;
    m_toolFolder = empty.path();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Synthesise(false), 0x8003042au);
    // A quarter of the start timeout separates a start error noticed at once from one found by
    // waiting the timeout out.
    QVERIFY2(clock.elapsed() < IPGenRunSynthesisAlt::StartTimeoutMs / 4,
             qPrintable(QString::number(clock.elapsed())));
}

// A cancel while quartus_sh maps ends the row at once as "Cancelled" with the bar at half; the
// worker kills the tool and starts no export.
void TestSynthesisRun::cancelInMappingKillsTheTool()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "hang");
    {
        // The tool's own line triggers the cancel, so quartus_sh is certain to be running by then.
        // With the step as context, the connection ends with the step.
        const quint32 rc = Synthesise(false, [](IPGenRunSynthesisAlt &step) {
            QObject::connect(&step, &IpInsertBase::Log, &step, [&step](const QString &text) {
                if (text.contains(QLatin1String("Running Quartus Prime Analysis")))
                    step.SetCancelled(true);
            });
        });
        // A cancel is not an error: Run returns 0 and only the status and the stopped bar show it.
        QCOMPARE(rc, 0u);
        QVERIFY2(m_recorder->LastStatus(3).startsWith(QLatin1String("Cancelled (")),
                 qPrintable(m_recorder->LastStatus(3)));
        QCOMPARE(m_recorder->Modes(3),
                 (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
    } // the step is gone: its worker's thread has ended
    const QList<Call> calls = ReadLog(m_log);
    const QList<Call> sh = Starts(calls, QStringLiteral("quartus_sh"));
    QCOMPARE(sh.size(), 1);
    QVERIFY(!ProcessExists(sh.first().pid));
    QCOMPARE(calls.size(), 1); // killed: no end line, and no export
    QCOMPARE(m_recorder->lines.last().text, QStringLiteral("Running Quartus Prime Analysis & Synthesis"));
}

// Supplies a main with a QCoreApplication, so no display is needed. The .moc include must follow
// the class, as Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestSynthesisRun)
#include "tst_SynthesisRun.moc"
