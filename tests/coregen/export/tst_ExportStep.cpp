// The export step of the RTL flow on a work folder generated from the real template archive: the
// files of Quartus Pro and Standard in their order, the IP-cache entry as source, cancellation,
// missing sources and files left in the output folder, and the Vivado netlist copy.

#include "GeneratedWork.h"
#include "coregen/export/IPExportAltQPro.h"
#include "coregen/export/IPExportAltQStd.h"
#include "coregen/export/IPExportXil.h"
#include "foundation/messages/ReturnMessages.h"
#include "support/StepRecorder.h"
#include "support/SystemCallFaults.h"

#include <QtTest>

#include <cerrno>

namespace {

// One export on a copy of a generated work folder, reported to a recorder.
struct ExportRun
{
    QTemporaryDir dir;
    CfgDB project;
    StepRecorder recorder;
    std::unique_ptr<IPExport> step;

    ExportRun(const QString &projectCase, const QString &family, const QString &generated)
    {
        ExportProjects::MakeCase(project, projectCase);
        project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
        project.CoreInsertion()->RunInsertion()->SetOutputFolder(Out());
        QDir().mkpath(Out());
        if (!generated.isEmpty())
            GeneratedWork::LinkTree(generated, Work());
        QString version;
        QuartusVersion(version, false);
        if (IsQuartusPro(version))
            step = std::make_unique<IPExportAltQPro>();
        else
            step = std::make_unique<IPExportAltQStd>();
        Bind();
    }
    void Bind()
    {
        IpInsertBase::ConnectToProgress(step.get(), &recorder, &recorder);
        step->SetConfiguration(&project);
        step->SetOutputFolder(Work());
    }
    QString Work() const { return dir.filePath("work"); }
    QString Out() const { return dir.filePath("out"); }
    QStringList OutFiles() const { return QDir(Out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    uint Row() const { return uint(ExportFilesStepId.load()); }
};

struct Edition
{
    QByteArray version;
    QByteArray edition;
    QString family;
    QString projectCase;
};

QString Hex(quint32 code)
{
    return QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

} // namespace

Q_DECLARE_METATYPE(Edition)

class TestExportStep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesInOrder_data();
    void filesInOrder();
    void cachedPartition_data();
    void cachedPartition();
    void cancelledBeforeStart();
    void cancelledDuringTheStep();
    void missingPinout();
    void filesLeftInOutput_data();
    void filesLeftInOutput();
    void aFullDiskIsTheStepsFailureWithItsReason_data();
    void aFullDiskIsTheStepsFailureWithItsReason();
    void topEntityOfStandard();
    void vivadoNetlist();
    void vivadoNetlistMissing();

private:
    // The generated work folder of an edition and project case (made once per test run).
    QString Generated(const Edition &edition);

    std::unique_ptr<QuartusStandIns::Environment> m_env;
    QTemporaryDir m_generated;
    QMap<QString, QString> m_folders;
};

void TestExportStep::initTestCase()
{
    LayOutStepIds(1, false);
    m_env = std::make_unique<QuartusStandIns::Environment>();
}

QString TestExportStep::Generated(const Edition &edition)
{
    [&] { QVERIFY(GeneratedWork::SetQuartus(*m_env, edition.version, edition.edition)); }();
    const QString key = QStringLiteral("%1_%2_%3_%4").arg(QString::fromLatin1(edition.version), QString::fromLatin1(edition.edition),
                                                         edition.family, edition.projectCase).replace(' ', '_');
    if (!m_folders.contains(key)) {
        CfgDB project;
        ExportProjects::MakeCase(project, edition.projectCase);
        project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(edition.family);
        QString why;
        const QString folder = m_generated.filePath(key);
        if (!GeneratedWork::Generate(project, folder, &why))
            qWarning("%s", qPrintable(why));
        m_folders.insert(key, folder);
    }
    return m_folders.value(key);
}

void TestExportStep::filesInOrder_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<quint32>>("codes");

