// The Quartus edition of the HDL-configuration step on the shipped archive: the kept variants of
// family, edition and line rate, the IP templates of the installed version, the clock-divide ratio,
// the step's reports, and the project-script lines.

#include "HdlProjects.h"
#include "project/ClockDivideRatio.h"
#include "coregen/IPGenVhdlAlt.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/TclFile.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One complete set-up of the step in its own temporary folder. The step receives pointers to
// script and project, so both are declared before it and outlive it. The temporary folder comes
// first and is therefore removed last, after the script has gone.
struct Run
{
    QTemporaryDir dir;
    CfgDB project;
    TclFile script;
    std::unique_ptr<IPGenVhdlAlt> step;
    StepRecorder recorder;

    Run(const QString &family, const QString &version, const QString &caseName = QStringLiteral("three_units"))
    {
        HdlProjects::MakeCase(project, caseName);
        // Replaces the family that the case brought along, so it has to follow MakeCase.
        project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
        script.Open(dir.filePath("project.tcl"));
        step = std::make_unique<IPGenVhdlAlt>(&script, dir.filePath("DbgCfg.ini"));
        // Connected before the step does any work, so that the recorder sees its reports from the
        // first one on.
        IpInsertBase::ConnectToProgress(step.get(), &recorder, &recorder);
        // The step keeps working on this project object: tests change r.project after
        // construction, and the change counts as long as it comes before ConfigureSources or Run.
        step->SetConfiguration(&project);
        step->SetToolVersion(QStringLiteral("Zevod"), version);
        step->SetOutputFolder(dir.filePath("run"));
    }
    QString Src() const { return dir.filePath("run/src"); }
    // Names in the source folder, or in one of its sub-folders, sorted so that they can be
    // compared with a literal list. A folder that does not exist gives an empty list, just as an
    // empty one does.
    QStringList Files(const QString &sub = QString()) const
    {
        return QDir(Src() + (sub.isEmpty() ? QString() : "/" + sub)).entryList(QDir::Files, QDir::Name);
    }
    QStringList Folders(const QString &sub = QString()) const
    {
        return QDir(Src() + (sub.isEmpty() ? QString() : "/" + sub)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Closes the script before reading it, so that buffered lines are in the file. Call it last in
    // a test, since the step can add no lines afterwards.
    QString ScriptText()
    {
        script.Close();
        return QString::fromUtf8(TestFiles::Read(dir.filePath("project.tcl")));
    }
};

// Both lists are in the order in which Run::Files returns names, because keptVariants compares
// them as whole lists. Keep them sorted when adding a template.
const QStringList kStandardTemplates{"io_bidir.qsys",        "vdr_ipir_x.qsys",      "vdr_mem_cu_x.qsys",
                                     "vdr_pointer_fifo_x.qsys", "vdr_refclk_div.qsys", "vdr_rx_msg_ram.qsys",
                                     "vdr_xcvr_atxpll.qsys", "vdr_xcvr_fpll.qsys",   "vdr_xcvr_rst.qsys",
                                     "vdr_xcvr_rx.qsys",     "vdr_xcvr_tx.qsys"};
// The Pro templates are Tcl scripts, not .qsys systems, and all carry the _x suffix. There is no
// counterpart to io_bidir.qsys here.
const QStringList kProTemplates{"vdr_ipir_x.tcl",     "vdr_mem_cu_x.tcl",      "vdr_pointer_fifo_x.tcl",
                                "vdr_refclk_div_x.tcl", "vdr_rx_msg_ram_x.tcl", "vdr_xcvr_atxpll_x.tcl",
                                "vdr_xcvr_fpll_x.tcl",  "vdr_xcvr_rst_x.tcl",   "vdr_xcvr_rx_x.tcl",
                                "vdr_xcvr_tx_x.tcl"};

// Analyses every VHDL file of the folder with GHDL, in as many passes as the units need to find the
// packages they use; the files that never analyse, each with GHDL's first complaint.
QStringList AnalyseAll(const QString &folder)
{
    QStringList pending = QDir(folder).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    QMap<QString, QString> errors;
    bool progress = true;
    // Repeats until nothing is left or a whole pass analyses no further file, so a file that can
    // never succeed does not keep the loop alive. If a.vhd uses a package in b.vhd, pass one fails
    // on a and accepts b, and pass two accepts a.
    while (!pending.isEmpty() && progress) {
        progress = false;
        // Walks over a copy, because removeOne below changes pending during the pass.
        for (const QString &file : QStringList(pending)) {
            QProcess ghdl;
            // GHDL keeps its work library in the working directory. Running each process in the
            // same folder lets a later file find the packages analysed before it.
            ghdl.setWorkingDirectory(folder);
            ghdl.start(QStringLiteral("ghdl"), {QStringLiteral("-a"), QStringLiteral("--std=08"), file});
            ghdl.waitForFinished(OutsideTools::StepTimeoutMs);
            if (ghdl.exitStatus() == QProcess::NormalExit && ghdl.exitCode() == 0) {
                pending.removeOne(file);
                progress = true;
            } else {
                // Each pass overwrites the message, so the one reported comes from the last pass,
                // when the packages that could be analysed were already there. An early complaint
                // about a package not yet analysed is replaced in this way.
                errors[file] = QString::fromLocal8Bit(ghdl.readAllStandardError()).section(QLatin1Char('\n'), 0, 0);
            }
        }
    }
    // Only files still pending are reported. The map may also hold messages of files that failed
    // in one pass and succeeded in a later one.
    QStringList failed;
    for (const QString &file : pending)
        failed << file + ": " + errors.value(file);
    return failed;
}

// Collects the distinct <name> tags in the order in which they first appear. Only letters and
// underscores may stand between the brackets, so VHDL's <= and comparisons written with spaces do
// not match. Decoding as Latin-1 accepts any byte, whatever encoding a source uses.
QStringList TagsInFile(const QString &path)
{
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z_]+>"));
    QStringList found;
    auto it = tag.globalMatch(QString::fromLatin1(TestFiles::Read(path)));
    while (it.hasNext())
        found << it.next().captured();
    found.removeDuplicates();
    return found;
}

} // namespace

