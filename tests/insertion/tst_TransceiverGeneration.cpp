/*
 * Runs the transceiver steps of both editions on copies of fixture folders and compares the values
 * they leave there with expected texts. The Standard step edits .qsys files in place; the Pro step
 * fills _x.tcl templates into .tcl scripts. A test changes the link settings of m_project, copies
 * a family folder below m_work, gives a step the project and the output folder, calls Run and
 * reads the files back through ModuleParameter or ScriptParameter. The Pro tests also call
 * InstallQuartus and choose a part before Run. A few tests skip the files and check the rate,
 * divider and voltage arithmetic directly.
 */
#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "insertion/InsertionTestProject.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/XmlFile.h"
#include "insertion/transceivers/IPGenTransceiverAltQPro.h"
#include "insertion/transceivers/IPGenTransceiverAltQStd.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace QuartusStandIns;

namespace {

// VEL_SOURCE_DIR has to be defined as a string literal, since it is joined to the rest of the path
// at compile time. The tests only read from this folder and let the steps work on copies.
QString Fixtures()
{
    return QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/insertion/transceivers");
}

// Copies one fixture family folder to <work>/src/<code>.
bool CopyFamily(const QString &family, const QString &work, const QString &code)
{
    const QString target = QStringLiteral("%1/src/%2").arg(work, code);
    if (!QDir().mkpath(target))
        return false;
    const QDir source(Fixtures() + QLatin1Char('/') + family);
    // Only plain files are copied; subfolders of a family are left out.
    for (const QString &name : source.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so copying twice to the same target fails. A second run
        // that needs untouched files must use another work folder.
        if (!QFile::copy(source.filePath(name), target + QLatin1Char('/') + name))
            return false;
        // A copy takes over the permissions of its source, and a read-only fixture would give a
        // file that the step could not rewrite.
        QFile::setPermissions(target + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// The "value" of the module parameter of a .qsys file, "<none>" without one.
QString ModuleParameter(const QString &path, const QString &name)
{
    QDomDocument doc;
    QFile file(path);
    // An unopened file and broken XML give the same marker, which equals no expected value, so
    // either shows up as a failed comparison.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return QStringLiteral("<unreadable>");
    // The search starts at the first module element, so parameters that sit directly below the
    // document element are not found, even under the same name.
    const QDomNodeList parameters = doc.documentElement().firstChildElement(QStringLiteral("module"))
                                        .elementsByTagName(QStringLiteral("parameter"));
    for (int i = 0; i < parameters.size(); ++i) {
        const QDomElement e = parameters.at(i).toElement();
        if (e.attribute(QStringLiteral("name")) == name)
            return e.attribute(QStringLiteral("value"));
    }
    return QStringLiteral("<none>");
}

// The value that the filled Tcl script gives a parameter of its instance.
QString ScriptParameter(const QString &path, const QString &name)
{
    const QString text = QString::fromLatin1(TestFiles::Read(path));
    // A line such as "set_instance_parameter_value x set_data_rate {10312.5}" gives 10312.5. The
    // name is escaped so that it matches literally, and a tag that was not filled comes back as it
    // stands between the braces.
    const QRegularExpression line(QStringLiteral("set_instance_parameter_value \\S+ %1 \\{([^}]*)\\}")
                                      .arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = line.match(text);
    // The first match in the script wins.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
}

// A Quartus step with the transceiver values the tests reach into.
class Probe : public IPGenTransceiverAltQStd
{
public:
    using IPGenTransceiverAlt::DataWidth;
    using IPGenTransceiverAlt::DividedMHz;
    using IPGenTransceiverAlt::RateMbps;
    using IPGenTransceiverAlt::ReferenceMHz;
    using IPGenTransceiverAlt::SerialClockMHz;
};

} // namespace

// The steps are local objects of the test functions, so they are gone before cleanup deletes the
// project they were given.
class TestTransceiverGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkValues_data();
    void linkValues();
    void receiverRate_data();
    void receiverRate();
    void supplyText();

    void standardFilesAreEdited();
    void standardI2cLeavesTheReceiverAsShipped();
    void standardMissingParameter_data();
    void standardMissingParameter();
    void zeroLineRateFailsTheReceiver_data();
    void zeroLineRateFailsTheReceiver();

    void proScriptsAreFilled_data();
    void proScriptsAreFilled();
    void proI2cStillNeedsTheReceiverTemplate();
    void quartus17TemplateSets_data();
    void quartus17TemplateSets();

private:
    // The installed Quartus as the stand-in reports it, read afresh.
    void InstallQuartus(const QByteArray &version, const QByteArray &edition);
    // The settings belong to m_project, so the pointer must not be kept past cleanup. Steps given
    // the same project see what is changed through it.
    CfgDBLinkSettings *Link() { return m_project->CoreInsertion()->LinkSettings(); }

    QTemporaryDir m_dir;
    QString m_work;
    CfgDB *m_project = nullptr;
    Environment *m_env = nullptr;
};

// The shipped database, with an engineering sample of a Stratix 10 part that it does not list.
void TestTransceiverGeneration::initTestCase()
{
    // The database is a single shared instance: it is loaded once, and the part added below stays
    // in it for the later tests.
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    FpgaFamily *family = FpgaDb::Instance()->FindFamily(QStringLiteral("Stratix 10"));
    QVERIFY(family);
    const Fpga *production = family->FindPart(QStringLiteral("1SG280HU2F50E2VG"), false);
    QVERIFY(production);
    auto *sample = new Fpga;
    // Gives 1SG280HU2F50E2VGS1, the name by which quartus17TemplateSets asks for the part. The
    // fields below are taken from the production part, so the two differ in the name rather than
    // in device, package, speed grade or tile.
    sample->SetPart(production->Part() + QStringLiteral("S1"));
    sample->SetDevice(production->Device());
    sample->SetPackage(production->Package());
    sample->SetSpeedGrade(production->SpeedGrade());
    sample->SetTileType(production->TileType());
    // Not deleted here: the family hands this object out when later rows look the part up.
    family->AddFpga(sample);
}

void TestTransceiverGeneration::init()
{
    QVERIFY(m_dir.isValid());
    static int run = 0;
    // A folder of its own for each row, as the steps change files in place and CopyFamily does not
    // overwrite.
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    m_project = new CfgDB;
    InsertionTestProject::MakeValid(*m_project, m_dir.filePath(QStringLiteral("out")));
    CfgDBLinkSettings *link = Link();
    // The common starting point is a transceiver downstream link without SymLink. Reference clock
    // and line rate stay as the new project has them, and tests that do not set them expect 156.25
    // MHz and 6.25 Gb/s.
    link->Downstream()->SetLinkType(1);
    link->Downstream()->SetSymLink(false);
    // 1030 is one of the values with a supply text: it appears as "1_0V" in the files.
    link->RefClock()->SetVccGxb(1030);
    m_env = new Environment;
    // Set before any test body runs, because InstallQuartus asks for the version without naming a
    // folder.
    SetToolFolder(Bin64());
}

void TestTransceiverGeneration::cleanup()
{
    delete m_env;
    // Cleared so that a pointer left over from one row cannot be mistaken for a live object before
    // init has run again.
    m_env = nullptr;
    delete m_project;
    m_project = nullptr;
}

void TestTransceiverGeneration::InstallQuartus(const QByteArray &version, const QByteArray &edition)
{
    m_env->Set("VELDRIX_STANDIN_VERSION", version);
    m_env->Set("VELDRIX_STANDIN_EDITION", edition);
    QString text;
    // A failed comparison leaves only this function: the row is marked as failed, but the calling
    // test goes on.
    QCOMPARE(QuartusVersion(text, true), 0u);
}

void TestTransceiverGeneration::linkValues_data()
{
    QTest::addColumn<qint64>("reference");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<QStringList>("values"); // reference, serial clock, rate, divided clock
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("k");
    // The serial clock is half the rate, 6250 / 2 = 3125, and the divided clock is the reference
    // over k, here 156.25 / 1.
    QTest::newRow("156.25 MHz, 6.25 Gb/s") << qint64(156250000) << qint64(6250000000)
                                           << QStringList{"156.25", "3125.0", "6250.0", "156.25"} << 32
                                           << quint64(1);
    // k is 3, so the divided clock is 644.53125 / 3 = 214.84375. The rate lies above 6.6 Gb/s,
    // which makes the width 64.
    QTest::newRow("644.53125 MHz, 10.3125 Gb/s")
        << qint64(644531250) << qint64(10312500000)
        << QStringList{"644.53125", "5156.25", "10312.5", "214.84375"} << 64 << quint64(3);
    // This row and the next enclose the step from k = 1 to k = 2: the reference is rounded to
    // whole MHz before the choice, but the divided clock uses the exact value, 249.5 / 2 = 124.75.
    QTest::newRow("249.5 MHz rounds up to 250")
        << qint64(249500000) << qint64(5000000000) << QStringList{"249.5", "2500.0", "5000.0", "124.75"} << 32
        << quint64(2);
    QTest::newRow("249.4 MHz stays at 249")
        << qint64(249400000) << qint64(5000000000) << QStringList{"249.4", "2500.0", "5000.0", "249.4"} << 32
        << quint64(1);
    // The limit itself still belongs to the 32-bit width.
    QTest::newRow("100 MHz, 6.6 Gb/s is the last 32-bit rate")
        << qint64(100000000) << qint64(6600000000) << QStringList{"100.0", "3300.0", "6600.0", "100.0"} << 32
        << quint64(1);
}

void TestTransceiverGeneration::linkValues()
{
    QFETCH(qint64, reference);
    QFETCH(qint64, lineRate);
    QFETCH(QStringList, values);
    QFETCH(int, width);
    QFETCH(quint64, k);
    Link()->RefClock()->SetFrequency(reference);
    Link()->RefClock()->SetLineRate(lineRate);
    Probe step;
    step.SetConfiguration(m_project);
    // Compared as text because this is the form that goes into the files; it also checks that a
    // whole number keeps one decimal, as in "100.0".
    QCOMPARE((QStringList{Probe::FormatDouble(step.ReferenceMHz()), Probe::FormatDouble(step.SerialClockMHz()),
                          Probe::FormatDouble(step.RateMbps()), Probe::FormatDouble(step.DividedMHz())}),
             values);
    QCOMPARE(step.DataWidth(), width);
    // Called without a step object: the divider depends on the reference frequency in Hz alone.
    QCOMPARE(Probe::DividerK(quint64(reference)), k);
}

void TestTransceiverGeneration::receiverRate_data()
{
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<int>("division");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("rate");
    // Without SymLink the rate is halved or doubled until it fits: 10312.5 becomes 5156.25 and
    // then 2578.125. The division of 8 is not applied.
    QTest::newRow("10.3125 Gb/s halved twice") << qint64(10312500000) << false << 8 << true << 2578.125;
    QTest::newRow("1.25 Gb/s doubled") << qint64(1250000000) << false << 8 << true << 2500.0;
    // 1600 is still too low and is doubled once to 3200, which the next row shows to be accepted
    // unchanged.
    QTest::newRow("1.6 Gb/s doubled") << qint64(1600000000) << false << 8 << true << 3200.0;
    QTest::newRow("3.2 Gb/s kept") << qint64(3200000000) << false << 8 << true << 3200.0;
    // With SymLink the rate is only divided, 10312.5 / 8 = 1289.0625. It is not doubled
    // afterwards, although the same size of rate would be without SymLink.
    QTest::newRow("SymLink divides") << qint64(10312500000) << true << 8 << true << 1289.0625;
    // No doubling lifts zero into the range, so it has to be refused before the fitting starts.
    QTest::newRow("zero line rate") << qint64(0) << false << 8 << false << 0.0;
    QTest::newRow("zero line rate, SymLink") << qint64(0) << true << 8 << false << 0.0;
    // The division has to be checked before it is used; a good line rate does not help here.
    QTest::newRow("SymLink, zero division") << qint64(10312500000) << true << 0 << false << 0.0;
}

void TestTransceiverGeneration::receiverRate()
{
    QFETCH(qint64, lineRate);
    QFETCH(bool, symLink);
    QFETCH(int, division);
    QFETCH(bool, ok);
    QFETCH(double, rate);
    double got = 0.0;
    QCOMPARE(IPGenTransceiverAlt::ReceiverRateMbps(quint64(lineRate), symLink, division, &got), ok);
    // The rate in the refused rows is only a filler, so the result is compared on success alone.
    // QCOMPARE allows doubles a small relative difference.
    if (ok)
        QCOMPARE(got, rate);
}

void TestTransceiverGeneration::supplyText()
{
    QCOMPARE(IPGenTransceiverAlt::VccGxbText(950), QStringLiteral("0_9V"));
    QCOMPARE(IPGenTransceiverAlt::VccGxbText(1030), QStringLiteral("1_0V"));
    QCOMPARE(IPGenTransceiverAlt::VccGxbText(1120), QStringLiteral("1_1V"));
    // The value is looked up, not rounded: 1000 lies close to 1030 but has no text and gives an
    // empty string.
    QCOMPARE(IPGenTransceiverAlt::VccGxbText(1000), QString());
}

// 156.25 MHz and 6.25 Gb/s over a transceiver downstream link (SymLink off): every file of the
// folder gets its values, the receiver's widths stay as shipped, the files stay well-formed.
void TestTransceiverGeneration::standardFilesAreEdited()
{
    QVERIFY(CopyFamily(QStringLiteral("aa10"), m_work, QStringLiteral("aa10")));
    const QString folder = m_work + QStringLiteral("/src/aa10/");
    IPGenTransceiverAltQStd step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), 0u);

    // Expected values for 6250 Mb/s and k = 1: the PLL outputs are half the rate, 3125.0; the
    // divided clock stays 156.25; the receiver rate is halved once to 3125.0; the reset controller
    // takes the divided clock without its fraction, 156.
    const struct
    {
        const char *file;
        const char *parameter;
        const char *value;
    } expected[] = {
        {"vdr_xcvr_atxpll", "set_auto_reference_clock_frequency", "156.25"},
        {"vdr_xcvr_atxpll", "set_output_clock_frequency", "3125.0"},
        {"vdr_xcvr_fpll", "gui_desired_refclk_frequency", "156.25"},
        {"vdr_xcvr_fpll", "gui_actual_refclk_frequency", "156.25"},
        {"vdr_xcvr_fpll", "gui_hssi_output_clock_frequency", "3125.0"},
        {"vdr_refclk_div", "gui_desired_refclk_frequency", "156.25"},
        {"vdr_refclk_div", "gui_reference_clock_frequency", "156.25"},
        {"vdr_refclk_div", "gui_desired_outclk0_frequency", "156.25"},
        {"vdr_xcvr_tx", "set_cdr_refclk_freq", "156.25"},
        {"vdr_xcvr_tx", "set_data_rate", "6250.0"},
        {"vdr_xcvr_tx", "enh_pcs_pma_width", "32"},
        {"vdr_xcvr_tx", "enh_pld_pcs_width", "32"},
        {"vdr_xcvr_tx", "anlg_voltage", "1_0V"},
        {"vdr_xcvr_rx", "set_cdr_refclk_freq", "156.25"},
        {"vdr_xcvr_rx", "set_data_rate", "3125.0"},
        {"vdr_xcvr_rx", "enh_pcs_pma_width", "64"}, // as shipped: SymLink is off
        {"vdr_xcvr_rx", "anlg_voltage", "1_0V"},
        {"vdr_xcvr_rst", "SYS_CLK_IN_MHZ", "156"},
    };
    for (const auto &e : expected)
        QCOMPARE(ModuleParameter(folder + QLatin1String(e.file) + ".qsys", QLatin1String(e.parameter)),
                 QLatin1String(e.value));
    // The system-level parameter of the same name is not the module's.
    QDomDocument tx;
    QVERIFY(tx.setContent(TestFiles::Read(folder + "vdr_xcvr_tx.qsys")));
    // Takes the element right after the first system-level parameter. Its name is checked before
    // its value, so a fixture laid out differently fails here instead of passing by chance.
    const QDomElement decoy = tx.documentElement().firstChildElement(QStringLiteral("parameter")).nextSiblingElement();
    QCOMPARE(decoy.attribute(QStringLiteral("name")), QStringLiteral("set_cdr_refclk_freq"));
    QCOMPARE(decoy.attribute(QStringLiteral("value")), QStringLiteral("not this one"));

    QProcess xmllint;
    QStringList files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.qsys")}))
        files.append(folder + name);
    // Checked before xmllint starts: with fewer files the tool could succeed without having seen
    // the whole set.
    QCOMPARE(files.size(), 6);
    // xmllint has to be installed and on the search path; if it cannot start, the wait below fails
    // the test.
    xmllint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
    QVERIFY(xmllint.waitForFinished(30000));
    // Compared before the exit code, so that a parse error appears with its message.
    QCOMPARE(xmllint.readAllStandardError(), QByteArray());
    QCOMPARE(xmllint.exitCode(), 0);

    // SymLink on: the receiver rate is divided and its widths follow the divided rate.
    QVERIFY(CopyFamily(QStringLiteral("aa10"), m_work + "b", QStringLiteral("aa10")));
    // The step is not given the project again: it sees these changes because it works on the same
    // m_project. Only the output folder is replaced.
    Link()->Downstream()->SetSymLink(true);
    Link()->Downstream()->SetLinkRateDivision(8);
    Link()->RefClock()->SetLineRate(10312500000);
    // A second folder with fresh copies, since the files of the first one already carry the values
    // of the first run.
    step.SetOutputFolder(m_work + "b");
    QCOMPARE(step.Run(), 0u);
    const QString rx = m_work + QStringLiteral("b/src/aa10/vdr_xcvr_rx.qsys");
    // 10312.5 / 8 = 1289.0625. That lies below the 6.6 Gb/s limit, so both receiver widths become
    // 32.
    QCOMPARE(ModuleParameter(rx, QStringLiteral("set_data_rate")), QStringLiteral("1289.0625"));
    QCOMPARE(ModuleParameter(rx, QStringLiteral("enh_pcs_pma_width")), QStringLiteral("32"));
    QCOMPARE(ModuleParameter(rx, QStringLiteral("enh_pld_pcs_width")), QStringLiteral("32"));
    // The transmitter keeps the undivided 10312.5 Mb/s and therefore the width of 64.
    QCOMPARE(ModuleParameter(m_work + QStringLiteral("b/src/aa10/vdr_xcvr_tx.qsys"), QStringLiteral("enh_pcs_pma_width")),
             QStringLiteral("64"));
}

void TestTransceiverGeneration::standardI2cLeavesTheReceiverAsShipped()
{
    QVERIFY(CopyFamily(QStringLiteral("aa10"), m_work, QStringLiteral("aa10")));
    // With this link type the receiver file must stay byte for byte as copied, although the other
    // files are still edited.
    Link()->Downstream()->SetLinkType(0);
    // Gives k = 3 and a divided clock of 214.84375 MHz, so the 214 read from the reset file below
    // cannot be a value left over from the fixture's usual 156.25 MHz case.
    Link()->RefClock()->SetFrequency(644531250);
    IPGenTransceiverAltQStd step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), 0u);
    const QString folder = m_work + QStringLiteral("/src/aa10/");
    QCOMPARE(TestFiles::Read(folder + "vdr_xcvr_rx.qsys"), TestFiles::Read(Fixtures() + "/aa10/vdr_xcvr_rx.qsys"));
    // The run went on past the receiver.
    QCOMPARE(ModuleParameter(folder + "vdr_xcvr_rst.qsys", QStringLiteral("SYS_CLK_IN_MHZ")), QStringLiteral("214"));
}

