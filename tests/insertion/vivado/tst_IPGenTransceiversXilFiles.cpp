#include "insertion/vivado/GtTestLink.h"

#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"
#include "support/StepRecorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace GtTestLink;

namespace {

// The first of the two texts FindFileContaining wants in a name; the file names laid out below
// carry it as well.
const QString Wizard = QStringLiteral("gtwizard_ultrascale");
// The module line is not the first line, and its name is followed by a parameter list, so reading
// it means skipping the comment and cutting the name out of the line.
const QByteArray ControllerText = "// reset controller\nmodule gtwizard_ultrascale_v1_7_gtwiz_reset #(\n"
                                  "  parameter P_FREERUN_FREQUENCY = 100\n) ();\nendmodule\n";

// Makes the folders above the file before writing it; mkpath also succeeds on folders that already
// exist, so files can share one. The default body serves where only the file's name counts. A
// failure of either part comes back as false, for the caller's QVERIFY.
bool Touch(const QString &path, const QByteArray &bytes = QByteArray("module x;\nendmodule\n"))
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteFile(path, bytes);
}

} // namespace

// What the Vivado transceiver step does with the files the wizard generated: the reset controller
// and its synchronisers found (also when they come late), added to the project, the controller's
// module written into the core's transceiver wrapper, and the 7-series start-up state machines
// with their reference-clock-lost signal tied off.
class TestIPGenTransceiversXilFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before every test function and before every data row, so no row sees the
    // files or messages of another.
    void init();

    void searches();
    void collectFindsLateFiles();
    void collectFailures();
    void moduleName_data();
    void moduleName();
    void wrapper();
    void wrapperFailures();
    void startupFsmGolden();
    void startupFsmMissing();
    void sevenSeriesInStandIn();
    void lateAndMissingFilesInStandIn();

private:
    // A step for an UltraScale+ link working in a fresh folder, with a pause that counts.
    void MakeStep(const QString &type = QStringLiteral("GTY"));

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_work;
    CfgDB m_project;
    // Holds the address of m_project, which is declared earlier and so is destroyed after the
    // step.
    std::unique_ptr<IPGenTransceiversXil> m_step;
    // Called with the number of the pause just counted, starting at 1; null means that a pause is
    // only counted.
    std::function<void(int)> m_onPause;
    int m_pauses = 0;
    StepRecorder m_recorder;
};

void TestIPGenTransceiversXilFiles::initTestCase()
{
    // A failure here makes QtTest run none of the test functions, which would have no device data
    // to configure a link from.
    QVERIFY(PrivateVivado::LoadDevices());
}

void TestIPGenTransceiversXilFiles::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, and with it the folder of the test
    // before.
    m_dir.reset(new QTemporaryDir);
    m_work = m_dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(m_work + QStringLiteral("/src")));
    // The hook of collectFindsLateFiles captures that function's locals by reference, so it must
    // not live on into another test.
    m_onPause = nullptr;
    m_pauses = 0;
    m_recorder.lines.clear();
    qunsetenv("VELDRIX_STANDIN_VIVADO_GT");
    MakeStep();
}

// Only "GTX" selects the 7-series link; any other text gives the UltraScale+ one. A test that
// needs GTX calls this again, which replaces the step made by init and configures the same project
// anew.
void TestIPGenTransceiversXilFiles::MakeStep(const QString &type)
{
    Link link = type == QLatin1String("GTX") ? Kintex7Gtx() : KintexUltraScalePlusQpll1();
    Configure(m_project, link);
    // No shell is given: the tests on m_step stay with calls that work on files, and those that
    // run Generate build a step of their own on a ShellIntf.
    m_step.reset(new IPGenTransceiversXil(nullptr));
    m_step->SetConfiguration(&m_project, nullptr);
    m_step->SetWorkFolder(m_work);
    // The count goes up before the hook runs, so a hook waiting for 20 acts during the 20th pause
    // and the search after it sees the new file.
    m_step->SetPause([this] {
        ++m_pauses;
        if (m_onPause)
            m_onPause(m_pauses);
    });
    IpInsertBase::ConnectToProgress(m_step.get(), &m_recorder, &m_recorder);
}