// Most tests follow the step's own order: ExtractVendorScripts unpacks the sources and templates,
// ConfigureSources picks variants and fills tags, and AddSourcesToProject writes the script lines.
// Run covers the whole sequence together with its reports. Each test makes its own Run objects, so
// the step ids set in initTestCase are the only state they share.
class TestQuartusHdl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keptVariants_data();
    void keptVariants();
    void shippedSourcesAnalyse_data();
    void shippedSourcesAnalyse();
    void clockDivideRatio_data();
    void clockDivideRatio();
    void referenceClockInPackageAndStartupClock_data();
    void referenceClockInPackageAndStartupClock();
    void packetEncoderByLineRate_data();
    void packetEncoderByLineRate();
    void wrapperTransceiverTags();
    void standardOutsideArria10FailsAtStartupClock_data();
    void standardOutsideArria10FailsAtStartupClock();
    void runReportsAndCacheHit();
    void projectScriptLines();
    void projectScriptLinesRunInTclsh();
};

void TestQuartusHdl::initTestCase()
{
    // Qt Test calls initTestCase before the other tests. runReportsAndCacheHit reads
    // ConfigureCoreStepId to find its row in the recorder, so the ids must be in place by then.
    LayOutStepIds(1, false);
}

void TestQuartusHdl::keptVariants_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("ipFiles");
    QTest::addColumn<QStringList>("kept");    // must be in the source folder
    QTest::addColumn<QStringList>("gone");    // must not
    QTest::addColumn<QStringList>("folders"); // sub-folders of the source folder
    // The chosen family's own variants are listed as gone too, because they end up under the plain
    // name: vdr_xcvr_top_c10.vhd turns into vdr_xcvr_top.vhd. The 64-bit packet encoder is gone
    // because the line rate of the three_units case does not exceed 6.6 Gb/s.
    QTest::newRow("Pro 20.1 Cyclone 10")
        << "Cyclone 10" << "20.1.0_Pro" << "c10" << kProTemplates
        << QStringList{"vdr_xcvr_top.vhd", "vdr_xcvr_startup_clock.vhd", "timing_exceptions.sdc", "i2c_slave_pro.vhd",
                       "vdr_pkt_encoder.vhd"}
        << QStringList{"i2c_slave.vhd", "vdr_xcvr_top_a10.vhd", "vdr_xcvr_top_s10.vhd", "vdr_xcvr_top_c10.vhd",
                       "timing_exceptions_a10.sdc", "timing_exceptions_c10.sdc", "timing_exceptions_s10.sdc",
                       "vdr_xcvr_startup_clock_c10_x.vhd", "vdr_xcvr_startup_clock_a10_x.vhd",
                       "vdr_xcvr_startup_clock_s10_x.vhd", "vdr_xcvr_startup_clock_x.vhd", "vdr_pkt_encoder_64.vhd"}
        << QStringList{"c10"};
    // Quartus Standard keeps the Arria 10 top and start-up clock and the generic timing exceptions
    // and I2C slave; the Pro folders stay.
    {
        // With Standard the code for Arria 10 is aa10, a folder separate from a10, and both are
        // among the folders that stay.
        QTest::newRow("Standard 18.1 Arria 10")
            << "Arria 10" << "18.1.0_Standard" << "aa10" << kStandardTemplates
            << QStringList{"vdr_xcvr_top.vhd", "vdr_xcvr_startup_clock.vhd", "timing_exceptions.sdc", "i2c_slave.vhd",
                           "vdr_pkt_encoder.vhd"}
            << QStringList{"i2c_slave_pro.vhd", "vdr_xcvr_top_a10.vhd", "vdr_xcvr_top_s10.vhd", "vdr_xcvr_top_c10.vhd",
                           "timing_exceptions_a10.sdc", "timing_exceptions_c10.sdc", "timing_exceptions_s10.sdc",
                           "vdr_xcvr_startup_clock_a10_x.vhd", "vdr_xcvr_startup_clock_c10_x.vhd",
                           "vdr_xcvr_startup_clock_s10_x.vhd", "vdr_xcvr_startup_clock_x.vhd", "vdr_pkt_encoder_64.vhd"}
            << QStringList{"a10", "aa10", "c10", "s10"};
    }
}