void TestTransceiverGeneration::standardMissingParameter_data()
{
    QTest::addColumn<QString>("file");
    // Also selects the kind of damage: a name removes that parameter's line, an empty text
    // replaces the file by broken XML, and "*" deletes the file.
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QStringList>("untouched"); // files the run never reached
    // The ATX PLL counts as untouched here, so the fPLL is edited before it. Anyone reordering the
    // step has to adjust these lists.
    QTest::newRow("fPLL") << "vdr_xcvr_fpll" << "gui_actual_refclk_frequency" << 0x80030436u
                          << QStringList{"vdr_xcvr_atxpll", "vdr_xcvr_tx", "vdr_xcvr_rst"};
    QTest::newRow("transmitter, first parameter") << "vdr_xcvr_tx" << "set_cdr_refclk_freq" << 0x80030439u
                                                  << QStringList{"vdr_xcvr_rx", "vdr_xcvr_rst"};
    // The last parameter is the telling one: the values before it have been found by then and
    // still must not reach the file.
    QTest::newRow("receiver, last parameter") << "vdr_xcvr_rx" << "anlg_voltage" << 0x8003043cu
                                              << QStringList{"vdr_xcvr_rst"};
    // The reset file is the last one edited, so nothing is left that could stay untouched.
    QTest::newRow("reset") << "vdr_xcvr_rst" << "SYS_CLK_IN_MHZ" << 0x80030478u << QStringList{};
    QTest::newRow("divider not XML") << "vdr_refclk_div" << "" << 0x8003043fu
                                     << QStringList{"vdr_xcvr_tx", "vdr_xcvr_rx", "vdr_xcvr_rst"};
    // An absent file has a code of its own, one below the 0x8003043c that a missing receiver
    // parameter gives.
    QTest::newRow("receiver missing") << "vdr_xcvr_rx" << "*" << 0x8003043bu << QStringList{"vdr_xcvr_rst"};
}