    const quint32 copy = 0x8003041b, startup = 0x8003046b, sync = 0x8003046c, entity = 0x80030467, component = 0x80030424,
                  templ = 0x80030425, qsf = 0x8003046d;
    QTest::newRow("Pro 20.1, transceiver link, ATX PLL")
        << Edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("sfp_transceiver")}
        << QStringList{"vdr_top_pinout.tcl", "vdr_top_timing.sdc", "vdr_top.qdb", "vdr_xcvr_top.vhd", "gt_pkg.vhd",
                       "gt_intf_pkg.vhd", "resync_pipe.vhd", "xcvr_rx_align.vhd", "gt_link_wrapper.vhd", "vdr_xcvr_atxpll.ip",
                       "vdr_xcvr_rst.ip", "vdr_xcvr_rx.ip", "vdr_xcvr_tx.ip", "vdr_refclk_div.ip", "vdr_top_wrapper.vhd",
                       "vdr_xcvr_startup_clock.vhd", "vdr_sync_reset.vhd", "vdr_top.vhd", "vdr_top_wrapper_pkg.vhd",
                       "vdr_top_wrapper_module.v", "vdr_top_wrapper.vho", "vdr_top_wrapper.vo", "sample.qsf",
                       "vdr_top_sources.tcl"}
        << QList<quint32>{copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy,
                          startup, sync, entity, component, component, templ, templ, qsf, qsf};
    QTest::newRow("Standard 20.1, I2C link, fPLL")
        << Edition{"20.1.0", "Standard", QStringLiteral("Arria 10"), QStringLiteral("hdmi_i2c")}
        << QStringList{"vdr_top_pinout.tcl", "vdr_top_timing.sdc", "vdr_top.qxp", "vdr_xcvr_top.vhd", "gt_pkg.vhd",
                       "gt_intf_pkg.vhd", "resync_pipe.vhd", "xcvr_rx_align.vhd", "gt_link_wrapper.vhd", "vdr_xcvr_fpll.qsys",
                       "vdr_xcvr_rst.qsys", "vdr_xcvr_tx.qsys", "vdr_refclk_div.qsys", "vdr_top_wrapper.vhd",
                       "vdr_xcvr_startup_clock.vhd", "vdr_sync_reset.vhd", "vdr_top_wrapper_pkg.vhd",
                       "vdr_top_wrapper_module.v", "vdr_top_wrapper.vho", "vdr_top_wrapper.vo", "sample.qsf",
                       "vdr_top_sources.tcl"}
        << QList<quint32>{copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, copy, startup, sync,
                          component, component, templ, templ, qsf, qsf};
}

