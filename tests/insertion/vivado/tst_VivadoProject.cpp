// The Vivado generation project and VIO core against the private-Vivado stand-in.

#include "PrivateVivado.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/generation/IPGenProjectXil.h"
#include "insertion/vivado/generation/IPGenVioXil.h"
#include "support/StepRecorder.h"

#include <QTemporaryDir>
#include <QtTest>

using PrivateVivado::Session;

// Each test starts its own Session, hands that session's shell to a generation step, and compares
// three things: the step's return code, the lines and progress modes a StepRecorder caught, and
// what the session answers when asked directly afterwards.
class TestVivadoProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsSavesAndClosesTheProject_data();
    void createsSavesAndClosesTheProject();
    void unexpectedReplyFailsTheProject();
    void startGui_data();
    void startGui();
    void vio_data();
    void vio();

private:
    // Lives as long as the test object, so files from one data row are still there for the next.
    // Two rows of the project test share the folder "work".
    QTemporaryDir m_dir;
};

// QtTest runs this once before the other tests and skips them if a check in here fails.
void TestVivadoProject::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PrivateVivado::LoadDevices());
    // The layout comes first, so the two ids assigned below hold whatever it sets.
    LayOutStepIds(0, true);
    // The Vivado-only rows exist for these tests so that their reports can be told apart.
    VivadoProjectStepId = 20;
    VivadoInMemoryProjectStepId = 21;
}

void TestVivadoProject::createsSavesAndClosesTheProject_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("created");
    QTest::newRow("part") << "xc7k325tffg900-2" << false << "work"
                          << "Project VELDRIX_PRJ for part xc7k325tffg900-2 successfully created.";
    // Without a part the success message drops its "for part" words.
    QTest::newRow("no part, in memory") << "" << true << "work"
                                        << "Project VELDRIX_PRJ successfully created.";
    // The work folder reaches Tcl as one word: blanks and brackets stay in the path.
    QTest::newRow("folder with blanks and brackets") << "xc7k325tffg900-2" << false << "my work [x] {y}"
                                                     << "Project VELDRIX_PRJ for part xc7k325tffg900-2 successfully created.";
}