// A file lacking one of its parameters fails with its parameter code and is not saved (the
// module's parameter of the system-level decoy does not count); the run stops there.
void TestTransceiverGeneration::standardMissingParameter()
{
    QFETCH(QString, file);
    QFETCH(QString, parameter);
    QFETCH(quint32, code);
    QFETCH(QStringList, untouched);
    QVERIFY(CopyFamily(QStringLiteral("aa10"), m_work, QStringLiteral("aa10")));
    const QString folder = m_work + QStringLiteral("/src/aa10/");
    const QString path = folder + file + QStringLiteral(".qsys");
    // Holds the text the file has when the step starts. The branches below update it together with
    // the file, so the later comparison is with the damaged file and not with the fixture.
    QByteArray shipped = TestFiles::Read(path);
    if (parameter == QLatin1String("*")) {
        QVERIFY(QFile::remove(path));
    } else if (parameter.isEmpty()) {
        shipped = "<system><module>";
        QVERIFY(TestFiles::Write(path, shipped));
    } else {
        // The closing quote belongs to the search text, so a longer name with the same beginning
        // does not match.
        const QByteArray name = "  <parameter name=\"" + parameter.toLatin1() + "\"";
        const int at = shipped.indexOf(name);
        QVERIFY(at >= 0);
        // Cuts from the indentation up to and including the line end: with the match at 100 and
        // the line end at 140, 41 bytes go. This relies on each parameter having a line of its
        // own.
        shipped.remove(at, shipped.indexOf('\n', at) - at + 1);
        QVERIFY(TestFiles::Write(path, shipped));
    }
    IPGenTransceiverAltQStd step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), code);
    // Proves that a failed file is not saved half edited. A deleted file has nothing to compare.
    if (parameter != QLatin1String("*"))
        QCOMPARE(TestFiles::Read(path), shipped);
    for (const QString &name : untouched)
        QCOMPARE(TestFiles::Read(folder + name + ".qsys"), TestFiles::Read(Fixtures() + "/aa10/" + name + ".qsys"));
}

