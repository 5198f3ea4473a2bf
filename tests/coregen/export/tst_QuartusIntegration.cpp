// The Quartus integration files for the user, run as Quartus would run them: sample.qsf and the
// source list are sourced in tclsh with recording stubs of the assignment commands, for Quartus
// Standard and Pro before and from 19.3, both downstream links and every PLL type; and after a
// real export, with vel_src_path pointing at the output folder, every file they name is there.

#include "GeneratedWork.h"
#include "coregen/export/IPExportAltQPro.h"
#include "coregen/export/IPExportAltQStd.h"
#include "coregen/export/templates/IPMakeVendorSpecificTemplateAlt.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Sources `script` in tclsh after the stubs: every assignment as "-name NAME VALUE [-to TARGET]",
// every sourced file as "source FILE", in order; empty with the error in `log` on failure.
QStringList SourceInTclsh(const QString &folder, const QString &script, QString *log)
{
    // The driver and the returned lines do not outlive the call: QTemporaryDir removes its folder
    // on return, by which time tclsh's output has been read.
    QTemporaryDir dir;
    const QString driver = dir.filePath("driver.tcl");
    // The rename must come before the new source is defined, or the built-in would be lost. The
    // replacement logs the file and then really runs it; uplevel 1 does so in the caller's scope,
    // so variables such as vel_src_path stay visible inside. The script under test is loaded
    // through tcl_source directly, so it leaves no "source" line itself. join drops the list's
    // outer bracing, so a braced value is printed bare.
    TestFiles::Write(driver, "proc set_global_assignment {args} { puts [join $args] }\n"
                             "proc set_instance_assignment {args} { puts [join $args] }\n"
                             "rename source tcl_source\n"
                             "proc source {file} { puts \"source $file\"; uplevel 1 [list tcl_source $file] }\n"
                             "tcl_source [lindex $argv 0]\n");
    QProcess p;
    // Relative names such as SRC/my_core_sources.tcl are resolved against this folder.
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("tclsh"), {driver, script});
    p.waitForFinished(60000);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // An uncaught Tcl error makes tclsh exit with a nonzero code and the message on stderr. `log`
    // is written only here, so on success it keeps what it held.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *log = err;
        return {};
    }
    // Each puts ends in a newline, so without SkipEmptyParts the list would close with an empty
    // entry.
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The file with the user's edits: vel_src_path, the partition and sample.qsf's path set.
bool UserCopy(const QString &from, const QString &to, const QString &srcPath)
{
    // The whole text is read before anything is written, so `from` and `to` may be the same file.
    // A replacement that finds no match changes nothing, which lets one function serve both
    // scripts.
    QByteArray text = TestFiles::Read(from);
    // Tcl braces keep the path as one literal word, without substituting $ or [ ].
    text.replace("set vel_src_path <insert_relative_path_here>", "set vel_src_path {" + srcPath.toUtf8() + "}");
    text.replace("set qdb_partition_name <ip_partition_name_and_hierarchy>", "set qdb_partition_name {u_core|u_veldrix_top}");
    text.replace("<relative_path>", srcPath.toUtf8());
    return TestFiles::Write(to, text);
}

} // namespace

// The assignments test runs only the template writer and compares the recorded lines exactly,
// while namedFilesExist runs a whole export and compares names with the files on disk. Qt Test
// calls initTestCase once before both and runs each test once per row of its _data slot.
class TestQuartusIntegration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void assignments_data();
    void assignments();
    void namedFilesExist_data();
    void namedFilesExist();

private:
    std::unique_ptr<QuartusStandIns::Environment> m_env;
};

void TestQuartusIntegration::initTestCase()
{
    LayOutStepIds(1, false);
    VEL_REQUIRE_TOOL("tclsh");
    m_env = std::make_unique<QuartusStandIns::Environment>();
}

void TestQuartusIntegration::assignments_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("pll");
    // 2 versions x 2 editions x 2 links x 3 PLL types give 24 rows; the two versions sit on either
    // side of the 19.3 change.
    for (const char *version : {"19.2.0", "19.3.0"}) {
        for (const char *edition : {"Standard", "Pro"}) {
            for (int linkType : {0, 1}) {
                for (int pll : {0, 1, 2})
                    QTest::addRow("%s %s, %s link, PLL type %d", edition, version, linkType ? "transceiver" : "I2C", pll)
                        << QByteArray(version) << QByteArray(edition) << linkType << pll;
            }
        }
    }
}