// The whole export places exactly the edition's files. Then, for each file in turn, a folder
// standing under its name in the output folder fails the step with that file's code: exactly the
// files before it are there, so they are written in this order and the first failure ends the step.
void TestExportStep::filesInOrder()
{
    QFETCH(Edition, edition);
    QFETCH(QStringList, files);
    QFETCH(QList<quint32>, codes);
    const QString generated = Generated(edition);
    {
        ExportRun run(edition.projectCase, edition.family, generated);
        QCOMPARE(Hex(run.step->Export(QString())), Hex(0));
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(run.OutFiles(), sorted);
        QCOMPARE(run.recorder.Modes(run.Row()), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
        QVERIFY(run.recorder.LastStatus(run.Row()).startsWith("Done"));
        QCOMPARE(run.recorder.Texts(), QStringList{"Exporting files..."});
        // The copies are the work folder's files.
        QCOMPARE(TestFiles::Read(run.Out() + "/" + files.at(2)), TestFiles::Read(run.Work() + "/quartus/" + files.at(2)));
        QCOMPARE(TestFiles::Read(run.Out() + "/vdr_top_wrapper.vhd"), TestFiles::Read(run.Work() + "/src/vdr_top_wrapper.vhd"));
    }
    for (int i = 0; i < files.size(); ++i) {
        ExportRun run(edition.projectCase, edition.family, generated);
        QVERIFY(QDir().mkpath(run.Out() + "/" + files.at(i)));
        QCOMPARE(Hex(run.step->Export(QString())), Hex(codes.at(i)));
        QStringList before = files.mid(0, i);
        before.sort();
        QVERIFY2(run.OutFiles() == before, qPrintable(files.at(i) + ": " + run.OutFiles().join(' ')));
        QCOMPARE(run.recorder.Modes(run.Row()), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
        QVERIFY(run.recorder.LastStatus(run.Row()).startsWith("Error"));
        QCOMPARE(run.recorder.lines.size(), 2);
        // The code's text, what could not be written there and the system's reason (the folder
        // there, or a name a copy never replaces), the message id.
        const QString message = ReturnMessages::instance()->GetMessage(codes.at(i));
        const QString id = ReturnMessages::instance()->GetMessageWithId(codes.at(i)).mid(message.size());
        const QString text = run.recorder.lines.at(1).text;
        const QString end = "/" + files.at(i) + ": ";
        QVERIFY2(text.startsWith(message + " Cannot ")
                     && (text.endsWith(end + "Is a directory." + id) || text.endsWith(end + "File exists." + id)),
                 qPrintable(text));
        QCOMPARE(run.recorder.lines.at(1).type, 2u);
        QVERIFY(run.recorder.lines.at(1).msgBox);
    }
}

void TestExportStep::cachedPartition_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("Pro") << Edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("sfp_transceiver")};
    QTest::newRow("Standard") << Edition{"20.1.0", "Standard", QStringLiteral("Arria 10"), QStringLiteral("sfp_transceiver")};
}

// With a cache hit the partition and the transceiver IP files come from the cache entry's folder;
// the work folder then holds none of them.
void TestExportStep::cachedPartition()
{
    QFETCH(Edition, edition);
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    const QString cache = run.dir.filePath("cache/entry 1");
    QVERIFY(QDir().mkpath(cache));
    const QString partition = "vdr_top." + QuartusPartitionExtension();
    QVERIFY(TestFiles::Write(cache + "/" + partition, "cached partition\n"));
    for (const QString &file : GeneratedWork::IpFiles(QuartusIpExtension()))
        QVERIFY(TestFiles::Write(cache + "/" + file, "cached " + file.toUtf8() + "\n"));
    QVERIFY(QFile::remove(run.Work() + "/quartus/" + partition));
    QVERIFY(QDir(run.Work() + "/src/" + QuartusFamilyCode(*run.project.CoreInsertion()->LinkSettings()->Fpga())).removeRecursively());

    QCOMPARE(Hex(run.step->Export(cache + "/" + partition)), Hex(0));
    QCOMPARE(TestFiles::Read(run.Out() + "/" + partition), QByteArray("cached partition\n"));
    for (const char *name : {"vdr_xcvr_atxpll", "vdr_xcvr_rst", "vdr_xcvr_rx", "vdr_xcvr_tx", "vdr_refclk_div"}) {
        const QString file = QStringLiteral("%1.%2").arg(QLatin1String(name), QuartusIpExtension());
        QCOMPARE(TestFiles::Read(run.Out() + "/" + file), "cached " + file.toUtf8() + "\n");
    }
    QVERIFY(!QFileInfo::exists(run.Out() + "/vdr_xcvr_fpll." + QuartusIpExtension()));
}

// A cancel request made before the step starts ends it "Cancelled" at once: nothing is copied and
// the result is 0.
void TestExportStep::cancelledBeforeStart()
{
    const Edition edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("hdmi_i2c")};
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    run.step->SetCancelled(true);
    QCOMPARE(Hex(run.step->Export(QString())), Hex(0));
    QCOMPARE(run.OutFiles(), QStringList());
    QCOMPARE(run.recorder.Modes(run.Row()), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressRange}));
    QVERIFY(run.recorder.LastStatus(run.Row()).startsWith("Cancelled"));
}