void TestTransceiverGeneration::zeroLineRateFailsTheReceiver_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<int>("division");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<quint32>("code");
    QTest::newRow("Standard") << false << false << 8 << qint64(0) << 0x8003043cu;
    // The line rate is good here; dividing by zero is what fails, and it gives the same code as a
    // zero rate.
    QTest::newRow("Standard, SymLink, no division") << false << true << 0 << qint64(6250000000) << 0x8003043cu;
    QTest::newRow("Pro") << true << false << 8 << qint64(0) << 0x8003044fu;
    // The Pro step refuses a zero division even with SymLink off.
    QTest::newRow("Pro, no division") << true << false << 0 << qint64(6250000000) << 0x8003044fu;
}

// A rate that cannot be fitted fails the receiver with its parameter code at once (the fitting
// would double zero for ever); the receiver is not written.
void TestTransceiverGeneration::zeroLineRateFailsTheReceiver()
{
    QFETCH(bool, pro);
    QFETCH(bool, symLink);
    QFETCH(int, division);
    QFETCH(qint64, lineRate);
    QFETCH(quint32, code);
    Link()->RefClock()->SetLineRate(lineRate);
    Link()->Downstream()->SetSymLink(symLink);
    Link()->Downstream()->SetLinkRateDivision(division);
    if (pro) {
        // Edition and part have to be in place before Run; the Standard branch below needs
        // neither.
        InstallQuartus("19.1.0", "Pro");
        InsertionTestProject::ReadFpga(*m_project, QStringLiteral("Stratix 10"), QStringLiteral("1SG280HU2F50E2VG"));
        QVERIFY(CopyFamily(QStringLiteral("s10"), m_work, QStringLiteral("s10")));
        IPGenTransceiverAltQPro step;
        step.SetConfiguration(m_project);
        step.SetOutputFolder(m_work);
        QCOMPARE(step.Run(), code);
        // The template is there, so the absence of the filled script shows that the rate is
        // checked before anything is written.
        QVERIFY(!QFile::exists(m_work + QStringLiteral("/src/s10/vdr_xcvr_rx.tcl")));
    } else {
        QVERIFY(CopyFamily(QStringLiteral("aa10"), m_work, QStringLiteral("aa10")));
        IPGenTransceiverAltQStd step;
        step.SetConfiguration(m_project);
        step.SetOutputFolder(m_work);
        QCOMPARE(step.Run(), code);
        // The Standard step edits an existing file, so "not written" means unchanged bytes here
        // rather than an absent file.
        QCOMPARE(TestFiles::Read(m_work + QStringLiteral("/src/aa10/vdr_xcvr_rx.qsys")),
                 TestFiles::Read(Fixtures() + "/aa10/vdr_xcvr_rx.qsys"));
    }
}