void TestIPGenTransceiversXilFiles::searches()
{
    // An entry's name is tested before the entry is entered, so a matching folder is found
    // itself; the search is depth-first, in name order.
    QVERIFY(Touch(m_work + QStringLiteral("/b/gtwizard_ultrascale_reset_dir/gtwizard_ultrascale_v1_7_gtwiz_reset.v")));
    QCOMPARE(IPGenTransceiversXil::FindFileContaining(Wizard, "_reset", QDir(m_work)),
             m_work + QStringLiteral("/b/gtwizard_ultrascale_reset_dir"));
    // Folder a comes before b, so the file two levels down in a/b now wins over the matching
    // folder in b.
    QVERIFY(Touch(m_work + QStringLiteral("/a/b/gtwizard_ultrascale_v1_7_gtwiz_reset.v")));
    QCOMPARE(IPGenTransceiversXil::FindFileContaining(Wizard, "_reset", QDir(m_work)),
             m_work + QStringLiteral("/a/b/gtwizard_ultrascale_v1_7_gtwiz_reset.v"));
    // Both texts are wanted, case-sensitive.
    QVERIFY(IPGenTransceiversXil::FindFileContaining(Wizard, "_RESET", QDir(m_work)).isEmpty());
    // There is a folder b at the top and another in a. Since a is searched to its end before the
    // top-level b is tested, a/b is the answer.
    QCOMPARE(IPGenTransceiversXil::FindFileNamed("b", QDir(m_work)), m_work + QStringLiteral("/a/b"));
    // Here the whole name must match; the end of a file name is not enough.
    QVERIFY(IPGenTransceiversXil::FindFileNamed("gtwiz_reset.v", QDir(m_work)).isEmpty());
    // A folder that does not exist gives an empty result, the same as one without a match.
    QVERIFY(IPGenTransceiversXil::FindFileNamed("x", QDir(m_work + QStringLiteral("/missing"))).isEmpty());
}