namespace {

// The Pro step with a cancel request arriving while its sync reset is exported, which then
// succeeds or fails.
class CancelledDuringSyncReset : public IPExportAltQPro
{
public:
    quint32 syncResult = 0;
    quint32 ExportSyncReset() override
    {
        const quint32 status = IPExportAltQPro::ExportSyncReset();
        SetCancelled(true);
        return syncResult != 0 ? syncResult : status;
    }
};

} // namespace

// A cancel request seen after a part ends the step "Cancelled" before the next part: the files
// written so far stay, no later one is written, no error is logged, and the result is that of the
// part just run.
void TestExportStep::cancelledDuringTheStep()
{
    const Edition edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("hdmi_i2c")};
    for (const quint32 syncResult : {0u, 0x8003046cu}) {
        ExportRun run(edition.projectCase, edition.family, Generated(edition));
        auto *step = new CancelledDuringSyncReset;
        step->syncResult = syncResult;
        run.step.reset(step);
        run.Bind();
        QCOMPARE(Hex(run.step->Export(QString())), Hex(syncResult));
        // The variant's own files are one part: a request seen within it ends the step after it.
        QVERIFY(run.OutFiles().contains("vdr_sync_reset.vhd"));
        QCOMPARE(run.OutFiles().contains("vdr_top.vhd"), syncResult == 0);
        for (const char *later : {"vdr_top_wrapper_pkg.vhd", "vdr_top_wrapper_module.v", "sample.qsf"})
            QVERIFY2(!run.OutFiles().contains(later), later);
        QCOMPARE(run.recorder.Modes(run.Row()), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressRange}));
        QVERIFY(run.recorder.LastStatus(run.Row()).startsWith("Cancelled"));
        QCOMPARE(run.recorder.Texts(), QStringList{"Exporting files..."});
    }
}

// Without the pinout script the step fails before anything is copied.
void TestExportStep::missingPinout()
{
    const Edition edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("hdmi_i2c")};
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    QVERIFY(QFile::remove(run.Work() + "/scripts/vdr_top_pinout.tcl"));
    QCOMPARE(Hex(run.step->Export(QString())), Hex(0x8003041b));
    QCOMPARE(run.OutFiles(), QStringList());
    QCOMPARE(run.recorder.lines.last().text,
             QStringLiteral("Failed to export netlist file. Cannot copy ./scripts/vdr_top_pinout.tcl to %1/vdr_top_pinout.tcl: "
                            "No such file or directory.\nMessage id : 0x8003041b")
                 .arg(run.Out()));
}

void TestExportStep::filesLeftInOutput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("code");
    QTest::newRow("pinout script: replaced") << "vdr_top_pinout.tcl" << 0u;
    QTest::newRow("partition: replaced") << "vdr_top.qdb" << 0u;
    QTest::newRow("wrapper: replaced") << "vdr_top_wrapper.vhd" << 0u;
    QTest::newRow("top entity: replaced") << "vdr_top.vhd" << 0u;
    QTest::newRow("transceiver top: kept, fails") << "vdr_xcvr_top.vhd" << 0x8003041bu;
    QTest::newRow("transceiver IP: kept, fails") << "vdr_xcvr_tx.ip" << 0x8003041bu;
    QTest::newRow("start-up clock: kept, fails") << "vdr_xcvr_startup_clock.vhd" << 0x8003046bu;
    QTest::newRow("sync reset: kept, fails") << "vdr_sync_reset.vhd" << 0x8003046cu;
}