void TestTransceiverGeneration::proScriptsAreFilled_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rxRate");
    // Both rates are 10312.5 halved twice, but the families write a different number of decimals,
    // four here and six for Arria 10. The comparison is by text, so the zeros count.
    QTest::newRow("Stratix 10") << "Stratix 10" << "1SG280HU2F50E2VG" << "s10" << "2578.1250";
    QTest::newRow("Arria 10") << "Arria 10" << "10AX048H2F34E2SG" << "a10" << "2578.125000";
}

// Quartus Pro 19.1, 156.25 MHz and 10.3125 Gb/s over a transceiver downstream link with SymLink
// off: every script is filled, and the stand-in qsys-script turns each into its .ip.
void TestTransceiverGeneration::proScriptsAreFilled()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, code);
    QFETCH(QString, rxRate);
    InstallQuartus("19.1.0", "Pro");
    InsertionTestProject::ReadFpga(*m_project, family, part);
    // Checks that the database had the part; otherwise the later failures would point at the step
    // instead.
    QCOMPARE(Link()->Fpga()->Part(), part);
    Link()->RefClock()->SetLineRate(10312500000);
    // Both families use the s10 templates; only the target folder carries the family's own code.
    QVERIFY(CopyFamily(QStringLiteral("s10"), m_work, code));
    IPGenTransceiverAltQPro step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), 0u);

    const QString folder = m_work + QStringLiteral("/src/") + code;
    const auto script = [&folder](const char *name) { return folder + QLatin1Char('/') + QLatin1String(name) + ".tcl"; };
    QCOMPARE(ScriptParameter(script("vdr_xcvr_atxpll"), "set_auto_reference_clock_frequency"), QStringLiteral("156.25"));
    // Half of the 10312.5 Mb/s line rate.
    QCOMPARE(ScriptParameter(script("vdr_xcvr_atxpll"), "set_output_clock_frequency"), QStringLiteral("5156.25"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_fpll"), "gui_analog_voltage"), QStringLiteral("1_0V"));
    QCOMPARE(ScriptParameter(script("vdr_refclk_div"), "gui_desired_outclk0_frequency"), QStringLiteral("156.25"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_tx"), "set_data_rate"), QStringLiteral("10312.5"));
    // Transmitter and receiver differ in width because their rates do: 10312.5 needs 64, while the
    // fitted 2578.125 stays at 32. The FIFO levels follow, 10 here and 5 for the receiver.
    QCOMPARE(ScriptParameter(script("vdr_xcvr_tx"), "enh_pcs_pma_width"), QStringLiteral("64"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_tx"), "enh_txfifo_pfull"), QStringLiteral("10"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rx"), "set_data_rate"), rxRate);
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rx"), "set_cdr_refclk_freq"), QStringLiteral("156.25"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rx"), "enh_pcs_pma_width"), QStringLiteral("32"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rx"), "enh_rxfifo_pfull"), QStringLiteral("5"));
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rst"), "SYS_CLK_IN_MHZ"), QStringLiteral("156"));
    // The tag is filled for Stratix 10 only, from the tile type of the part; for Arria 10 the
    // unfilled tag is the expected result.
    QCOMPARE(ScriptParameter(script("vdr_xcvr_rst"), "TILE_TYPE"),
             family == QLatin1String("Stratix 10") ? QStringLiteral("h_tile") : QStringLiteral("<TILE_TYPE>"));
    QVERIFY(TestFiles::Read(script("vdr_xcvr_tx")).contains("set_project_property DEVICE {" + part.toLatin1() + "}"));
    // The script names its output by full path, which is why the .ip files below appear in the
    // family folder whatever the working folder is.
    QVERIFY(TestFiles::Read(script("vdr_xcvr_tx")).contains("save_system {" + folder.toLatin1() + "/vdr_xcvr_tx.ip}"));

    if (code != QLatin1String("s10"))
        return; // the Arria 10 reset script keeps its tile tag: it is not a qsys-script input here
    const QString qsysScript = QStringLiteral(VEL_SOURCE_DIR "/tools/standins/qsys/bin/qsys-script");
    for (const char *name : {"vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_refclk_div", "vdr_xcvr_tx", "vdr_xcvr_rx", "vdr_xcvr_rst"}) {
        QProcess tool;
        // Started without a shell, so the script path needs no quoting even with blanks in it.
        tool.start(qsysScript, {QStringLiteral("--script=%1").arg(script(name))});
        QVERIFY(tool.waitForFinished(60000));
        // Both output streams become the failure message, as the exit code alone would not tell
        // which script line failed.
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardOutput() + tool.readAllStandardError());
        QVERIFY(QFile::exists(folder + QLatin1Char('/') + QLatin1String(name) + ".ip"));
    }
}