// After the vendor scripts and the configuration, the source folder holds exactly the variants of
// the family, edition and line rate, and the family folder the chosen version's templates.
void TestQuartusHdl::keptVariants()
{
    QFETCH(QString, family);
    QFETCH(QString, version);
    QFETCH(QString, code);
    QFETCH(QStringList, ipFiles);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, folders);
    Run r(family, version);
    QCOMPARE(r.step->FamilyCode(), code);
    QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
    QVERIFY(r.step->TemplatesExtracted());
    // Checked between the two steps, since ConfigureSources may still remove a template. The exact
    // comparison also shows that no template of the other edition got in.
    QCOMPARE(r.Files(code), ipFiles);
    // The chosen templates lie directly in the family folder, with no sub-folder left below it.
    QCOMPARE(r.Folders(code), QStringList());
    QCOMPARE(r.step->ConfigureSources(), quint32(0));
    // Taken after the configuration; the checks below all work on this one listing.
    const QStringList files = r.Files();
    for (const QString &f : kept)
        QVERIFY2(files.contains(f), qPrintable(f));
    for (const QString &f : gone)
        QVERIFY2(!files.contains(f), qPrintable(f));
    QCOMPARE(r.Folders(), folders);
    // The fractional PLL is chosen (PLL type 0): the Standard ATX PLL's system goes, the rest stays.
    QCOMPARE(r.project.CoreInsertion()->LinkSettings()->RefClock()->AltPllType(), 0);
    QStringList ipKept = ipFiles;
    // Has an effect for Standard only. The Pro list names its file vdr_xcvr_atxpll_x.tcl, so
    // nothing is removed there and the full list must still be present.
    ipKept.removeAll(QStringLiteral("vdr_xcvr_atxpll.qsys"));
    QCOMPARE(r.Files(code), ipKept);
    // No template is left behind and no tag in any source (the timing exceptions are the
    // constraints step's template).
    const QRegularExpression tag(QStringLiteral("<[A-Za-z_]+>"));
    for (const QString &f : files) {
        // The listing covers the source folder itself, not the family folder, where names such as
        // vdr_ipir_x.tcl are expected to remain.
        QVERIFY2(!f.contains(QStringLiteral("_x.")) && !f.contains(QStringLiteral("_x_")), qPrintable(f));
        if (f == QLatin1String("timing_exceptions.sdc")) {
            // The tag <nrcu> must still be there, and it must be the only one: ConfigureSources
            // leaves it for the later step but fills any other.
            QCOMPARE(TagsInFile(r.Src() + "/" + f), QStringList{"<nrcu>"});
            continue;
        }
        const QString text = QString::fromLatin1(TestFiles::Read(r.Src() + "/" + f));
        QVERIFY2(!text.contains(tag), qPrintable(f + ": " + tag.match(text).captured()));
    }
}