// The assignments that sample.qsf makes through the source list, for the files of the edition.
void TestQuartusIntegration::assignments()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, edition);
    QFETCH(int, linkType);
    QFETCH(int, pll);
    QVERIFY(GeneratedWork::SetQuartus(*m_env, version, edition));
    const bool pro = edition == "Pro";
    QTemporaryDir out;
    CfgDB project;
    // The case supplies a complete project; the link type and PLL type it brings are then replaced
    // by the row's values.
    ExportProjects::MakeCase(project, QStringLiteral("hdmi_i2c"));
    project.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(linkType);
    project.CoreInsertion()->LinkSettings()->RefClock()->SetAltPllType(pll);
    project.CoreInsertion()->RunInsertion()->SetIpInstanceName(QStringLiteral("my_core"));
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out.path());
    IPMakeVendorSpecificTemplateAlt writer;
    writer.SetConfiguration(&project);
    QCOMPARE(writer.WriteFile(), 0u);
    // The writer leaves exactly these two files, so the pin-out script that sample.qsf also
    // sources has to be supplied below.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), (QStringList{"my_core_sources.tcl", "sample.qsf"}));

    // The short relative path SRC keeps the temporary folder's name out of the recorded lines, so
    // the expected list can be fixed text.
    QVERIFY(UserCopy(out.filePath("sample.qsf"), out.filePath("user.qsf"), "SRC"));
    QVERIFY(QDir().mkpath(out.filePath("SRC")));
    QVERIFY(UserCopy(out.filePath("my_core_sources.tcl"), out.filePath("SRC/my_core_sources.tcl"), "SRC"));
    // Its single assignment shows in the record that the pin-out script was really run, and at
    // which point.
    QVERIFY(TestFiles::Write(out.filePath("SRC/my_core_pinout.tcl"), "set_global_assignment -name PINOUT_STAND_IN on\n"));
    QString log;
    const QStringList got = SourceInTclsh(out.path(), QStringLiteral("user.qsf"), &log);
    QVERIFY2(!got.isEmpty(), qPrintable(log));

    // For example, ip.arg("vdr_xcvr_tx") gives "IP_FILE SRC/vdr_xcvr_tx.ip" for Pro and "QSYS_FILE
    // SRC/vdr_xcvr_tx.qsys" for Standard.
    const QString ip = pro ? QStringLiteral("IP_FILE SRC/%1.ip") : QStringLiteral("QSYS_FILE SRC/%1.qsys");
    QStringList expected{"source SRC/my_core_pinout.tcl", "-name PINOUT_STAND_IN on", "source SRC/my_core_sources.tcl"};
    if (pro)
        expected << "-name PARTITION vdr_top -to u_core|u_veldrix_top"
                 << "-name PARTITION_COLOUR 4294923520 -to u_core|u_veldrix_top"
                 << "-name QDB_FILE_PARTITION SRC/vdr_top.qdb -to u_core|u_veldrix_top";
    expected << "-name VHDL_FILE SRC/vdr_sync_reset.vhd" << "-name VHDL_FILE SRC/vdr_xcvr_startup_clock.vhd"
             << "-name VHDL_FILE SRC/vdr_xcvr_top.vhd" << "-name VHDL_FILE SRC/gt_pkg.vhd"
             << "-name VHDL_FILE SRC/gt_intf_pkg.vhd" << "-name VHDL_FILE SRC/resync_pipe.vhd"
             << "-name VHDL_FILE SRC/xcvr_rx_align.vhd" << "-name VHDL_FILE SRC/gt_link_wrapper.vhd"
             << "-name VHDL_FILE SRC/my_core_wrapper_pkg.vhd"
             << "-name VHDL_FILE SRC/my_core_wrapper.vhd";
    if (pro)
        expected << "-name VHDL_FILE SRC/vdr_top.vhd";
    if (linkType == 1)
        expected << "-name " + ip.arg("vdr_xcvr_rx");
    expected << "-name " + ip.arg("vdr_refclk_div") << "-name " + ip.arg("vdr_xcvr_tx") << "-name " + ip.arg("vdr_xcvr_rst");
    // PLL type 2 expects neither PLL file, so those rows fail if one is named.
    if (pll == 0)
        expected << "-name " + ip.arg("vdr_xcvr_fpll");
    else if (pll == 1)
        expected << "-name " + ip.arg("vdr_xcvr_atxpll");
    if (!pro)
        expected << "-name QXP_FILE SRC/vdr_top.qxp";
    expected << "-name SDC_FILE SRC/my_core_timing.sdc";
    // Comparing lists rather than sets makes a changed order, a repeated assignment or an extra
    // one fail too.
    QCOMPARE(got, expected);

    // The hierarchy the partition comment shows: escaped before 19.3, dotted from 19.3 on.
    const QByteArray sources = TestFiles::Read(out.filePath("my_core_sources.tcl"));
    const bool dotted = version == "19.3.0";
    // Pro must show exactly one of the two forms and Standard neither: Pro 19.2.0 needs the first
    // absent and the second present. The C++ escapes stand for two backslashes in the file.
    QCOMPARE(sources.contains("#    VHDL default    : \"blk_vdr.u_core|u_veldrix_top\"\n"), pro && dotted);
    QCOMPARE(sources.contains("#    VHDL default    : \"\\\\blk_vdr:u_core|u_veldrix_top\"\n"), pro && !dotted);
    QCOMPARE(sources.contains("# Output folder is : " + out.path().toUtf8() + "\n"), true);
}