// The receiver template must be readable also when the link has no transceiver receiver; none is
// written then, and the run goes on.
void TestTransceiverGeneration::proI2cStillNeedsTheReceiverTemplate()
{
    InstallQuartus("19.1.0", "Pro");
    InsertionTestProject::ReadFpga(*m_project, QStringLiteral("Stratix 10"), QStringLiteral("1SG280HU2F50E2VG"));
    Link()->Downstream()->SetLinkType(0);
    // Chosen so that the divider matters: 644.53125 / 3 = 214.84375, which the divider script
    // shows in full and the reset script as 214.
    Link()->RefClock()->SetFrequency(644531250);
    QVERIFY(CopyFamily(QStringLiteral("s10"), m_work, QStringLiteral("s10")));
    const QString folder = m_work + QStringLiteral("/src/s10/");
    IPGenTransceiverAltQPro step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), 0u);
    QVERIFY(!QFile::exists(folder + "vdr_xcvr_rx.tcl"));
    QCOMPARE(ScriptParameter(folder + "vdr_refclk_div.tcl", "gui_desired_outclk0_frequency"), QStringLiteral("214.84375"));
    QCOMPARE(ScriptParameter(folder + "vdr_xcvr_rst.tcl", "SYS_CLK_IN_MHZ"), QStringLiteral("214"));

    // The same step runs again in the same folder with only this template gone, so the failure can
    // have no other cause. Its code differs from 0x8003044f, which stands for a receiver value
    // that cannot be set.
    QVERIFY(QFile::remove(folder + "vdr_xcvr_rx_x.tcl"));
    QCOMPARE(step.Run(), 0x8003044eu);
}