// A file of an earlier export in the output folder: the scripts, the partition, the wrapper and the
// top entity are replaced; the transceiver sources, the start-up clock and the sync reset are not
// and fail the step, leaving the earlier file as it was.
void TestExportStep::filesLeftInOutput()
{
    QFETCH(QString, file);
    QFETCH(quint32, code);
    const Edition edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("hdmi_i2c")};
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    QVERIFY(TestFiles::Write(run.Out() + "/" + file, "left by an earlier export\n"));
    QCOMPARE(Hex(run.step->Export(QString())), Hex(code));
    const QByteArray now = TestFiles::Read(run.Out() + "/" + file);
    if (code == 0)
        QVERIFY(now != "left by an earlier export\n" && now != "<missing>");
    else
        QCOMPARE(now, QByteArray("left by an earlier export\n"));
}

void TestExportStep::aFullDiskIsTheStepsFailureWithItsReason_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "write" << "No space left on device";
    QTest::newRow("the sync fails") << "fsync" << "Input/output error";
}

// The output folder refuses the first file, a small script that is one write: the step fails with
// that file and the system's reason, and the earlier script stays as it was.
void TestExportStep::aFullDiskIsTheStepsFailureWithItsReason()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const Edition edition{"20.1.0", "Pro", QStringLiteral("Cyclone 10"), QStringLiteral("hdmi_i2c")};
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    QVERIFY(TestFiles::Write(run.Out() + "/vdr_top_pinout.tcl", "left by an earlier export\n"));
    quint32 status = 0;
    {
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(run.Out(), 0, ENOSPC);
        else
            SystemCallFaults::FailSync(run.Out(), EIO);
        status = run.step->Export(QString());
    }
    QCOMPARE(Hex(status), Hex(0x8003041b));
    QCOMPARE(run.recorder.lines.last().text,
             QStringLiteral("Failed to export netlist file. Cannot copy ./scripts/vdr_top_pinout.tcl to %1/vdr_top_pinout.tcl: "
                            "%2.\nMessage id : 0x8003041b")
                 .arg(run.Out(), reason));
    QVERIFY(run.recorder.LastStatus(run.Row()).startsWith("Error"));
    QCOMPARE(run.OutFiles(), QStringList{"vdr_top_pinout.tcl"});
    QCOMPARE(TestFiles::Read(run.Out() + "/vdr_top_pinout.tcl"), QByteArray("left by an earlier export\n"));
}

// Quartus Standard writes no top entity, even when the configured top is missing.
void TestExportStep::topEntityOfStandard()
{
    const Edition edition{"20.1.0", "Standard", QStringLiteral("Arria 10"), QStringLiteral("hdmi_i2c")};
    ExportRun run(edition.projectCase, edition.family, Generated(edition));
    QVERIFY(QFile::remove(run.Work() + "/src/vdr_top.vhd"));
    auto *alt = static_cast<IPExportAlt *>(run.step.get());
    QCOMPARE(alt->WriteTopWrapper(), 0u);
    QVERIFY(!QFileInfo::exists(run.Out() + "/vdr_top.vhd"));
    QVERIFY(GeneratedWork::SetQuartus(*m_env, "20.1.0", "Pro"));
    QCOMPARE(Hex(alt->WriteTopWrapper()), Hex(0x80030467));
    QVERIFY(!QFileInfo::exists(run.Out() + "/vdr_top.vhd"));
}

namespace {

const QByteArray kNetlist = "(edif vdr_top\n"
                            "  (library work\n"
                            "    (cell vdr_top_core (cellType GENERIC))\n"
                            "    (cell vdr_top (cellType GENERIC)\n"
                            "      (view netlist (contents (instance core (viewRef netlist (cellRef vdr_top_core))))))\n"
                            "  )\n"
                            "  (design vdr_top\n"
                            "    (cellref vdr_top (libraryRef work)))\n"
                            ")\n";

struct VivadoRun
{
    QTemporaryDir dir;
    CfgDB project;
    StepRecorder recorder;
    IPExportXil step;