void TestQuartusHdl::shippedSourcesAnalyse_data()
{
    QTest::addColumn<QString>("name");
    // One row per golden project, so a case added to HdlProjects is analysed without a change
    // here.
    for (const QString &name : HdlProjects::CaseNames())
        QTest::newRow(qPrintable(name)) << name;
}

// The shipped archive configured for the golden projects: GHDL analyses every source.
void TestQuartusHdl::shippedSourcesAnalyse()
{
    QFETCH(QString, name);
    VEL_REQUIRE_TOOL("ghdl");
    Run r(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"), name);
    QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
    // Analysis has to wait for this step: before it, the folder still holds templates with
    // unfilled tags and several variants of the same source.
    QCOMPARE(r.step->ConfigureSources(), quint32(0));
    const QStringList failed = AnalyseAll(r.Src());
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
}

// The rows fit one rule: round the frequency to whole MHz, divide by 250 as integers and add 1.
// 644.53125 MHz becomes 645, 645 / 250 is 2, and the ratio is 3. The ratio is at least 1, even for
// 0 Hz, so it can always serve as a divisor.
void TestQuartusHdl::clockDivideRatio_data()
{
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<int>("ratio");
    QTest::newRow("156.25 MHz") << qint64(156250000) << 1;
    // One hertz below the rounding edge. Together with the next row it pins the rounding to whole
    // MHz, which happens before the limit of 250 is applied.
    QTest::newRow("249.4999 MHz rounds to 249") << qint64(249499999) << 1;
    QTest::newRow("249.5 MHz rounds to 250") << qint64(249500000) << 2;
    QTest::newRow("250 MHz") << qint64(250000000) << 2;
    QTest::newRow("499 MHz") << qint64(499000000) << 2;
    // An exact multiple of 250 already belongs to the higher ratio: 500 / 250 + 1 = 3.
    QTest::newRow("500 MHz") << qint64(500000000) << 3;
    QTest::newRow("644.53125 MHz") << qint64(644531250) << 3;
    QTest::newRow("1 GHz") << qint64(1000000000) << 5;
    QTest::newRow("0 Hz") << qint64(0) << 1;
}

void TestQuartusHdl::clockDivideRatio()
{
    QFETCH(qint64, hz);
    QFETCH(int, ratio);
    CfgDBRefClock clock;
    clock.SetFrequency(hz);
    QCOMPARE(ClockDivideRatio(clock), ratio);
}

void TestQuartusHdl::referenceClockInPackageAndStartupClock_data()
{
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<QByteArray>("ratio");
    QTest::addColumn<QByteArray>("simClock");
    QTest::addColumn<qint64>("divided");
    QTest::newRow("156.25 MHz") << qint64(156250000) << QByteArray("1") << QByteArray("156.250000") << qint64(156250000);
    // 644531250 / 3 is exactly 214843750, so the divided clock can be compared without a rounding
    // allowance. The simulation clock is the undivided frequency in MHz with six decimals.
    QTest::newRow("644.53125 MHz") << qint64(644531250) << QByteArray("3") << QByteArray("644.531250") << qint64(214843750);
}

// The ratio lands in the transceiver package and the start-up clock, and the divided clock in the
// project's reference-clock record.
void TestQuartusHdl::referenceClockInPackageAndStartupClock()
{
    QFETCH(qint64, hz);
    QFETCH(QByteArray, ratio);
    QFETCH(QByteArray, simClock);
    QFETCH(qint64, divided);
    Run r(QStringLiteral("Arria 10"), QStringLiteral("20.1.0_Pro"));
    // Overrides the frequency of the case; it must come before ConfigureSources, which derives the
    // ratio from it.
    r.project.CoreInsertion()->LinkSettings()->RefClock()->SetFrequency(hz);
    QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
    QCOMPARE(r.step->ConfigureSources(), quint32(0));
    const QByteArray package = TestFiles::Read(r.Src() + "/gt_pkg.vhd");
    // The searched text includes the column spacing of the VHDL source, so realigning that
    // declaration in the archive makes this check fail.
    QVERIFY(package.contains("c_CLK_DIV_RATIO     : positive := " + ratio + ";"));
    QVERIFY(package.contains("c_SIM_GT_REFCLK     : real := " + simClock + ";"));
    QVERIFY(TestFiles::Read(r.Src() + "/vdr_xcvr_startup_clock.vhd").contains("c_RATIO : positive := " + ratio + ";"));
    // The step writes this value back into the project, so configuring changes the project as well
    // as the files.
    QCOMPARE(r.project.CoreInsertion()->LinkSettings()->RefClock()->DividedClockFrequency(), divided);
}

void TestQuartusHdl::packetEncoderByLineRate_data()
{
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QByteArray>("txWidth");
    // The limit itself still belongs to the 32-bit side; the second row is the smallest rate above
    // it.
    QTest::newRow("6.6 Gb/s") << qint64(6600000000LL) << "vdr_pkt_encoder.vhd" << "vdr_pkt_encoder_64.vhd" << QByteArray("32");
    QTest::newRow("6.6 Gb/s + 1 bit/s") << qint64(6600000001LL) << "vdr_pkt_encoder_64.vhd" << "vdr_pkt_encoder.vhd" << QByteArray("64");
}

// Up to 6.6 Gb/s the 32-bit packet encoder and interface; one bit/s more the 64-bit ones.
void TestQuartusHdl::packetEncoderByLineRate()
{
    QFETCH(qint64, lineRate);
    QFETCH(QString, kept);
    QFETCH(QString, gone);
    QFETCH(QByteArray, txWidth);
    Run r(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"));
    r.project.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(lineRate);
    QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
    QCOMPARE(r.step->ConfigureSources(), quint32(0));
    QVERIFY(QFile::exists(r.Src() + "/" + kept));
    QVERIFY(!QFile::exists(r.Src() + "/" + gone));
    // The width stands in two places, the wrapper's generic and the package constant. Both are
    // checked because they have to agree with each other and with the encoder that was kept.
    QVERIFY(TestFiles::Read(r.Src() + "/vdr_top_wrapper.vhd").contains("g_GT_TX_DATA_WIDTH : positive             := " + txWidth + ";"));
    QVERIFY(TestFiles::Read(r.Src() + "/vdr_cfg_pkg.vhd").contains("c_GT_TX_DATA_WIDTH : natural := " + txWidth + ";"));
}

// The wrapper's transceiver tags: the PLL choice and widths always; the Standard Arria 10 widths
// only there.
void TestQuartusHdl::wrapperTransceiverTags()
{
    // A template held in memory: FillTransceiverTemplates works on the text it is given, so this
    // test needs no unpacked archive.
    const QByteArray tags("<UseFracPll> <GtDataWidth> <GtRxDataWidth> <TxDataWidth> <UnusedTxDataWidth>");
    struct Case
    {
        QString family;
        QString version;
        int pll;
        QByteArray filled;
    };
    // PLL type 1 gives <UseFracPll> 0 and type 0 gives 1. The second case differs from the first
    // in the edition and the third in the family, which shows that the last two tags need both
    // Arria 10 and Standard. Otherwise they stay in the text unchanged.
    const QList<Case> cases{
        {"Arria 10", "18.1.0_Standard", 1, "0 32 32 31 95"},
        {"Arria 10", "20.1.0_Pro", 0, "1 32 32 <TxDataWidth> <UnusedTxDataWidth>"},
        {"Cyclone 10", "18.1.0_Standard", 1, "0 32 32 <TxDataWidth> <UnusedTxDataWidth>"},
    };
    for (const Case &c : cases) {
        Run r(c.family, c.version);
        r.project.CoreInsertion()->LinkSettings()->RefClock()->SetAltPllType(c.pll);
        // A fresh copy for each case, because the call replaces the tags in place.
        QByteArray text = tags;
        // Tags left unfilled are not an error: the call returns 0 in all three cases.
        QCOMPARE(r.step->FillTransceiverTemplates(text), quint32(0));
        QCOMPARE(text, c.filled);
    }
}

void TestQuartusHdl::standardOutsideArria10FailsAtStartupClock_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Cyclone 10") << "Cyclone 10";
    QTest::newRow("Stratix 10") << "Stratix 10";
}

// Quartus Standard keeps the family variants for an Arria 10 only (its IP system files are made
// for that family): elsewhere no start-up clock template is in place and the configuration fails
// there, with no Arria 10 source renamed for another device.
void TestQuartusHdl::standardOutsideArria10FailsAtStartupClock()
{
    QFETCH(QString, family);
    Run r(family, QStringLiteral("18.1.0_Standard"));
    // Unpacking still succeeds for these families; the failure comes only with the configuration.
    QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
    QCOMPARE(r.step->ConfigureSources(), IPGenVhdlAlt::StartupClockOpenFailed);
    // ConfigureSources reports the cause itself, in a single line. The closing line about the
    // debug core is added by Run, as runReportsAndCacheHit shows.
    QCOMPARE(r.recorder.lines.size(), 1);
    QCOMPARE(r.recorder.lines.at(0).text,
             QStringLiteral("Failed to open startup clock template file.\nMessage id : 0x80030469"));
    // Without a start-up clock template, neither file may appear under its plain name, as that
    // would mean a source of another family had been taken.
    QVERIFY(!QFile::exists(r.Src() + "/vdr_xcvr_top.vhd"));
    QVERIFY(!QFile::exists(r.Src() + "/vdr_xcvr_startup_clock.vhd"));
}

// Run: the reports of a run, of a failed run and of a cache hit; an archive unpacked by the vendor
// scripts is not unpacked again.
void TestQuartusHdl::runReportsAndCacheHit()
{
    // The recorder files progress under the step's id, so this value selects the reports of the
    // configuration step.
    const uint row = uint(ConfigureCoreStepId.load());
    {
        Run r(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"));
        QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
        // The deleted file acts as a marker: it is part of the archive, so its absence after Run
        // proves that the archive was unpacked only once.
        QFile::remove(r.Src() + "/c10/vdr_ipir_x.tcl"); // would come back with a second unpacking
        QCOMPARE(r.step->Run(false), quint32(0));
        QVERIFY(!QFile::exists(r.Src() + "/c10/vdr_ipir_x.tcl"));
        QVERIFY(r.project.CoreInsertion()->LinkSettings()->Upstream()->ScrambleSync());
        // The row goes from busy to done, with no other mode in between.
        QCOMPARE(r.recorder.Modes(row), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
        QVERIFY(r.recorder.LastStatus(row).startsWith("Done ("));
        QCOMPARE(r.recorder.lines.size(), 1);
        QCOMPARE(r.recorder.lines.at(0).text, QStringLiteral("Debug core configured."));
        QVERIFY(r.ScriptText().startsWith("# Add source files\n"));
    }
    {
        Run r(QStringLiteral("Stratix 10"), QStringLiteral("18.1.0_Standard"));
        // No vendor scripts were extracted beforehand here, yet Run gets as far as the start-up
        // clock, so it unpacks the archive itself when that has not been done.
        QCOMPARE(r.step->Run(false), IPGenVhdlAlt::StartupClockOpenFailed);
        QCOMPARE(r.recorder.Modes(row), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
        QVERIFY(r.recorder.LastStatus(row).startsWith("Error ("));
        // The first line is the cause reported by ConfigureSources, the second the summary that
        // Run adds. Only the summary is checked for its type and the message box.
        QCOMPARE(r.recorder.lines.size(), 2);
        QCOMPARE(r.recorder.lines.at(1).text, QStringLiteral("Failed to configure debug core."));
        QCOMPARE(r.recorder.lines.at(1).type, 2u);
        QVERIFY(r.recorder.lines.at(1).msgBox);
        // A failed run leaves the project script empty, without even the headings.
        QCOMPARE(r.ScriptText(), QString());
    }
    {
        Run r(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"));
        // With true the step takes the cached result. The sources are still unpacked, as
        // vdr_top.vhd shows, but there is no busy or done mode, no message and no script line,
        // just the one status text.
        QCOMPARE(r.step->Run(true), quint32(0));
        QVERIFY(QFile::exists(r.Src() + "/vdr_top.vhd"));
        QVERIFY(r.recorder.Modes(row).isEmpty());
        QCOMPARE(r.recorder.Statuses(row), QStringList{"Skipped : used cache"});
        QVERIFY(r.recorder.lines.isEmpty());
        QCOMPARE(r.ScriptText(), QString());
    }
}

// The project script: sources, timing exceptions and IP files of the source folder, by name.
void TestQuartusHdl::projectScriptLines()
{
    Run r(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"));
    // The source folder exists but holds no files, only a sub-folder. The three headings are
    // written all the same and the call succeeds.
    QDir().mkpath(r.Src() + "/c10");
    QCOMPARE(r.step->AddSourcesToProject(), quint32(0));
    QCOMPARE(r.ScriptText(), QStringLiteral("# Add source files\n\n# Add timing exceptions\n\n# Add IP files\n"));

    Run s(QStringLiteral("Cyclone 10"), QStringLiteral("20.1.0_Pro"));
    // A folder whose name ends in .vhd must not be listed as a source.
    QDir().mkpath(s.Src() + "/sub.vhd");
    // b.vhd is created before a.vhd, so the expected order can only come from sorting by name.
    // notes.txt has an extension the script does not use, and c10/deep.vhd lies in a sub-folder;
    // neither may appear.
    for (const char *f : {"b.vhd", "a.vhd", "t.sdc", "x.qsys", "notes.txt", "c10/deep.vhd"}) {
        // Creates the parent first, which matters for c10/deep.vhd, as its folder does not exist
        // yet.
        QDir().mkpath(QFileInfo(s.Src() + "/" + f).path());
        TestFiles::Write(s.Src() + "/" + f, "x\n");
    }
    QCOMPARE(s.step->AddSourcesToProject(), quint32(0));
    const QString src = s.Src();
    // Every path is absolute, and the single arg() call fills all the %1 places with the same
    // folder.
    QCOMPARE(s.ScriptText(), QStringLiteral("# Add source files\n"
                                            "set_global_assignment -name VHDL_FILE \"%1/a.vhd\"\n"
                                            "set_global_assignment -name VHDL_FILE \"%1/b.vhd\"\n"
                                            "\n# Add timing exceptions\n"
                                            "set_global_assignment -name SDC_FILE \"%1/t.sdc\"\n"
                                            "\n# Add IP files\n"
                                            "set_global_assignment -name QSYS_FILE \"%1/x.qsys\"\n")
                                 .arg(src));
}

// The lines of a configured core, run by tclsh with a set_global_assignment that fails on a file
// that does not exist: every file they name is there.
void TestQuartusHdl::projectScriptLinesRunInTclsh()
{
    VEL_REQUIRE_TOOL("tclsh");
    // Both editions are run, because they keep different sources and templates. Arria 10 is the
    // family for which Standard can be configured.
    for (const QString &version : {QStringLiteral("20.1.0_Pro"), QStringLiteral("18.1.0_Standard")}) {
        Run r(QStringLiteral("Arria 10"), version);
        QCOMPARE(r.step->ExtractVendorScripts(), quint32(0));
        QCOMPARE(r.step->ConfigureSources(), quint32(0));
        QCOMPARE(r.step->AddSourcesToProject(), quint32(0));
        // Also closes project.tcl, so tclsh below reads a complete file.
        const QString lines = r.ScriptText();
        // Guards against passing on a nearly empty script, in which no named file could be absent.
        // Exactly one SDC file is expected, since the family variants of the timing exceptions are
        // gone by now.
        QVERIFY(lines.count(QStringLiteral("VHDL_FILE")) > 40);
        QCOMPARE(lines.count(QStringLiteral("SDC_FILE")), 1);
        const QString driver = r.dir.filePath("check.tcl");
        TestFiles::Write(driver, "set count 0\n"
                                 "proc set_global_assignment {-name kind path} {\n"
                                 "  global count\n"
                                 "  if {![file isfile $path]} { puts stderr \"missing $kind $path\"; exit 3 }\n"
                                 "  incr count\n"
                                 "}\n"
                                 "source [lindex $argv 0]\n"
                                 "puts $count\n");
        QProcess tclsh;
        tclsh.start(QStringLiteral("tclsh"), {driver, r.dir.filePath("project.tcl")});
        // The time limit of 30 seconds turns a hanging tclsh into a failed test.
        QVERIFY(tclsh.waitForFinished(30000));
        QVERIFY2(tclsh.exitCode() == 0, tclsh.readAllStandardError().constData());
        // The number of calls must equal the number of lines in the text, which shows that each
        // assignment really ran and that quoting its path caused no trouble.
        QCOMPARE(tclsh.readAllStandardOutput().trimmed().toInt(), lines.count(QStringLiteral("set_global_assignment")));
    }
}

QTEST_GUILESS_MAIN(TestQuartusHdl)
#include "tst_QuartusHdl.moc"