void TestTransceiverGeneration::quartus17TemplateSets_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("part");
    // When false, the engineering-sample templates are deleted from the copy before the run.
    QTest::addColumn<bool>("withEsSet");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("filled"); // which set was filled: "es", "normal" or nothing
    // Whether templates named *_es_x.tcl remain afterwards. With version 17 none do, whichever set
    // was picked; with version 18 they stay.
    QTest::addColumn<bool>("esLeft");
    QTest::newRow("17, ES part") << QByteArray("17.1.0") << "1SG280HU2F50E2VGS1" << true << 0u << "es" << false;
    QTest::newRow("17, production part") << QByteArray("17.1.0") << "1SG280HU2F50E2VG" << true << 0u << "normal"
                                         << false;
    // The normal templates are present, but the step does not fall back on them: it fails and
    // fills nothing.
    QTest::newRow("17, ES part, no ES set") << QByteArray("17.1.0") << "1SG280HU2F50E2VGS1" << false << 0x8003045au
                                            << "" << false;
    // The same part as in the first row gets the normal set here, so the version decides before
    // the part does.
    QTest::newRow("18, ES part") << QByteArray("18.0.0") << "1SG280HU2F50E2VGS1" << true << 0u << "normal" << true;
}

// Quartus 17 picks the template set by the part before any filling; later versions leave the
// folder as unpacked.
void TestTransceiverGeneration::quartus17TemplateSets()
{
    QFETCH(QByteArray, version);
    QFETCH(QString, part);
    QFETCH(bool, withEsSet);
    QFETCH(quint32, code);
    QFETCH(QString, filled);
    QFETCH(bool, esLeft);
    InstallQuartus(version, "Pro");
    // The part ending in S1 is found only because initTestCase added it to the family.
    InsertionTestProject::ReadFpga(*m_project, QStringLiteral("Stratix 10"), part);
    QVERIFY(CopyFamily(QStringLiteral("s10"), m_work, QStringLiteral("s10")));
    const QString folder = m_work + QStringLiteral("/src/s10/");
    if (!withEsSet) {
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*_es_x.tcl")}))
            QVERIFY(QFile::remove(folder + name));
    }
    IPGenTransceiverAltQPro step;
    step.SetConfiguration(m_project);
    step.SetOutputFolder(m_work);
    QCOMPARE(step.Run(), code);
    QCOMPARE(!QDir(folder).entryList({QStringLiteral("*_es_x.tcl")}).isEmpty(), esLeft);
    // The reset controller is left out of this list and checked on its own below.
    for (const char *name : {"vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_refclk_div", "vdr_xcvr_tx", "vdr_xcvr_rx"}) {
        const QByteArray text = TestFiles::Read(folder + QLatin1String(name) + ".tcl");
        // "<missing>" is what TestFiles::Read gives for a file that is not there, so this proves
        // that no script was written before the failure.
        if (filled.isEmpty())
            QCOMPARE(text, QByteArray("<missing>"));
        else
            QCOMPARE(text.startsWith("# engineering-sample parts"), filled == QLatin1String("es"));
    }
    if (!filled.isEmpty()) // the reset controller has one template for both
        QVERIFY(QFile::exists(folder + "vdr_xcvr_rst.tcl"));
}

// Expands to a main function, so these tests form an executable of their own, apart from the
// synthesis tests.
QTEST_GUILESS_MAIN(TestTransceiverGeneration)
#include "tst_TransceiverGeneration.moc"