    VivadoRun()
    {
        ExportProjects::MakeCase(project, QStringLiteral("hdmi_i2c"));
        project.CoreInsertion()->RunInsertion()->SetIpInstanceName(QStringLiteral("dbg"));
        project.CoreInsertion()->RunInsertion()->SetOutputFolder(dir.filePath("out"));
        QDir().mkpath(dir.filePath("out"));
        QDir().mkpath(dir.filePath("work/scripts"));
        TestFiles::Write(dir.filePath("work/scripts/dbg_pinout.tcl"), "# pinout\n");
        TestFiles::Write(dir.filePath("work/scripts/dbg_timing.sdc"), "# timing\n");
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
        step.SetConfiguration(&project);
        step.SetOutputFolder(dir.filePath("work"));
    }
};

} // namespace

// The Vivado export: the netlist with its top cell renamed after the instance (the core's own cell
// kept), then the Vivado writers' files and no Quartus integration file.
void TestExportStep::vivadoNetlist()
{
    VivadoRun run;
    QVERIFY(TestFiles::Write(run.dir.filePath("work/vdr_top.edf"), kNetlist));
    QCOMPARE(Hex(run.step.Export(QString())), Hex(0));
    QCOMPARE(TestFiles::Read(run.dir.filePath("out/dbg.edf")),
             QByteArray("(edif dbg\n"
                        "  (library work\n"
                        "    (cell vdr_top_core (cellType GENERIC))\n"
                        "    (cell dbg (cellType GENERIC)\n"
                        "      (view netlist (contents (instance core (viewRef netlist (cellRef vdr_top_core))))))\n"
                        "  )\n"
                        "  (design dbg\n"
                        "    (cellref dbg (libraryRef work)))\n"
                        ")\n"));
    QCOMPARE(QDir(run.dir.filePath("out")).entryList(QDir::Files, QDir::Name),
             (QStringList{"dbg.edf", "dbg.vho", "dbg.vo", "dbg_module.v", "dbg_pinout.tcl", "dbg_pkg.vhd", "dbg_timing.sdc"}));

    // A cached netlist is the source when given.
    QVERIFY(TestFiles::Write(run.dir.filePath("cached.edf"), "(edif vdr_top)\n"));
    VivadoRun cached;
    QCOMPARE(Hex(cached.step.Run(run.dir.filePath("cached.edf"))), Hex(0));
    QCOMPARE(TestFiles::Read(cached.dir.filePath("out/dbg.edf")), QByteArray("(edif dbg)\n"));
}

// Without a source netlist the user's earlier netlist stays as it was (no empty file takes its
// place), and the step fails with the source's code.
void TestExportStep::vivadoNetlistMissing()
{
    VivadoRun run;
    QVERIFY(TestFiles::Write(run.dir.filePath("out/dbg.edf"), "the user's earlier netlist\n"));
    QCOMPARE(Hex(run.step.Export(QString())), Hex(0x80030422));
    QCOMPARE(TestFiles::Read(run.dir.filePath("out/dbg.edf")), QByteArray("the user's earlier netlist\n"));
    QCOMPARE(run.recorder.lines.last().text,
             QStringLiteral("The source netlist could not be opened for export.\nMessage id : 0x80030422"));
    // A netlist that cannot take the place of what stands under its name (a folder here) fails
    // with the export code and leaves that in place.
    VivadoRun blocked;
    QVERIFY(TestFiles::Write(blocked.dir.filePath("work/vdr_top.edf"), kNetlist));
    QVERIFY(QDir().mkpath(blocked.dir.filePath("out/dbg.edf/kept")));
    QCOMPARE(Hex(blocked.step.Run(QString())), Hex(0x8003041b));
    QVERIFY(QFileInfo(blocked.dir.filePath("out/dbg.edf/kept")).isDir());
    QCOMPARE(QDir(blocked.dir.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"dbg.edf"});
    // Without one either, no file appears.
    VivadoRun fresh;
    QCOMPARE(Hex(fresh.step.Run(QString())), Hex(0x80030422));
    QVERIFY(!QFileInfo::exists(fresh.dir.filePath("out/dbg.edf")));
}

QTEST_GUILESS_MAIN(TestExportStep)
#include "tst_ExportStep.moc"