void TestVivadoProject::createsSavesAndClosesTheProject()
{
    QFETCH(QString, part);
    QFETCH(bool, inMemory);
    QFETCH(QString, folder);
    QFETCH(QString, created);
    const QString work = m_dir.filePath(folder);
    Session session(work);
    QCOMPARE(session.Start(), 0);
    StepRecorder recorder;
    // No test writes none.ini, so this step runs without settings and starts no GUI.
    IPGenProjectXil step(&session.shell, m_dir.filePath("none.ini"));
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetDevice(part);
    step.SetOutputFolder(work);
    step.SetInMemory(inMemory);
    QCOMPARE(step.CreateProject(), 0u);

    // These are the ids set in initTestCase: 21 for the in-memory project, 20 for the one on disk.
    const uint id = inMemory ? 21 : 20;
    QCOMPARE(recorder.Modes(id), QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
    QVERIFY(recorder.LastStatus(id).startsWith("Done ("));
    QVERIFY(recorder.Texts().contains(created));
    // The project file must exist before FinishProject is called, for the in-memory row too.
    QVERIFY(QFile::exists(work + "/VELDRIX_PRJ/VELDRIX_PRJ.xpr"));
    QCOMPARE(session.Ask("current_project"), QStringLiteral("VELDRIX_PRJ"));
    // For the row without a part the text searched for is Part="", so the file must carry the
    // attribute even when it is empty.
    QCOMPARE(TestFiles::Read(work + "/VELDRIX_PRJ/VELDRIX_PRJ.xpr").contains(("Part=\"" + part + "\"").toUtf8()),
             true);

    QCOMPARE(step.FinishProject(), 0u);
    QCOMPARE(recorder.Texts().last(), QStringLiteral("Project VELDRIX_PRJ successfully closed."));
    // Once the project is closed the reply starts with <code instead of a project name, which
    // shows that nothing is left open.
    QVERIFY(session.Ask("current_project").startsWith("<code"));
}

// A second project while one is open: Vivado's error is the reply, shown under the failure line.
void TestVivadoProject::unexpectedReplyFailsTheProject()
{
    Session session(m_dir.filePath("twice"));
    QCOMPARE(session.Start(), 0);
    // Opened through the session rather than the step, so the step's own create command is the
    // second one and gets refused.
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    StepRecorder recorder;
    IPGenProjectXil step(&session.shell, m_dir.filePath("none.ini"));
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetDevice("xc7k325tffg900-2");
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.CreateProject(), IPGenProjectXil::UnexpectedReply);
    QCOMPARE(recorder.Modes(20), QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
    QVERIFY(recorder.LastStatus(20).startsWith("Error ("));
    const StepRecorder::Line last = recorder.lines.last();
    QCOMPARE(last.text, QStringLiteral("Failed to create Vivado project.\nERROR: [Vivado 12-1505] A project is already open."));
    // Type 2 is the error level; a failed project is also flagged for a message box.
    QCOMPARE(last.type, 2u);
    QVERIFY(last.msgBox);
}

void TestVivadoProject::startGui_data()
{
    QTest::addColumn<QByteArray>("ini");
    // One entry for each GUI start that is expected, holding the seconds waited after it; an empty
    // list means no start.
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("no file") << QByteArray() << QList<int>();
    // The value is matched in any letter case, and without a number the wait is 30 seconds.
    QTest::newRow("true, other case") << QByteArray("StartGui = TRUE\n") << QList<int>({30});
    QTest::newRow("seconds given") << QByteArray("StartGui = true 5\n") << QList<int>({5});
    // A word that is no number gives 0 seconds, not the 30 used when nothing follows.
    QTest::newRow("seconds not a number") << QByteArray("StartGui = true soon\n") << QList<int>({0});
    QTest::newRow("two words") << QByteArray("StartGui true\n") << QList<int>();
    QTest::newRow("false") << QByteArray("StartGui = false\n") << QList<int>();
    QTest::newRow("key not first") << QByteArray("#StartGui = true\n") << QList<int>();
    // Every matching line acts on its own: the GUI is started twice, with waits of 1 and 2
    // seconds, and the carriage return does not spoil the first number.
    QTest::newRow("two lines") << QByteArray("StartGui = true 1\r\nStartGui = true 2\n") << QList<int>({1, 2});
}

void TestVivadoProject::startGui()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, waits);
    // Counts across the data rows, so each row gets its own settings file and work folder,
    // gui1.ini with gui1 and so on.
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("gui%1.ini").arg(++n));
    // The row with no bytes writes nothing, so the step is given the path of a file that does not
    // exist.
    if (!ini.isEmpty())
        QVERIFY(TestFiles::Write(path, ini));
    Session session(m_dir.filePath(QStringLiteral("gui%1").arg(n)));
    QCOMPARE(session.Start(), 0);
    // The transcript has to be on before CreateProject, since the checks below search it for the
    // commands sent.
    QVERIFY(session.shell.StartTranscript(true) == 0);
    StepRecorder recorder;
    IPGenProjectXil step(&session.shell, path);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    QList<int> slept;
    // Replaces the real pause: the seconds are recorded and the call returns at once, so the
    // 30-second row costs no time.
    step.SetSleeper([&slept](int seconds) { slept << seconds; });
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.CreateProject(), 0u);
    QCOMPARE(slept, waits);
    QStringList announced;
    for (int s : waits)
        announced << QStringLiteral("Starting Vivado GUI (and waiting for %1 seconds)...").arg(s);
    QCOMPARE(recorder.Texts().filter("Starting Vivado GUI"), announced);
    const QString transcript = QString::fromUtf8(TestFiles::Read(session.shell.TranscriptPath()));
    // The newlines on both sides count only whole command lines, not other text that mentions
    // start_gui.
    QCOMPARE(transcript.count("\nstart_gui\n"), waits.size());
    // The GUI starts before the project is created.
    if (!waits.isEmpty())
        QVERIFY(transcript.indexOf("start_gui") < transcript.indexOf("create_project"));
}

void TestVivadoProject::vio_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<quint32>("code");
    QTest::newRow("created") << QByteArray() << 0u;
    // Both faults must end in the same code: a reply naming the wrong file, and a property that
    // does not read back as set.
    QTest::newRow("reply names another .xci") << QByteArray("wrongxci vio_err_gen") << IPGenVioXil::VioFailed;
    QTest::newRow("read-back differs") << QByteArray("noreadback *") << IPGenVioXil::VioFailed;
}

void TestVivadoProject::vio()
{
    QFETCH(QByteArray, fault);
    QFETCH(quint32, code);
    Session session(m_dir.filePath(QStringLiteral("vio%1").arg(QTest::currentDataTag())));
    // Set before Start, because a process gets its environment when it is launched.
    session.env.Set("VELDRIX_STANDIN_IP", fault);
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    StepRecorder recorder;
    IPGenVioXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.Generate(), code);
    // This step reports nothing by itself, whether it succeeds or fails; the caller has only the
    // return code to act on.
    QVERIFY(recorder.lines.isEmpty());
    QVERIFY(recorder.progress.isEmpty());
    if (code == 0) {
        QCOMPARE(session.Ask("get_property CONFIG.C_PROBE_OUT4_WIDTH [get_ips vio_err_gen]"), QStringLiteral("16"));
        QCOMPARE(session.Ask("get_property CONFIG.C_NUM_PROBE_IN [get_ips vio_err_gen]"), QStringLiteral("0"));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestVivadoProject)
#include "tst_VivadoProject.moc"