void TestQuartusIntegration::namedFilesExist_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("projectCase");
    QTest::newRow("Pro, I2C link") << QByteArray("Pro") << "Cyclone 10" << "hdmi_i2c";
    QTest::newRow("Pro, transceiver link") << QByteArray("Pro") << "Arria 10" << "sfp_transceiver";
    QTest::newRow("Standard, I2C link") << QByteArray("Standard") << "Arria 10" << "hdmi_i2c";
    QTest::newRow("Standard, transceiver link") << QByteArray("Standard") << "Arria 10" << "sfp_transceiver";
}

// After an export of a generated work folder, sourcing the user's sample.qsf with vel_src_path at
// the output folder names only files that are there, and every exported file but the scripts is
// named.
void TestQuartusIntegration::namedFilesExist()
{
    QFETCH(QByteArray, edition);
    QFETCH(QString, family);
    QFETCH(QString, projectCase);
    QVERIFY(GeneratedWork::SetQuartus(*m_env, "20.1.0", edition));
    QTemporaryDir dir;
    CfgDB project;
    ExportProjects::MakeCase(project, projectCase);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
    // Two folders are in play: the step reads the generated work from "work", its own output
    // folder, while the project's output folder "out" receives the export.
    const QString out = dir.filePath("out");
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out);
    QDir().mkpath(out);
    QString why;
    QVERIFY2(GeneratedWork::Generate(project, dir.filePath("work"), &why), qPrintable(why));
    std::unique_ptr<IPExport> step;
    if (edition == "Pro")
        step = std::make_unique<IPExportAltQPro>();
    else
        step = std::make_unique<IPExportAltQStd>();
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(step.get(), &recorder, &recorder);
    step->SetConfiguration(&project);
    step->SetOutputFolder(dir.filePath("work"));
    QCOMPARE(step->Export(QString()), 0u);

    // The edited copy goes beside "out", not into it, so the later listing of "out" is not given
    // an extra file.
    QVERIFY(UserCopy(out + "/sample.qsf", dir.filePath("user.qsf"), out));
    // Edited in place, because the user's qsf sources it under this very name.
    QVERIFY(UserCopy(out + "/vdr_top_sources.tcl", out + "/vdr_top_sources.tcl", out));
    QString log;
    const QStringList got = SourceInTclsh(dir.path(), dir.filePath("user.qsf"), &log);
    QVERIFY2(!got.isEmpty(), qPrintable(log));
    QSet<QString> named;
    for (const QString &line : got) {
        // "source F" has the file as word 1 and "-name VHDL_FILE F" as word 2. QDB_FILE_PARTITION
        // does not end in _FILE and is therefore tested by name. Splitting at spaces relies on
        // paths that contain none.
        const QStringList words = line.split(' ');
        QString file;
        if (words.first() == "source")
            file = words.at(1);
        else if (words.at(1).endsWith("_FILE") || words.at(1) == "QDB_FILE_PARTITION")
            file = words.at(2);
        // Assignments that name no file, such as PARTITION_COLOUR, end here.
        if (file.isEmpty())
            continue;
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        // Only the base name is kept, to match the plain names entryList returns; a file named
        // twice counts once.
        named.insert(QFileInfo(file).fileName());
    }
    QSet<QString> exported;
    for (const QString &file : QDir(out).entryList(QDir::Files))
        exported.insert(file);
    // sample.qsf was sourced through its copy, so no line names it. Subtracting a name that is not
    // in the set does nothing, so one list serves both editions. The source list stays in, since
    // its "source" line names it.
    exported -= QSet<QString>{"sample.qsf", "vdr_top_wrapper_module.v", "vdr_top_wrapper.vho", "vdr_top_wrapper.vo"};
    QCOMPARE(named, exported);
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestQuartusIntegration)
#include "tst_QuartusIntegration.moc"