void TestIPGenTransceiversXilFiles::collectFindsLateFiles()
{
    // The controller appears on the 20th pause (5 s at 250 ms), the bit synchroniser on the 30th.
    const QString folder = m_work + QStringLiteral("/VELDRIX_PRJ/ip/example_design/");
    const QString reset = folder + QStringLiteral("gtwizard_ultrascale_v1_7_gtwiz_reset.v");
    // A synchroniser outside the controller's folder is not taken.
    QVERIFY(Touch(m_work + QStringLiteral("/other/gtwizard_ultrascale_v1_7_bit_sync.v")));
    // QVERIFY returns from the lambda only. A failed Touch is still recorded as a failure, but the
    // collecting goes on until its searches run out.
    m_onPause = [&](int pause) {
        if (pause == 20) {
            QVERIFY(Touch(reset, ControllerText));
            QVERIFY(Touch(folder + QStringLiteral("sub/gtwizard_ultrascale_v1_7_reset_sync.v")));
            QVERIFY(Touch(folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_inv_sync.v")));
        }
        // Ten pauses after the controller, well within the searches allowed for a synchroniser,
        // which are counted apart from those for the controller.
        if (pause == 30)
            QVERIFY(Touch(folder + QStringLiteral("gtwizard_ultrascale_v1_7_bit_sync.v")));
    };
    QCOMPARE(m_step->CollectResetFiles(), 0u);
    QCOMPARE(m_step->ResetFile(), reset);
    // The list follows the order in which the step asks for the synchronisers, not the order of
    // names or folders. The first one lies in sub, so the search goes below the controller's
    // folder.
    QCOMPARE(m_step->ExtraFiles(), (QStringList{folder + QStringLiteral("sub/gtwizard_ultrascale_v1_7_reset_sync.v"),
                                                folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_inv_sync.v"),
                                                folder + QStringLiteral("gtwizard_ultrascale_v1_7_bit_sync.v")}));
    // 20 pauses until the controller is there and 10 more until the bit synchroniser is. Had the
    // copy in other been taken, the count would have stayed below 30.
    QCOMPARE(m_pauses, 30);
    QVERIFY(m_recorder.lines.isEmpty());
}

void TestIPGenTransceiversXilFiles::collectFailures()
{
    // No controller: 240 searches, 239 pauses between them.
    QCOMPARE(m_step->CollectResetFiles(), IPGenTransceiversXil::ResetFileNotFound);
    // The step does not pause after its last search, hence one pause less than searches.
    QCOMPARE(m_pauses, IPGenTransceiversXil::ResetFileSearches - 1);
    QVERIFY(m_step->ResetFile().isEmpty());
    QCOMPARE(m_recorder.Texts(), QStringList{"Transceiver reset file not found.\nMessage id : 0x80030444"});
    QCOMPARE(m_recorder.lines.first().type, 2u);
    // The failure is reported as a message only, with no box for the user to close.
    QVERIFY(!m_recorder.lines.first().msgBox);

    // No bit synchroniser: 80 searches for it, the two others kept.
    const QString folder = m_work + QStringLiteral("/ip/");
    QVERIFY(Touch(folder + QStringLiteral("gtwizard_ultrascale_v1_7_gtwiz_reset.v"), ControllerText));
    QVERIFY(Touch(folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_sync.v")));
    QVERIFY(Touch(folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_inv_sync.v")));
    // The same step is used again, so the 239 pauses and the message of the first run have to go
    // before the second is measured.
    m_pauses = 0;
    m_recorder.lines.clear();
    QCOMPARE(m_step->CollectResetFiles(), IPGenTransceiversXil::ResetFileNotFound);
    // This adds up to 80, one more than the 79 gaps between 80 searches. The run without a
    // controller has no such extra pause, so it is spent only once the controller has been found.
    QCOMPARE(m_pauses, 1 + IPGenTransceiversXil::SyncFileSearches - 1);
    // A failure does not empty the list: whatever was found before the missing file stays in it.
    QCOMPARE(m_step->ExtraFiles(), (QStringList{folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_sync.v"),
                                                folder + QStringLiteral("gtwizard_ultrascale_v1_7_reset_inv_sync.v")}));
    QCOMPARE(m_recorder.Texts(), QStringList{"Transceiver reset file not found.\nMessage id : 0x80030444"});
}

void TestIPGenTransceiversXilFiles::moduleName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("name");

    // The comment line ahead of the module line is passed over, and the name ends before the
    // parameter list.
    QTest::newRow("module line") << ControllerText << 0u << "gtwizard_ultrascale_v1_7_gtwiz_reset";
    // The first line has the name but no "module", so the second one counts. The name is taken up
    // to "_reset", which drops the "_tx", and the v1_8 line after it is not reached.
    QTest::newRow("first counting line") << QByteArray("// gtwizard_ultrascale_v1_7_gtwiz_reset\n"
                                                       "module gtwizard_ultrascale_v1_7_gtwiz_reset_tx (a);\n"
                                                       "module gtwizard_ultrascale_v1_8_gtwiz_reset (b);\n")
                                         << 0u << "gtwizard_ultrascale_v1_7_gtwiz_reset";
    // "module" is found inside "endmodule" too, and "_reset" is looked for only from the wizard's
    // name on: the x_reset ahead of it does not end the name early.
    QTest::newRow("module before the wizard's name")
        << QByteArray("endmodule // x_reset gtwizard_ultrascale_top_reset\n") << 0u << "gtwizard_ultrascale_top_reset";
    // A controller without its module line would leave the wrapper naming nothing.
    QTest::newRow("no module line") << QByteArray("// gtwizard_ultrascale_v1_7_gtwiz_reset\n")
                                    << IPGenTransceiversXil::ResetFileNotFound << "";
    QTest::newRow("empty file") << QByteArray() << IPGenTransceiversXil::ResetFileNotFound << "";
}

void TestIPGenTransceiversXilFiles::moduleName()
{
    QFETCH(QByteArray, text);
    const QString path = m_work + QStringLiteral("/reset.v");
    QVERIFY(WriteFile(path, text));
    // A value from before must not survive: the rows without a module line expect the name to be
    // emptied, not left alone.
    QString name = QStringLiteral("stale");
    QTEST(m_step->ReadResetModuleName(path, name), "code");
    QTEST(name, "name");
    // A file that cannot be read gives the same code as one without a module line, and clears the
    // name the row has just read.
    QCOMPARE(m_step->ReadResetModuleName(m_work + QStringLiteral("/missing.v"), name),
             IPGenTransceiversXil::ResetFileNotFound);
    QVERIFY(name.isEmpty());
}

void TestIPGenTransceiversXilFiles::wrapper()
{
    QVERIFY(Touch(m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_gtwiz_reset.v"), ControllerText));
    QVERIFY(Touch(m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_reset_sync.v")));
    QVERIFY(Touch(m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_reset_inv_sync.v")));
    QVERIFY(Touch(m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_bit_sync.v")));
    // This has to come before WriteGtWrapper, which reads the module name from the controller
    // found here; without all three synchronisers it would fail.
    QCOMPARE(m_step->CollectResetFiles(), 0u);
    const QString wrapper = m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd");
    // Bytes as they are (CR LF kept), every tag replaced.
    QVERIFY(WriteFile(wrapper, "u0 : entity work.<gt_reset>\r\n-- <gt_reset> twice\r\n<gt_reset"));
    QCOMPARE(m_step->WriteGtWrapper(), 0u);
    QCOMPARE(ReadFile(wrapper), QByteArray("u0 : entity work.gtwizard_ultrascale_v1_7_gtwiz_reset\r\n"
                                           "-- gtwizard_ultrascale_v1_7_gtwiz_reset twice\r\n<gt_reset"));
    // Without a tag the wrapper is written back unchanged.
    QCOMPARE(m_step->WriteGtWrapper(), 0u);
    // The first call left no whole tag behind, so a second one succeeds and changes nothing.
    QCOMPARE(ReadFile(wrapper), QByteArray("u0 : entity work.gtwizard_ultrascale_v1_7_gtwiz_reset\r\n"
                                           "-- gtwizard_ultrascale_v1_7_gtwiz_reset twice\r\n<gt_reset"));
    QVERIFY(m_recorder.lines.isEmpty());
}

void TestIPGenTransceiversXilFiles::wrapperFailures()
{
    const QString controller = m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_gtwiz_reset.v");
    // Collecting goes by file names alone, so this controller is found; only reading its module
    // name fails, later in WriteGtWrapper.
    QVERIFY(Touch(controller, "// nothing declared here: gtwizard_ultrascale_v1_7_gtwiz_reset\n"));
    for (const char *suffix : {"reset_sync", "reset_inv_sync", "bit_sync"})
        QVERIFY(Touch(m_work + QStringLiteral("/ip/gtwizard_ultrascale_v1_7_%1.v").arg(QLatin1String(suffix))));
    QCOMPARE(m_step->CollectResetFiles(), 0u);
    const QString wrapper = m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd");
    QVERIFY(WriteFile(wrapper, "u0 : entity work.<gt_reset>\n"));
    // No module line: the wrapper keeps its tag, the step fails.
    QCOMPARE(m_step->WriteGtWrapper(), IPGenTransceiversXil::ResetFileNotFound);
    // The name is read before the wrapper is written, so a failure leaves the file ready for
    // another try.
    QCOMPARE(ReadFile(wrapper), QByteArray("u0 : entity work.<gt_reset>\n"));
    QCOMPARE(m_recorder.Texts(), QStringList{"Transceiver reset file not found.\nMessage id : 0x80030444"});

    // No wrapper.
    QVERIFY(WriteFile(controller, ControllerText));
    QVERIFY(QFile::remove(wrapper));
    m_recorder.lines.clear();
    QCOMPARE(m_step->WriteGtWrapper(), IPGenTransceiversXil::ResetFileNotFound);
    QCOMPARE(m_recorder.Texts(), QStringList{"Transceiver reset file not found.\nMessage id : 0x80030444"});
}

void TestIPGenTransceiversXilFiles::startupFsmGolden()
{
    MakeStep(QStringLiteral("GTX"));
    const QByteArray fsm = ReadFile(Fixtures() + QStringLiteral("/startup_fsm.vhd"));
    // The two machines lie in different folders below the work folder, so each has to be found by
    // its name and not by a fixed path.
    QVERIFY(Touch(m_work + QStringLiteral("/ip/a/vdr_gtx_rx_startup_fsm.vhd"), fsm));
    QVERIFY(Touch(m_work + QStringLiteral("/ip/b/vdr_gtx_tx_startup_fsm.vhd"), fsm));
    // Another type's machine is left alone.
    QVERIFY(Touch(m_work + QStringLiteral("/ip/vdr_gth_rx_startup_fsm.vhd"), fsm));
    QCOMPARE(m_step->PatchStartupFsm(), 0u);
    const QByteArray golden = ReadFile(Fixtures() + QStringLiteral("/startup_fsm_patched.vhd"));
    QCOMPARE(ReadFile(m_work + QStringLiteral("/ip/a/vdr_gtx_rx_startup_fsm.vhd")), golden);
    QCOMPARE(ReadFile(m_work + QStringLiteral("/ip/b/vdr_gtx_tx_startup_fsm.vhd")), golden);
    QCOMPARE(ReadFile(m_work + QStringLiteral("/ip/vdr_gth_rx_startup_fsm.vhd")), fsm);
    // Patching in place must leave no copy beside the file.
    QVERIFY(!QFile::exists(m_work + QStringLiteral("/ip/a/vdr_gtx_rx_startup_fsm.vhd.orig")));
}

void TestIPGenTransceiversXilFiles::startupFsmMissing()
{
    MakeStep(QStringLiteral("GTX"));
    // Only the receive machine exists. Its single line shows the whole patch: the old assignment
    // is commented out with its indentation kept, and one to '0' follows it.
    QVERIFY(Touch(m_work + QStringLiteral("/ip/vdr_gtx_rx_startup_fsm.vhd"), "   refclk_lost <= x;\n"));
    QCOMPARE(m_step->PatchStartupFsm(), IPGenTransceiversXil::StartupFileFailed);
    // The receive machine was patched before the transmit one was missed.
    QCOMPARE(ReadFile(m_work + QStringLiteral("/ip/vdr_gtx_rx_startup_fsm.vhd")),
             QByteArray("--    refclk_lost <= x;\n   refclk_lost <= '0';\n"));
}

// The 7-series step in the stand-in: the wizard's start-up machines are patched, nothing is added.
void TestIPGenTransceiversXilFiles::sevenSeriesInStandIn()
{
    MakeStep(QStringLiteral("GTX"));
    const QString ipRoot = m_work + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip");
    ShellIntf shell;
    QCOMPARE(StartStandIn(shell, ipRoot), 0);
        IPGenTransceiversXil step(&shell);
    step.SetConfiguration(&m_project, nullptr);
    step.SetWorkFolder(m_work);
    QCOMPARE(step.Generate(), 0u);
    for (const char *dir : {"rx", "tx"}) {
        const QString fsm = ipRoot + QStringLiteral("/vdr_gtx/example_design/vdr_gtx_%1_startup_fsm.vhd").arg(QLatin1String(dir));
        const QString text = QString::fromUtf8(ReadFile(fsm));
        QVERIFY2(text.contains(QLatin1String("\n--    refclk_lost <= not qplllock_i;\n   refclk_lost <= '0';\n")), qPrintable(text));
        // The line break and the bare indentation in the text searched for make sure the
        // assignment is live and not commented out.
        QVERIFY(text.contains(QLatin1String("\n      refclk_lost_d <= '0';\n")));
    }
    shell.Close();
}

// The stand-in's switches: the reset controller written late is found; files never written fail
// the step.
void TestIPGenTransceiversXilFiles::lateAndMissingFilesInStandIn()
{
    // Generate ends by writing the module name into this wrapper, so it has to exist with its tag
    // before the first mode runs.
    QVERIFY(WriteFile(m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd"), "u0 : entity work.<gt_reset>\n"));
    m_project.CoreInsertion()->LinkSettings()->Upstream()->SetTransceiverSites({QStringLiteral("X0Y4")});
    const QString ipRoot = m_work + QStringLiteral("/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip");
    for (const char *mode : {"late", "missing", "nobitsync", "nomodule"}) {
        ShellIntf shell;
        QCOMPARE(StartStandIn(shell, ipRoot), 0);
                QCOMPARE(SetSwitch(shell, mode), 0);
        // The modes share one work folder. Files left by the mode before would be found at once,
        // and neither waiting nor failing would be tested.
        QDir(ipRoot).removeRecursively();
        IPGenTransceiversXil step(&shell);
        step.SetConfiguration(&m_project, nullptr);
        step.SetWorkFolder(m_work);
        int pauses = 0;
        QString released;
        step.SetPause([&] {
            // The release is sent from inside the step's own pause, so the files appear while the
            // step is still searching.
            if (++pauses == 20 && qstrcmp(mode, "late") == 0)
                shell.SendCommand(QStringLiteral("standin_gt_release"), &released, nullptr, false);
        });
        const quint32 code = step.Generate();
        if (qstrcmp(mode, "late") == 0) {
            QCOMPARE(code, 0u);
            // Four files match the controller and the three synchronisers that ExtraFiles lists.
            QCOMPARE(released, QStringLiteral("released 4"));
            QCOMPARE(step.ExtraFiles().size(), 3);
            QCOMPARE(ReadFile(m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd")),
                     QByteArray("u0 : entity work.gtwizard_ultrascale_v1_7_gtwiz_reset\n"));
            // Puts the tag back, so that the modes that follow can show that a failed step leaves
            // the wrapper alone.
            QVERIFY(WriteFile(m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd"), "u0 : entity work.<gt_reset>\n"));
        } else {
            // The modes run in a plain loop and not as data rows, so the mode is passed as the
            // message to tell which one failed.
            QVERIFY2(code == IPGenTransceiversXil::ResetFileNotFound, mode);
            QCOMPARE(ReadFile(m_work + QStringLiteral("/src/vdr_gt_wrapper.vhd")), QByteArray("u0 : entity work.<gt_reset>\n"));
        }
        shell.Close();
    }
}

QTEST_MAIN(TestIPGenTransceiversXilFiles)
#include "tst_IPGenTransceiversXilFiles.moc"
