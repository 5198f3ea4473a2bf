/*
 * Tests which configurations the insertion step's check accepts or refuses, with which codes, log
 * lines and message boxes, in what order, and with what effect on the output folder. Before a data
 * row, init() builds a fresh valid project and an empty output folder; the test spoils part of it
 * and runs Check(), which drives a new IPInsertAlt wired to m_recorder. An Answers object alive
 * during the run stands in for the user. Dialog flags, the presenter, the link configuration and
 * the Project/Path setting outlive a row, so they must be put back. The last tests call the probe,
 * bit name and error text helpers directly.
 */
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/Mgt.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/InsertionTestProject.h"
#include "insertion/WideRangeModel.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/RunSettingsChecks.h"
#include "insertion/check/IPInsertAlt.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

using namespace InsertionTestProject;
using Change = std::function<void(CfgDB &)>;
// QFETCH carries column values in a QVariant, which accepts a custom type only once it is declared
// as a metatype; without these two lines the Change and button columns would not compile.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Answers every question box with the given button and records the boxes.
class Answers
{
public:
    // The lambda captures this, so the object has to stay in scope for the whole Check() whose
    // boxes it is to answer.
    explicit Answers(QMessageBox::StandardButton answer)
    {
        // SetPresenter hands back the presenter it replaces; it is kept so that the destructor can
        // reinstate it.
        m_before = VelMsgBox::SetPresenter(
            [this, answer](VelMsgBox::Kind kind, QWidget *, const QString &title, const QString &text,
                           QMessageBox::StandardButtons, QMessageBox::StandardButton) {
                // Title and text are joined so that one comparison covers both. A box without a
                // title is recorded as " | " followed by its text.
                boxes.append({kind, title + QStringLiteral(" | ") + text});
                // The chosen button applies to questions alone; critical and other boxes get Ok,
                // so a test set to No still lets an error box close normally.
                return kind == VelMsgBox::Kind::Question ? answer : QMessageBox::Ok;
            });
    }
    // Reinstating the old presenter here also covers a test that returns early from a failed
    // QCOMPARE; otherwise VelMsgBox would go on calling a lambda whose object is gone.
    ~Answers() { VelMsgBox::SetPresenter(m_before); }
    // Boxes in the order they were shown, added up over several Check() calls in one test. An
    // empty list shows that no box reached the presenter, not that no question arose: with dialogs
    // off a question is settled without it.
    QList<QPair<VelMsgBox::Kind, QString>> boxes;

private:
    VelMsgBox::Presenter m_before;
};

// Builds the form in which the step logs a code: the text, then the id on its own line as eight
// lower-case hex digits, as in "Message id : 0x8003041c".
QString WithId(const QString &text, quint32 code)
{
    // The arg() call binds to the literal alone, so a %1 inside the text is left as it is.
    return text + QStringLiteral("\nMessage id : 0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, not just each function, so no row
// sees the project or recorder of another. A slot named like a test with _data added supplies that
// test's rows.
class TestConfigurationCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validConfigurationPasses();
    void fault_data();
    void fault();
    void firstFaultIsReported();
    void deviceFault_data();
    void deviceFault();
    void instanceNames_data();
    void instanceNames();
    void everyShippedCoreFileNameIsTaken();
    void clockOutputBand_data();
    void clockOutputBand();
    void flowDecidesWhatIsChecked();
    void i2cPinsOfThePart_data();
    void i2cPinsOfThePart();
    void i2cPinsOnTheBallsOfTheCoresPinout_data();
    void i2cPinsOnTheBallsOfTheCoresPinout();

    void missingOutputFolder_data();
    void missingOutputFolder();
    void uncreatableOutputFolder();
    void fullOutputFolder_data();
    void fullOutputFolder();
    void hiddenOnlyFolderCountsAsEmpty();
    void systemEntriesAreNeitherListedNorRemoved();
    void protectedFolderIsRefused_data();
    void protectedFolderIsRefused();
    void rootIsRefused();
    void editionBuildsTheFamily_data();
    void editionBuildsTheFamily();

    void probeNetMapFillsSpareTriggerBits();
    void bitNames_data();
    void bitNames();
    void toolErrorText();

private:
    // Runs the check step on m_project; the step's reports land in m_recorder.
    quint32 Check();

    // One temporary directory serves the whole run, so whatever a row creates directly in it stays
    // visible to later rows; names in it need to differ per test or row.
    QTemporaryDir m_dir;
    // The current row's own output folder below m_dir, existing and empty when the test starts.
    QString m_out;
    // Owned here: created in init() and deleted in cleanup(). Tests change it in place before
    // calling Check().
    CfgDB *m_project = nullptr;
    // Owned like the project. It gathers the lines of every Check() in a test, so a test that
    // checks twice and compares line positions clears the lines in between.
    StepRecorder *m_recorder = nullptr;
    // Not owned. It stays null except in clockOutputBand(), which points it at a local object for
    // the length of one Check().
    Mgt *m_model = nullptr;
};

void TestConfigurationCheck::init()
{
    QVERIFY(m_dir.isValid());
    // Function and row name make the folder unique within m_dir: the row "boxes off" of
    // missingOutputFolder gets "out-missingOutputFolder-boxes_off". The replacement works on that
    // name only, not on the path of the temporary directory.
    m_out = m_dir.filePath(QStringLiteral("out-%1-%2")
                               .arg(QTest::currentTestFunction(), QTest::currentDataTag())
                               .replace(QLatin1Char(' '), QLatin1Char('_')));
    // The folder must exist and be empty, because a missing or filled one would raise a question
    // in the RTL flow and hide the fault a test is after.
    QVERIFY(QDir().mkpath(m_out));
    m_project = new CfgDB;
    // This is the baseline that validConfigurationPasses() proves good, so a refusal in another
    // test comes from that test's own change.
    MakeValid(*m_project, m_out);
    // The singleton is pointed at the settings inside this row's project, which ties it to the
    // project's lifetime; see cleanup().
    LinkTransceivers::Instance().SetLinkCfg(m_project->CoreInsertion()->LinkSettings());
    m_recorder = new StepRecorder;
    // Dialogs are a global switch, so it is set here as well as in cleanup() and no row depends on
    // what ran before it.
    VelMsgBox::SetShowDialogs(true);
    LayOutStepIds(1, false);
}

void TestConfigurationCheck::cleanup()
{
    // Cleared before the project is deleted, since the singleton was given a pointer to settings
    // that belong to the project.
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    delete m_recorder;
    delete m_project;
    // A test that switched dialogs off may have left early on a failed comparison, before its own
    // reset.
    VelMsgBox::SetShowDialogs(true);
    // protectedFolderIsRefused() stores a project folder in the settings; left there, it would
    // still count as the project folder in later rows.
    AppRuntimeSettings::instance()->remove(QStringLiteral("Project/Path"));
}

// Uses a new step for each call, so two checks in one test share the project, the recorder and the
// presenter but no state of the step. Returns 0 when the configuration passes, otherwise the code
// of the fault.
quint32 TestConfigurationCheck::Check()
{
    IPInsertAlt step;
    // The same recorder receives both kinds of report. It has to be connected before
    // CheckConfiguration(), or the opening line and the first status would be lost.
    IpInsertBase::ConnectToProgress(&step, m_recorder, m_recorder);
    step.SetConfiguration(m_project);
    step.SetWorkFolder(m_dir.filePath(QStringLiteral("work")));
    // Without a model set here the step keeps its own, whose frequency range is narrower than the
    // one clockOutputBand() needs.
    if (m_model)
        step.SetTransceiverModel(m_model);
    return step.CheckConfiguration();
}

void TestConfigurationCheck::validConfigurationPasses()
{
    // No is the stricter answer here: a question that should not be asked would make the check
    // fail as well as appear in the box list.
    Answers answers(QMessageBox::No);
    QCOMPARE(Check(), 0u);
    // The row first shows a zero time and then the result. The expected text also assumes that the
    // check takes less than a second.
    QCOMPARE(m_recorder->Statuses(0), (QStringList{"0:00:00", "Done (0:00:00)"}));
    QCOMPARE(m_recorder->Modes(0), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
    // The Arria 10's pin table is authored: the I2C pins are taken, with a warning line.
    QCOMPARE(m_recorder->Texts(),
             (QStringList{"Checking configuration...",
                          "The I2C pins SCL \"A3\" and SDA \"B3\" are taken as given: the pin table of the part "
                          "10AX048H2F34E2SG is not the vendor's and cannot confirm them. Check them against the "
                          "vendor's pin-out."}));
    QVERIFY(answers.boxes.isEmpty());
}

// Each change is applied to a fresh valid project. The message column holds only the detail lines;
// fault() adds the general text and the id that belong to the code.
void TestConfigurationCheck::fault_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("upstream") << Change([](CfgDB &p) {
        p.CoreInsertion()->LinkSettings()->Upstream()->SetEnableMGT(0, false);
    }) << 0x80030511u
                              << "No transceiver selected for the upstream link.\n"
                                 "Please select at least one transceiver.\n";
    // Link type 1 is the transceiver link. The baseline has no downstream transceiver enabled, so
    // changing the type alone is enough to cause the fault.
    QTest::newRow("downstream") << Change([](CfgDB &p) {
        p.CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(1);
    }) << 0x80030512u
                                << "No transceiver selected for the downstream link.\n"
                                   "Please select one transceiver.\n";
    // 20000000 lies inside the clock output band that clockOutputBand_data() tests (10000000 to
    // 280000000), so it is the transceiver's range that refuses it.
    QTest::newRow("reference clock below the transceiver's range") << Change([](CfgDB &p) {
        p.CoreInsertion()->LinkSettings()->RefClock()->SetFrequency(20000000);
    }) << 0x80030513u
                                << "Invalid reference clock configuration.\n"
                                   "Please review the link configuration page to solve the problem.\n";
    // Flow 0 is the netlist flow, the one in which sampling clocks are required; in the RTL flow
    // the same project would pass this point. Both units are named in one message, one line each.
    QTest::newRow("sampling clock, netlist flow") << Change([](CfgDB &p) {
        p.SetFlow(0);
        p.CoreInsertion()->CaptureUnits()->AddCaptureUnit(true);
        for (int u = 0; u < 2; ++u)
            p.CoreInsertion()->CaptureUnits()->CaptureUnit(u)->SetSamplingClock(QString());
        // The new unit gets a data signal so that its group is not empty, which would be a fault
        // of its own with code 0x80030510.
        AddSignal(p.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->DataGroup(0), "d", 1, true, false);
    }) << 0x80030515u
                                << "Capture unit \"cu\" has no sampling clock defined.\n"
                                   "Capture unit \"Capture Unit 2\" has no sampling clock defined.\n";
    // The line rate is part of the reference clock check, so it fails with the same code and
    // message as a frequency out of range.
    QTest::newRow("negative line rate") << Change([](CfgDB &p) {
        p.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(-5);
    }) << 0x80030513u
                                << "Invalid reference clock configuration.\n"
                                   "Please review the link configuration page to solve the problem.\n";
    // Two kinds of wrong depth: 0, and 3000, which lies between 1024 and 8192 but is not one of
    // the four supported sizes. Both units are reported together.
    QTest::newRow("FIFO depth 0") << Change([](CfgDB &p) {
        p.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SetFifoDepth(0);
        p.CoreInsertion()->CaptureUnits()->AddCaptureUnit(true);
        AddSignal(p.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->DataGroup(0), "d", 1, true, false);
        p.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->SetFifoDepth(3000);
    }) << 0x8003051cu
                                  << "Capture unit \"cu\" has FIFO depth 0; the VELDRIX IP supports 1024, 2048, 4096 and 8192.\n"
                                     "Capture unit \"Capture Unit 2\" has FIFO depth 3000; the VELDRIX IP supports 1024, "
                                     "2048, 4096 and 8192.\n";
    // A group counts as empty in two ways: its signal is still listed but not marked as data, or
    // it holds no signal, as in the group added here. Both give the same line.
    QTest::newRow("data flags off") << Change([](CfgDB &p) {
        CfgDBCaptureUnit *unit = p.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
        unit->DataGroup(0)->Signal(0)->SetData(false);
        unit->AddDataGroup();
    }) << 0x80030510u
                                << "Data group \"dg\" in capture unit \"cu\" doesn't contain any signal.\n"
                                   "Data group \"Data Group 2\" in capture unit \"cu\" doesn't contain any signal.\n";
}

// Each fault fails the step on row 0 with "Error", its message followed by the code's text and
// id (with a box requested), and the code's text and id once more.
void TestConfigurationCheck::fault()
{
    QFETCH(Change, change);
    QFETCH(quint32, code);
    QFETCH(QString, message);
    // The change has to come before Check(), which builds its step from the project as it stands
    // at that moment.
    change(*m_project);
    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), code);

    QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Error (0:00:00)"));
    // A refused check ends as stopped, not as done, so the progress row differs from that of a
    // passing run in mode as well as in text.
    QCOMPARE(m_recorder->Modes(0), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressStopped}));
    const QString text = ReturnMessages::instance()->GetMessage(code);
    // Checks after the downstream link's follow the warning about the I2C pins (an authored table).
    QList<StepRecorder::Line> lines = m_recorder->lines;
    // Lines of type 1 are warnings. The upstream and downstream rows fail before the I2C warning
    // is logged and the later rows after it; dropping it gives all rows the same three lines.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const StepRecorder::Line &l) { return l.type == 1; }),
                lines.end());
    QCOMPARE(lines.size(), 3);
    // The detail message already ends in a line break, so the added one leaves a blank line before
    // the code's text. The id comes last.
    QCOMPARE(lines.at(1).text, WithId(message + QLatin1Char('\n') + text, code));
    QCOMPARE(lines.at(2).text, WithId(text, code));
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(lines.at(i).type, 2u);
        QVERIFY(lines.at(i).msgBox);
    }
}

// Plants several faults at once and removes them step by step, which fixes the order of the
// checks: instance name, output folder, then the link. Inserting a check in between, or moving
// one, changes the code expected here.
void TestConfigurationCheck::firstFaultIsReported()
{
    m_project->CoreInsertion()->LinkSettings()->Downstream()->SetLinkType(1);
    m_project->CoreInsertion()->LinkSettings()->RefClock()->SetFrequency(1);
    m_project->CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0)->Signal(0)->SetData(false);
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(QString());
    Answers answers(QMessageBox::Yes);
    // The missing folder wins although the link, the clock and the data group are broken too.
    QCOMPARE(Check(), 0x8003041du);
    QCOMPARE(answers.boxes.size(), 1);
    QCOMPARE(answers.boxes.first().first, VelMsgBox::Kind::Critical);
    QCOMPARE(answers.boxes.first().second,
             QStringLiteral("No Output Folder Specified. | No output folder defined.\n"
                            "Please select an output folder before generating an IP."));

    // Only the log is cleared. The boxes keep adding up, which is why the next comparison takes
    // the last one.
    m_recorder->lines.clear();
    // The folder is still empty as well, so this code shows that the name is checked before the
    // folder.
    m_project->CoreInsertion()->RunInsertion()->SetIpInstanceName(QString());
    QCOMPARE(Check(), 0x8003041cu);
    QCOMPARE(answers.boxes.last().second,
             QStringLiteral("No Instance Name Specified. | No VELDRIX IP instance name defined.\n"
                            "Please specify an instance name before generating an IP."));
    // The message-box checks log nothing of their own; the step logs the code.
    QCOMPARE(m_recorder->Texts(), (QStringList{"Checking configuration...",
                                               WithId("No instance name defined.", 0x8003041c)}));

    // With name and folder repaired the downstream fault comes up. The clock and the data group
    // are still wrong and stay unreported.
    m_project->CoreInsertion()->RunInsertion()->SetIpInstanceName(QStringLiteral("vdr_top"));
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(m_out);
    m_recorder->lines.clear();
    QCOMPARE(Check(), 0x80030512u);
    QCOMPARE(m_recorder->lines.size(), 3); // one check reported, not the later ones
}

namespace {

} // namespace

void TestConfigurationCheck::deviceFault_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    // A part text full of separators, brackets and path pieces. The expected message quotes it
    // unchanged, so it must not be shortened, split or interpreted on its way to the log.
    const QString hostile = QStringLiteral("10AX048H2F34E2SG;exec rm -rf ~ [x] $y {../../..}");
    // The string is captured by value because the change runs in deviceFault(), long after this
    // function and its locals are gone.
    QTest::newRow("part unknown to the database") << Change([hostile](CfgDB &p) { ReadFpga(p, "Arria 10", hostile); })
                                                  << QStringLiteral("FPGA part \"%1\" of the project is not in the device "
                                                                    "database.").arg(hostile);
    QTest::newRow("part as a path") << Change([](CfgDB &p) { ReadFpga(p, "Arria 10", "../../.."); })
                                    << "FPGA part \"../../..\" of the project is not in the device database.";
    QTest::newRow("no part") << Change([](CfgDB &p) { p.CoreInsertion()->LinkSettings()->Fpga()->SetPart(""); })
                             << "No FPGA part is chosen.";
    QTest::newRow("no family") << Change([](CfgDB &p) { p.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(""); })
                               << "No FPGA family is chosen.";
    QTest::newRow("family unknown to the database")
        << Change([](CfgDB &p) { ReadFpga(p, "Arria 10;x", "10AX048H2F34E2SG"); })
        << "FPGA family \"Arria 10;x\" is not in the device database.";
    // Family and part both exist in the database here; it is the pair that does not match, so
    // looking up each on its own would not find the fault.
    QTest::newRow("part of another family")
        << Change([](CfgDB &p) { ReadFpga(p, "Cyclone 10", "10AX048H2F34E2SG"); })
        << "FPGA part \"10AX048H2F34E2SG\" is not a part of family \"Cyclone 10\" in the device database.";
}

// A run for no part, or one the database does not know, is refused with a line that names it, as
// the first check after the instance name: the output folder is neither questioned nor emptied.
void TestConfigurationCheck::deviceFault()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    change(*m_project);
    // The file makes the output folder non-empty, so a check that reached the folder would ask to
    // empty it.
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/mine.vhd"), "x"));
    // Yes would let the folder be emptied, so the surviving file and the empty box list show that
    // the device check comes before that question.
    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), 0x80010005u);
    QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Error (0:00:00)"));
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(QFile::exists(m_out + QStringLiteral("/mine.vhd")));
    QCOMPARE(m_recorder->lines.size(), 3);
    // Unlike the lines in fault(), this one carries no message id: it is the detail followed by
    // the advice on where to choose the device.
    QCOMPARE(m_recorder->lines.at(1).text,
             message + QStringLiteral("\nPlease choose the FPGA on the link configuration page before generating the "
                                      "VELDRIX IP."));
    QCOMPARE(m_recorder->lines.at(1).type, 2u);
    QVERIFY(m_recorder->lines.at(1).msgBox);
}

void TestConfigurationCheck::instanceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("taken"); // empty: the name passes
    QTest::newRow("the default") << "vdr_top" << "";
    QTest::newRow("a name of the user's") << "debug_core_1" << "";
    QTest::newRow("near the default") << "vdr_top2" << "";
    // Only whole names collide: "vdr_mem" is the beginning of "vdr_mem_cu_1024" and still passes.
    QTest::newRow("near a memory") << "vdr_mem" << "";
    QTest::newRow("identification ROM") << "vdr_ipir" << "vdr_ipir";
    // Case is ignored in the comparison, and the message shows the name in the core's spelling, so
    // "VDR_IPIR" is reported as "vdr_ipir".
    QTest::newRow("in capitals") << "VDR_IPIR" << "vdr_ipir";
    QTest::newRow("receive RAM wrapper") << "vdr_rx_msg_ram_wrapper" << "vdr_rx_msg_ram_wrapper";
    QTest::newRow("memory wrapper of a depth") << "vdr_mem_cu_1024" << "vdr_mem_cu_1024";
    QTest::newRow("pointer FIFO wrapper") << "vdr_pointer_fifo_64" << "vdr_pointer_fifo_64";
    QTest::newRow("receive RAM") << "vdr_rx_msg_ram" << "vdr_rx_msg_ram";
    QTest::newRow("transceiver link wrapper") << "gt_link" << "gt_link";
    QTest::newRow("a core unit") << "vdr_capture_unit" << "vdr_capture_unit";
    QTest::newRow("a common unit") << "Cdc" << "cdc";
    QTest::newRow("a template") << "vdr_xcvr_tx_es_x" << "vdr_xcvr_tx_es_x";
    QTest::newRow("the core's configuration package") << "vdr_cfg_pkg" << "vdr_cfg_pkg";
    // The clash need not be the name itself. An instance "vdr" would bring along a "vdr_wrapper",
    // which the core already has, so the derived name is the one reported.
    QTest::newRow("its wrapper is the core's own") << "vdr" << "vdr_wrapper";
}

// An instance name that would give a file or unit the name of one the core writes is refused with
// the name it would take, before anything else is checked.
void TestConfigurationCheck::instanceNames()
{
    QFETCH(QString, name);
    QFETCH(QString, taken);
    m_project->CoreInsertion()->RunInsertion()->SetIpInstanceName(name);
    Answers answers(QMessageBox::Yes);
    const quint32 rc = Check();
    if (taken.isEmpty()) {
        QCOMPARE(rc, 0u);
        QVERIFY(answers.boxes.isEmpty());
        return;
    }
    QCOMPARE(rc, 0x8003051bu);
    QCOMPARE(answers.boxes.size(), 1);
    QCOMPARE(answers.boxes.first().first, VelMsgBox::Kind::Critical);
    // The quote after the taken name is left out of the pattern, so the message may go on, for
    // instance with a file extension.
    QVERIFY2(answers.boxes.first().second.contains(QStringLiteral("\"%1\" makes the file or design unit \"%2")
                                                       .arg(name, taken)),
             qPrintable(answers.boxes.first().second));
    // The log gets just the code's general text; the name that clashes appears in the box.
    QVERIFY(m_recorder->Texts().contains(WithId("The instance name is also the name of a debug core file.", 0x8003051b)));
}

// Every file the shipped template tree holds is a name the instance may not make.
void TestConfigurationCheck::everyShippedCoreFileNameIsTaken()
{
    int files = 0;
    // VEL_SOURCE_DIR has to be defined as a string literal by the build, since it is joined to the
    // path at compile time.
    QDirIterator it(QStringLiteral(VEL_SOURCE_DIR "/resources/hdl"), {"*.vhd", "*.v", "*.qsys", "*.tcl", "*.sdc", "*.xdc"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Strips the last suffix only, so a file "a.b.vhd" would be looked up as "a.b".
        const QString stem = QFileInfo(it.next()).completeBaseName();
        ++files;
        QVERIFY2(!RunSettingsChecks::CoreFileNameTaken(stem).isEmpty(), qPrintable(stem));
    }
    // A wrong source path would give an empty loop and a test that passes without looking at a
    // single file; the count rules that out.
    QVERIFY(files > 100);
}

void TestConfigurationCheck::clockOutputBand_data()
{
    // The column type must match the values exactly, hence the qint64 casts on plain integer
    // literals in the rows.
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<bool>("clockOut");
    QTest::addColumn<quint32>("code");
    // Both limits belong to the band: 10000000 and 280000000 pass, one less or one more is
    // refused.
    QTest::newRow("lowest") << qint64(10000000) << true << 0u;
    QTest::newRow("below") << qint64(9999999) << true << 0x80030513u;
    QTest::newRow("highest") << qint64(280000000) << true << 0u;
    QTest::newRow("above") << qint64(280000001) << true << 0x80030513u;
    // The band applies only while the clock output is on, so the same 280000001 passes with it
    // off. The next row shows that the transceiver's own range holds either way.
    QTest::newRow("above, output off") << qint64(280000001) << false << 0u;
    QTest::newRow("outside the model's range") << qint64(1000000001) << false << 0x80030513u;
}

void TestConfigurationCheck::clockOutputBand()
{
    QFETCH(qint64, frequency);
    QFETCH(bool, clockOut);
    QFETCH(quint32, code);
    // The usual model already refuses 20000000, as fault_data() shows, so the lower limit of the
    // band could not be reached with it.
    WideRangeModel model;
    m_model = &model;
    CfgDBRefClock *clock = m_project->CoreInsertion()->LinkSettings()->RefClock();
    clock->SetFrequency(frequency);
    clock->SetClockOutEnable(clockOut);
    Answers answers(QMessageBox::Yes);
    const quint32 rc = Check();
    // Reset before the comparison: a failed QCOMPARE returns at once, and the next row would then
    // use a pointer to a model that no longer exists.
    m_model = nullptr;
    QCOMPARE(rc, code);
}

// The netlist flow leaves the output folder alone and needs sampling clocks; the RTL flow the
// reverse.
void TestConfigurationCheck::flowDecidesWhatIsChecked()
{
    CfgDBRunInsertion *run = m_project->CoreInsertion()->RunInsertion();
    // Both faults are present from the start, so each flow has to pick out its own and pass over
    // the other.
    run->SetOutputFolder(QString());
    m_project->CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SetSamplingClock(QString());
    Answers answers(QMessageBox::Yes);
    m_project->SetFlow(0);
    QCOMPARE(Check(), 0x80030515u);
    // No box means that the netlist flow did not look at the missing output folder.
    QVERIFY(answers.boxes.isEmpty());
    m_project->SetFlow(1);
    QCOMPARE(Check(), 0x8003041du);
    // The sampling clock is still unset here, and the RTL flow passes all the same.
    run->SetOutputFolder(m_out);
    QCOMPARE(Check(), 0u);
}

// Link type 0 is the I2C link. The reason column lists the complete refusal, including the closing
// advice; warned is true only in rows that pass on a pin table that cannot confirm the pins.
void TestConfigurationCheck::i2cPinsOfThePart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    QTest::addColumn<QString>("reason"); // empty: the check passes
    QTest::addColumn<bool>("warned");
    const QString select = QStringLiteral("Please select the I2C pins on the link configuration page.\n");
    const QString noBall = QStringLiteral("The I2C %1 pin \"%2\" is not a ball name (capital letters, then digits, as "
                                          "in A4 or AB12).\n");
    // The Cyclone 10's pin table is authored: it neither confirms nor denies a ball.
    const char *cyclone = "10CX220YF780I5G";
    QTest::newRow("authored: pins kept from an Arria 10") << cyclone << 0 << "A3" << "A4" << "" << true;
    QTest::newRow("authored: balls the table lacks") << cyclone << 0 << "H12" << "J12" << "" << true;
    // The table's entry alone does not refuse a ball. A1 passes with the baseline's lanes, while
    // i2cPinsOnTheBallsOfTheCoresPinout() refuses it once lane 0 of bank GXBL1C uses it.
    QTest::newRow("authored: a ball the table gives a transceiver") << cyclone << 0 << "A1" << "B3" << "" << true;
    QTest::newRow("authored: a constraint after the ball") << cyclone << 0 << "A3" << "A4;x"
                                                           << noBall.arg("SDA", "A4;x") + select << false;
    QTest::newRow("authored: a Tcl command") << cyclone << 0 << "[exit 3]" << "A4"
                                             << noBall.arg("SCL", "[exit 3]") + select << false;
    QTest::newRow("authored: SCL and SDA on one pin")
        << cyclone << 0 << "B3" << "B3"
        << "The I2C SCL and SDA pins are both \"B3\": one pin cannot carry both lines.\n" + select << false;
    // A pattern that ends in $ would accept "BN2\n", because $ also matches before a final line
    // break. The whole text has to be a ball name.
    QTest::newRow("authored: a line break after the ball") << cyclone << 0 << "BN2\n" << "B3"
                                                           << noBall.arg("SCL", "BN2\n") + select << false;
    // An empty pin gets its own wording rather than the complaint about the form of a ball name.
    QTest::newRow("authored: SCL unset") << cyclone << 0 << "" << "B3" << "No I2C SCL pin is chosen.\n" + select << false;
    // Both texts are malformed and equal, yet nothing is refused or warned about, since the
    // transceiver link does not use these pins.
    QTest::newRow("transceiver link: the I2C pins are not used") << cyclone << 1 << "A4;x" << "A4;x" << "" << false;
    // The Kintex-7's table is the vendor's: a ball it does not list as an I/O pin is refused.
    const char *kintex = "xc7k70tfbg484-1";
    // The third place takes an optional explanation: empty for a ball the package lacks, or the
    // dedicated pin's name for a ball that exists but is no I/O pin.
    const QString notOfPart = QStringLiteral("The I2C %1 pin \"%2\" is not an I/O pin of the part xc7k70tfbg484-1%3.\n");
    QTest::newRow("converted: two I/O pins") << kintex << 0 << "A8" << "AA9" << "" << false;
    QTest::newRow("converted: a ball the package lacks") << kintex << 0 << "A8" << "BU1"
                                                         << notOfPart.arg("SDA", "BU1", "") + select << false;
    QTest::newRow("converted: the analog monitor's input")
        << kintex << 0 << "L12" << "AA9" << notOfPart.arg("SCL", "L12", ": it is the dedicated pin VP_0") + select
        << false;
    // The form is checked before the pin table: the refusal speaks of the ball name, not of a pin
    // missing from the part.
    QTest::newRow("converted: a constraint after an I/O pin") << kintex << 0 << "A8;x" << "AA9"
                                                              << noBall.arg("SCL", "A8;x") + select << false;
}

// With the I2C link, a pin text that is no ball name would reach the user's constraints, two lines
// on one pin cannot be placed, and on a part with the vendor's pin table a ball that is not one of
// its I/O pins (kept when the part changed, say) does not exist or carries something else: the
// downstream check refuses them, naming the pin (and the part). On a part whose pin table is
// authored the pins are taken with one warning line. A Quartus road runs the whole step; the other
// vendor's parts are refused by its edition check first, so their rows ask the shared check alone.
void TestConfigurationCheck::i2cPinsOfThePart()
{
    QFETCH(QString, part);
    QFETCH(int, linkType);
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QString, reason);
    QFETCH(bool, warned);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    // Tells the vendors apart by the start of the part name: "10CX220YF780I5G" against
    // "xc7k70tfbg484-1". This holds for the parts in this table.
    const bool intel = part.startsWith("10");
    link->Fpga()->SetFamily(intel ? QStringLiteral("Cyclone 10") : QStringLiteral("Kintex-7"));
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->Downstream()->SetLinkType(linkType);
    // With link type 1 a downstream transceiver has to be on, or the check would fail for that
    // reason and the row would say nothing about the pins.
    link->Downstream()->SetEnableMGT(0, linkType == 1);
    link->Downstream()->SetSclPin(scl);
    link->Downstream()->SetSdaPin(sda);
    const QString warning =
        warned ? QStringLiteral("The I2C pins SCL \"%1\" and SDA \"%2\" are taken as given: the pin table of the part %3 "
                                "is not the vendor's and cannot confirm them. Check them against the vendor's pin-out.")
                     .arg(scl, sda, part)
               : QString();
    // Both answers are compared in every row, so a refused pin must not also be warned about, and
    // an accepted one must give an empty refusal.
    QCOMPARE(IPInsert::I2cPinRefusal(*link, m_project->Flow()), reason);
    QCOMPARE(IPInsert::I2cPinWarning(*link, m_project->Flow()), warning);
    if (!intel)
        return;

    Answers answers(QMessageBox::Yes);
    const quint32 code = IPInsert::DownstreamError;
    QCOMPARE(Check(), reason.isEmpty() ? 0u : code);
    QStringList expected{QStringLiteral("Checking configuration...")};
    if (reason.isEmpty()) {
        QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Done (0:00:00)"));
        if (warned)
            expected << warning;
        // Comparing the complete log also catches a warning that appears where none is expected.
        QCOMPARE(m_recorder->Texts(), expected);
        if (warned) {
            // The warning has type 1 and asks for no box, so it does not hold up a run that goes
            // on to succeed.
            QCOMPARE(m_recorder->lines.at(1).type, 1u);
            QVERIFY(!m_recorder->lines.at(1).msgBox);
        }
        return;
    }
    QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Error (0:00:00)"));
    expected << WithId(reason + '\n' + ReturnMessages::instance()->GetMessage(code), code)
             << ReturnMessages::instance()->GetMessageWithId(code);
    QCOMPARE(m_recorder->Texts(), expected);
    QCOMPARE(m_recorder->lines.at(1).type, 2u);
    QVERIFY(m_recorder->lines.at(1).msgBox);
}

void TestConfigurationCheck::i2cPinsOnTheBallsOfTheCoresPinout_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("flow");
    QTest::addColumn<QString>("lanes");  // the upstream lanes on, lane 0 first, in bank GXBL1C
    QTest::addColumn<int>("refClock");   // the reference-clock input of bank GXBL1C
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    // An entry has three parts, "line|ball|signal", which the test takes apart to build the
    // refusal. "SCL|A1|GXBL1C_TX_CH0p (MGT_TxP0)" becomes a sentence about SCL, A1 and that
    // signal.
    QTest::addColumn<QStringList>("taken"); // the refused pins' signals; empty: the pins are taken
    const int netlist = 0;
    const int rtl = 1;
    const QList<QPair<QString, QString>> families{{"Arria 10", "10AX048H2F34E2SG"},
                                                  {"Cyclone 10", "10CX220YF780I5G"},
                                                  {"Stratix 10", "1SG280LU2F50E1VG"}};
    for (const auto &family : families) {
        // The byte array is kept in a variable because name points into it; calling constData() on
        // the temporary would leave name dangling for the addRow() calls.
        const QByteArray tag = family.first.toUtf8();
        const char *name = tag.constData();
        // Stratix 10 names its reference clock input differently, so the expected signal depends
        // on the family although the ball, AE1, is the same.
        const QString clock = family.first == "Stratix 10" ? "REFCLK_GXBL1C_CH0p" : "REFCLK_GXBL1C_CHBp";
        QTest::addRow("%s: SCL and SDA on the transmit pins of lanes 0 and 1", name)
            << family.second << rtl << "11" << 0 << "A1" << "E1"
            << QStringList{"SCL|A1|GXBL1C_TX_CH0p (MGT_TxP0)", "SDA|E1|GXBL1C_TX_CH1p (MGT_TxP1)"};
        QTest::addRow("%s: SDA on the reference clock", name)
            << family.second << rtl << "1" << 0 << "H12" << "AE1" << QStringList{"SDA|AE1|" + clock + " (MGT_REFCLK_P0)"};
        // The negative leg of a pair is occupied as well. The message gives that leg's own signal,
        // CH0n, beside the port name MGT_TxP0.
        QTest::addRow("%s: SCL on the negative leg of lane 0, netlist flow", name)
            << family.second << netlist << "1" << 0 << "B1" << "H12" << QStringList{"SCL|B1|GXBL1C_TX_CH0n (MGT_TxP0)"};
    }
    const QString cyclone = "10CX220YF780I5G";
    // This row and the next use the same ball and differ in flow. C1 is refused in the netlist
    // flow and free in the RTL flow over I2C, where the pin-out has no receive pin.
    QTest::newRow("Cyclone 10: the receive pin of lane 0, netlist flow")
        << cyclone << netlist << "1" << 0 << "C1" << "H12" << QStringList{"SCL|C1|GXBL1C_RX_CH0p (MGT_RxP0)"};
    QTest::newRow("Cyclone 10: the receive pin of lane 0, RTL flow over the I2C link")
        << cyclone << rtl << "1" << 0 << "C1" << "H12" << QStringList();
    // E1 is the transmit pin of lane 1, as the first row of each family shows; with just lane 0
    // on, it is free.
    QTest::newRow("Cyclone 10: the transmit pin of a lane that is off") << cyclone << rtl << "1" << 0 << "E1" << "H12"
                                                                        << QStringList();
    // Only the chosen clock input is occupied: with input 1 selected AG1 is refused, while AE1,
    // the ball of input 0, is accepted for SDA.
    QTest::newRow("Cyclone 10: the second reference-clock input")
        << cyclone << rtl << "1" << 1 << "AG1" << "AE1" << QStringList{"SCL|AG1|REFCLK_GXBL1C_CHTp (MGT_REFCLK_P1)"};
    // Lanes keep their numbers when others are off: lane 5 alone is reported as TxP5, not as TxP0.
    // A1, the pin of lane 0, is free here.
    QTest::newRow("Cyclone 10: a lane's transmit pin, lane 5 on its own")
        << cyclone << rtl << "000001" << 0 << "AA1" << "A1" << QStringList{"SCL|AA1|GXBL1C_TX_CH5p (MGT_TxP5)"};
}

// On a part whose pin table is authored any ball name is taken, but not a ball that the core's
// pin-out gives one of its transceiver or reference-clock pins in the project's flow: the check
// refuses it before any tool runs, naming the pin-out's signal. Balls the pin-out leaves free are
// taken with the warning.
void TestConfigurationCheck::i2cPinsOnTheBallsOfTheCoresPinout()
{
    QFETCH(QString, part);
    QFETCH(int, flow);
    QFETCH(QString, lanes);
    QFETCH(int, refClock);
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QStringList, taken);
    m_project->SetFlow(flow);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(FpgaDb::Instance()->FamilyOfPart(part)->Name());
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->Upstream()->SetBank(QStringLiteral("GXBL1C"));
    // Every lane is written, including those past the end of the string, so lanes that the
    // baseline had switched on do not leak in. "000001" turns on lane 5 and nothing else.
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane)
        link->Upstream()->SetEnableMGT(lane, lane < lanes.size() && lanes.at(lane) == '1');
    link->RefClock()->SetBank(QStringLiteral("GXBL1C"));
    link->RefClock()->SetRefClock(refClock);
    link->Downstream()->SetSclPin(scl);
    link->Downstream()->SetSdaPin(sda);
    QString reason;
    for (const QString &pin : taken)
        reason += QStringLiteral("The I2C %1 pin \"%2\" is taken: the core's pin-out places %3 on it.\n")
                      .arg(pin.section('|', 0, 0), pin.section('|', 1, 1), pin.section('|', 2));
    // The advice closes the refusal once, however many pins it names.
    if (!reason.isEmpty())
        reason += QStringLiteral("Please select the I2C pins on the link configuration page.\n");
    QCOMPARE(IPInsert::I2cPinRefusal(*link, flow), reason);
    // Exactly one of the two texts is filled in each row: pins are either refused or accepted with
    // the warning.
    QCOMPARE(IPInsert::I2cPinWarning(*link, flow).isEmpty(), !reason.isEmpty());

    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), reason.isEmpty() ? 0u : IPInsert::DownstreamError);
    if (!reason.isEmpty())
        QVERIFY2(m_recorder->Texts().contains(WithId(reason + '\n' + ReturnMessages::instance()->GetMessage(
                                                                           IPInsert::DownstreamError),
                                                     IPInsert::DownstreamError)),
                 qPrintable(m_recorder->Texts().join('\n')));
}

void TestConfigurationCheck::missingOutputFolder_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<quint32>("code");
    QTest::newRow("yes creates it") << "window" << QMessageBox::Yes << 0u;
    QTest::newRow("no") << "window" << QMessageBox::No << 0x8003041eu;
    // A script generates alike whether its boxes are switched off or nobody can see them.
    QTest::newRow("boxes off") << "boxes off" << QMessageBox::No << 0u;
    QTest::newRow("nobody sees") << "nobody sees" << QMessageBox::No << 0u;
}

void TestConfigurationCheck::missingOutputFolder()
{
    QFETCH(QString, asked);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(quint32, code);
    // Two missing levels, so that creating the folder has to create its parent too.
    const QString folder = m_out + QStringLiteral("/two/levels");
    const QString question = QStringLiteral("Output folder \"%1\" doesn't exist.\n\n"
                                            "Press Yes to create the folder and continue.\nPress No to abort.")
                                 .arg(folder);
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(folder);
    VelMsgBox::SetShowDialogs(asked != QLatin1String("boxes off"));
    VelMsgBox::SetUnattended(asked == QLatin1String("nobody sees"));
    // Both spies have to exist before Check(), since a signal sent earlier is not recorded.
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    QSignalSpy channel(VelMsgBox::instance(), &VelMsgBox::MessageChannel);
    Answers answers(answer);
    const quint32 rc = Check();
    // Restored before the comparisons, which return on failure. Neither init() nor cleanup()
    // resets the unattended flag, so a leftover would change the rows that follow.
    VelMsgBox::SetUnattended(false);
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(rc, code);
    // Ties the folder to the result: it exists after a run that passes and has not been created
    // after No.
    QCOMPARE(QDir(folder).exists(), code == 0);
    if (asked == QLatin1String("window")) {
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().second, QStringLiteral("Output Folder Doesn't Exist. | ") + question);
        return;
    }
    QVERIFY(answers.boxes.isEmpty());
    // The question and the answer taken are said where the script's reader sees them.
    if (asked == QLatin1String("nobody sees")) {
        // Argument 2 of the signal is the text of the question and argument 4 the answer that was
        // assumed.
        QCOMPARE(unanswered.count(), 1);
        QCOMPARE(unanswered[0][2].toString(), question);
        QCOMPARE(unanswered[0][4].value<QMessageBox::StandardButton>(), QMessageBox::Yes);
    } else {
        QCOMPARE(channel.count(), 1);
        QCOMPARE(channel[0][0].toString(), question);
    }
}

// A folder that cannot be made (a file stands where its parent would be): a critical box, not a
// question, and the code for it.
void TestConfigurationCheck::uncreatableOutputFolder()
{
    // A plain file cannot hold a folder, so creating "a-file/out" fails whatever rights the user
    // has.
    QVERIFY(TestFiles::Write(m_dir.filePath(QStringLiteral("a-file")), "x"));
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(m_dir.filePath(QStringLiteral("a-file/out")));
    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), 0x8003041fu);
    // The folder does not exist, so the question whether to create it comes first and takes the
    // Yes. The failure follows as a second box, at index 1.
    QCOMPARE(answers.boxes.size(), 2);
    QCOMPARE(answers.boxes.at(1).first, VelMsgBox::Kind::Critical);
    QCOMPARE(answers.boxes.at(1).second, QStringLiteral(" | Failed to create output folder."));
}

void TestConfigurationCheck::fullOutputFolder_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("boxes");
    QTest::newRow("yes") << QMessageBox::Yes << true;
    QTest::newRow("no") << QMessageBox::No << true;
    // Pairs No with switched-off boxes on purpose: were the presenter asked, the files would stay
    // and the code would not be 0.
    QTest::newRow("boxes off") << QMessageBox::No << false;
}

// Yes removes files, folders with their content and links (not what they point to); No keeps
// everything and fails with the Part's line. With boxes off the question counts as Yes.
void TestConfigurationCheck::fullOutputFolder()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, boxes);
    // Lies outside the output folder as the target of the link below. The row name keeps it apart
    // from other rows, which share m_dir.
    const QString keep = m_dir.filePath(QStringLiteral("kept-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(keep));
    QVERIFY(TestFiles::Write(keep + QStringLiteral("/precious.txt"), "keep"));
    QVERIFY(QDir().mkpath(m_out + QStringLiteral("/sub/deeper")));
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/sub/deeper/f.vhd"), "x"));
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/top.vhd"), "x"));
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/.hidden"), "x"));
    // A removal that followed this link would delete precious.txt in the folder it points to,
    // which the test reads back at the end.
    QVERIFY(QFile::link(keep, m_out + QStringLiteral("/link")));

    VelMsgBox::SetShowDialogs(boxes);
    Answers answers(answer);
    const quint32 rc = Check();
    const bool emptied = !boxes || answer == QMessageBox::Yes;
    // Answering No is reported with the same code that protectedFolderIsRefused() expects for a
    // folder that may not be emptied.
    QCOMPARE(rc, emptied ? 0u : 0x80030421u);
    QCOMPARE(answers.boxes.size(), boxes ? 1 : 0);
    if (boxes)
        QVERIFY(answers.boxes.first().second.startsWith(
            QStringLiteral("Output Folder Isn't Empty. | Output folder \"%1\" isn't empty.\n\n"
                           "Press Yes to delete the folder content and continue.\nPress No to abort.")
                .arg(m_out)));
    // Lists hidden and system entries too, so that anything left behind shows up, a broken link
    // included.
    const QStringList left = QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot, QDir::Name);
    // Hidden files survive even a confirmed removal, so an emptied folder still holds ".hidden".
    QCOMPARE(left, emptied ? QStringList{".hidden"}
                           : (QStringList{".hidden", "link", "sub", "top.vhd"}));
    QCOMPARE(TestFiles::Read(keep + QStringLiteral("/precious.txt")), QByteArray("keep"));
    if (!emptied)
        QVERIFY(m_recorder->Texts().contains(
            "The VELDRIX IP generation can not continue without deleting existing files from the "
            "output folder."));
}

void TestConfigurationCheck::hiddenOnlyFolderCountsAsEmpty()
{
    QVERIFY(QDir().mkpath(m_out + QStringLiteral("/.git")));
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/.settings"), "x"));
    // With No as the answer, a question about the hidden entries would end the run with an error,
    // so both the code and the box list would show it.
    Answers answers(QMessageBox::No);
    QCOMPARE(Check(), 0u);
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(QFile::exists(m_out + QStringLiteral("/.settings")));
    QVERIFY(QDir(m_out + QStringLiteral("/.git")).exists());
}

// Sockets, FIFOs, device files and broken links are system entries: not listed, so a folder
// holding only them counts as empty and is used without a question, and they are left in place.
void TestConfigurationCheck::systemEntriesAreNeitherListedNorRemoved()
{
    const QString fifo = m_out + QStringLiteral("/pipe");
    // mkfifo() is a POSIX call and takes the path as bytes in the file system's encoding, hence
    // encodeName(). It returns 0 on success.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Nothing creates "nowhere", so the link is broken from the start.
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), m_out + QStringLiteral("/dangling")));
    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), 0u);
    QVERIFY(answers.boxes.isEmpty());
    // QDir::System is what makes the pipe and the broken link show up at all; without it the list
    // would be empty and prove nothing.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"dangling", "pipe"}));

    // Beside a listed entry only that one goes.
    QVERIFY(TestFiles::Write(m_out + QStringLiteral("/top.vhd"), "x"));
    // The second check meets a regular file, so the question does come up and gets the Yes. The
    // box count rises from 0 to 1, and the two system entries must outlast the removal.
    QCOMPARE(Check(), 0u);
    QCOMPARE(answers.boxes.size(), 1);
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"dangling", "pipe"}));
}

void TestConfigurationCheck::protectedFolderIsRefused_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("boxes");
    QTest::newRow("home") << "home" << true;
    QTest::newRow("home, boxes off") << "home" << false;
    QTest::newRow("project folder, boxes off") << "project" << false;
    QTest::newRow("above the project, boxes off") << "above" << false;
}

// The run never empties the home folder or the project folder (nor a folder that holds them),
// not even when boxes are off and every question counts as Yes.
void TestConfigurationCheck::protectedFolderIsRefused()
{
    QFETCH(QString, which);
    QFETCH(bool, boxes);
    const QString projectFolder = m_dir.filePath(QStringLiteral("projects/p1"));
    QVERIFY(QDir().mkpath(projectFolder));
    QVERIFY(TestFiles::Write(projectFolder + QStringLiteral("/p1.vpj"), "<Cfg/>"));
    // The check learns the project folder from this setting, so it has to be set before Check();
    // cleanup() removes it.
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), projectFolder);
    // Gives the home folder something to lose, just as p1.vpj does for the project folder, so the
    // later reads can tell whether anything was deleted.
    QVERIFY(TestFiles::Write(QDir::homePath() + QStringLiteral("/notes.txt"), "mine"));
    const QString folder = which == "home"      ? QDir::homePath()
                           : which == "project" ? projectFolder
                                                : m_dir.filePath(QStringLiteral("projects"));
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(folder);

    VelMsgBox::SetShowDialogs(boxes);
    Answers answers(QMessageBox::Yes);
    QCOMPARE(Check(), 0x80030421u);
    // The refusal comes without a question even when boxes are on, so there is no Yes that could
    // override it.
    QVERIFY(answers.boxes.isEmpty());
    QCOMPARE(TestFiles::Read(projectFolder + QStringLiteral("/p1.vpj")), QByteArray("<Cfg/>"));
    QCOMPARE(TestFiles::Read(QDir::homePath() + QStringLiteral("/notes.txt")), QByteArray("mine"));
    // A folder above the project is reported as holding the "project" folder, so the row "above"
    // shares its wording with the row "project".
    QCOMPARE(m_recorder->lines.at(1).text,
             QStringLiteral("The output folder \"%1\" is or holds the %2 folder.\n"
                            "The VELDRIX IP generation never deletes the content of such a folder; "
                            "please select another output folder.")
                 .arg(folder, which == "home" ? "home" : "project"));
    QCOMPARE(m_recorder->lines.at(1).type, 2u);
}

// "/" is refused before any question: the presenter answers No so that a broken refusal could
// not empty it either.
void TestConfigurationCheck::rootIsRefused()
{
    m_project->CoreInsertion()->RunInsertion()->SetOutputFolder(QStringLiteral("/"));
    Answers answers(QMessageBox::No);
    QCOMPARE(Check(), 0x80030421u);
    QVERIFY(answers.boxes.isEmpty());
    // Only the first line is compared; the advice after it is left open.
    QVERIFY(m_recorder->lines.at(1).text.startsWith(
        QStringLiteral("The output folder \"/\" is a root folder.\n")));
    QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Error (0:00:00)"));
}

void TestConfigurationCheck::editionBuildsTheFamily_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("reason"); // empty: not refused; %1 the family
    const QString standard = QStringLiteral("Quartus Standard builds the VELDRIX IP for Arria 10 devices only, not for "
                                            "the %1 family of the project's device.\nPlease use Quartus Pro or an Arria "
                                            "10 device.\n");
    const QString none = QStringLiteral("Quartus builds the VELDRIX IP for Arria 10, Cyclone 10 and Stratix 10 devices "
                                        "only, not for the %1 family of the project's device.\nPlease choose an FPGA of "
                                        "one of these families on the link configuration page.\n");
    QTest::newRow("Standard, Arria 10") << QByteArray("Standard") << "Arria 10" << "10AX048H2F34E2SG" << "";
    QTest::newRow("Standard, Cyclone 10") << QByteArray("Standard") << "Cyclone 10" << "10CX220YF780E5G" << standard;
    QTest::newRow("Standard, Stratix 10") << QByteArray("Standard") << "Stratix 10" << "1SG280HU2F50E2VG" << standard;
    // Another vendor's family gets the general refusal in either edition, because the advice to
    // switch to Quartus Pro would not help there.
    QTest::newRow("Standard, Kintex-7") << QByteArray("Standard") << "Kintex-7" << "xc7k70tfbg484-1" << none;
    QTest::newRow("Pro, Cyclone 10") << QByteArray("Pro") << "Cyclone 10" << "10CX220YF780E5G" << "";
    QTest::newRow("Pro, Stratix 10") << QByteArray("Pro") << "Stratix 10" << "1SG280HU2F50E2VG" << "";
    QTest::newRow("Pro, Kintex-7") << QByteArray("Pro") << "Kintex-7" << "xc7k70tfbg484-1" << none;
}

// Quartus Standard builds the core for Arria 10 devices only, and no Quartus builds it for another
// vendor's family. Any other device is refused first, before the output folder is emptied (no
// question asked, its file kept) and before a tool runs.
void TestConfigurationCheck::editionBuildsTheFamily()
{
    QFETCH(QByteArray, edition);
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, reason);
    const bool refused = !reason.isEmpty();
    QuartusStandIns::Environment env;
    env.Set("VELDRIX_STANDIN_EDITION", edition);
    env.Set("VELDRIX_STANDIN_LOG", m_dir.filePath("standin.log").toUtf8());
    QuartusStandIns::SetToolFolder(QuartusStandIns::Bin64());
    QString version;
    QCOMPARE(QuartusVersion(version, true), 0u);
    QFile::remove(m_dir.filePath("standin.log"));
    m_project->CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
    m_project->CoreInsertion()->LinkSettings()->Fpga()->SetPart(part);
    // Follows the change of part, since the baseline's pins were chosen for another device and
    // could be refused for a reason that has nothing to do with the edition.
    PlaceI2cPins(*m_project);
    QVERIFY(TestFiles::Write(m_out + "/kept.txt", "kept"));
    Answers answers(QMessageBox::Yes);

    const quint32 code = IPInsertAlt::EditionFamilyError;
    QCOMPARE(Check(), refused ? code : 0u);
    // Holds for accepted devices as well: the configuration check starts no tool in either case.
    QVERIFY(QuartusStandIns::ReadLog(m_dir.filePath("standin.log")).isEmpty());
    // The remaining comparisons concern a refusal. In an accepted row the Yes lets the output
    // folder be emptied, so kept.txt is not expected to survive.
    if (!refused) {
        QCOMPARE(m_recorder->Modes(0), (QList<int>{IpInsertBase::ProgressBusy, IpInsertBase::ProgressDone}));
        return;
    }
    QCOMPARE(m_recorder->LastStatus(0), QStringLiteral("Error (0:00:00)"));
    const QString text = ReturnMessages::instance()->GetMessage(code);
    QCOMPARE(text, QStringLiteral("The Quartus edition does not build the debug core for this FPGA family."));
    QCOMPARE(m_recorder->lines.size(), 3);
    QCOMPARE(m_recorder->lines.at(1).text, WithId(reason.arg(family) + '\n' + text, code));
    QVERIFY(m_recorder->lines.at(1).msgBox);
    QVERIFY(answers.boxes.isEmpty()); // the output folder was not offered for emptying
    QVERIFY(QFile::exists(m_out + "/kept.txt"));
}

// Group 0 has two trigger bits and group 1 has four, so the unit's trigger width is 4 and group 0
// has two spare bits. Its data-only signals fill them in order: a takes Trig[2], b takes Trig[3],
// and c no longer fits and goes to Data[0].
void TestConfigurationCheck::probeNetMapFillsSpareTriggerBits()
{
    CfgDBCaptureUnits *units = m_project->CoreInsertion()->CaptureUnits();
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    CfgDBDataGroup *g0 = unit->DataGroup(0);
    // The baseline's own signal would take a bit and shift all the expected indices.
    g0->RemoveSignalAt(0);
    AddSignal(g0, QStringLiteral("t[1..0]"), 2, true, true);
    AddSignal(g0, QStringLiteral("a"), 1, true, false);
    // Neither data nor trigger, so it must take no pin and leave no gap between a and b.
    AddSignal(g0, QStringLiteral("unused"), 1, false, false);
    AddSignal(g0, QStringLiteral("b"), 1, true, false);
    AddSignal(g0, QStringLiteral("c"), 1, true, false);
    unit->AddDataGroup();
    AddSignal(unit->DataGroup(1), QStringLiteral("bus[3..0]"), 4, true, true);
    // The second unit has no trigger signal, so it has no spare trigger bits and d goes straight
    // to its data port. Widths are counted per unit, not over the project.
    units->AddCaptureUnit(true);
    AddSignal(units->CaptureUnit(1)->DataGroup(0), QStringLiteral("d"), 1, true, false);
    QCOMPARE(unit->MaxTriggerWidth(), 4);

    IPInsertAlt step;
    step.SetConfiguration(m_project);
    // Each net has one pin, trigger or data. The bits of t and bus are marked as both, and the
    // trigger pin alone stands for them.
    const QList<ProbeConnection> expected{
        {"t[0]", "", "vdr_top/cu0_dg0_Trig[0]"},    {"t[1]", "", "vdr_top/cu0_dg0_Trig[1]"},
        {"a", "", "vdr_top/cu0_dg0_Trig[2]"},       {"b", "", "vdr_top/cu0_dg0_Trig[3]"},
        {"c", "vdr_top/cu0_dg0_Data[0]", ""},       {"bus[0]", "", "vdr_top/cu0_dg1_Trig[0]"},
        {"bus[1]", "", "vdr_top/cu0_dg1_Trig[1]"},  {"bus[2]", "", "vdr_top/cu0_dg1_Trig[2]"},
        {"bus[3]", "", "vdr_top/cu0_dg1_Trig[3]"},  {"d", "vdr_top/cu1_dg0_Data[0]", ""}};
    const QList<ProbeConnection> map = step.ProbeNetMap();
    // Compared before the loop, which indexes both lists by the size of one of them.
    QCOMPARE(map.size(), expected.size());
    for (int i = 0; i < map.size(); ++i) {
        QCOMPARE(map.at(i).NetName(), expected.at(i).NetName());
        QCOMPARE(map.at(i).DataPin(), expected.at(i).DataPin());
        QCOMPARE(map.at(i).TriggerPin(), expected.at(i).TriggerPin());
    }
}

void TestConfigurationCheck::bitNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("bits");
    QTest::newRow("one bit") << "sig" << 1 << QStringList{"sig"};
    // A width of 1 takes the name as it stands, even when it looks like a range.
    QTest::newRow("one bit with a range") << "x[3..0]" << 1 << QStringList{"x[3..0]"};
    // Names run from the lowest index upwards although the range is written from the highest down.
    // The offset row starts at 8 for the same reason.
    QTest::newRow("bus") << "bus[3..0]" << 4 << QStringList{"bus[0]", "bus[1]", "bus[2]", "bus[3]"};
    QTest::newRow("offset bus") << "a.b[9..8]" << 2 << QStringList{"a.b[8]", "a.b[9]"};
    // The range decides how many names there are: [1..0] gives two of them for a width of 4.
    QTest::newRow("range narrower than the width") << "x[1..0]" << 4 << QStringList{"x[0]", "x[1]"};
    // For more than one bit the name has to end in a descending range of numbers. A single index,
    // an ascending range, text or no range gives an empty list rather than guessed names.
    QTest::newRow("single index") << "x[5]" << 2 << QStringList{};
    QTest::newRow("ascending range") << "x[0..3]" << 4 << QStringList{};
    QTest::newRow("not a number") << "x[a..0]" << 2 << QStringList{};
    QTest::newRow("no range") << "plain" << 3 << QStringList{};
    // 4294967295 is the largest 32-bit unsigned value. The range must be rejected, not expanded
    // into some four billion names.
    QTest::newRow("huge range") << "x[4294967295..0]" << 2 << QStringList{};
    QTest::newRow("no bits") << "x[3..0]" << 0 << QStringList{};
}

void TestConfigurationCheck::bitNames()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QStringList, bits);
    QCOMPARE(IPInsert::BitNames(CfgDBProbe(name, 1, width)), bits);
}

// The tool's output contains "%1" and must come through untouched; inserting it first and then
// calling arg() again would replace it with the next value. The command itself does not appear in
// the expected text.
void TestConfigurationCheck::toolErrorText()
{
    QCOMPARE(IPInsert::ToolErrorText(0x80030415, QStringLiteral("execute_module -tool map"),
                                     QStringLiteral("Error: %1 is undefined")),
             QStringLiteral("VELDRIX IP synthesis failed.\nMessage id : 0x80030415\n\n"
                            "Quartus returned error:\nError: %1 is undefined\n"));
}

// Runs on a QCoreApplication without a GUI, so no real message box can open and the questions have
// to go through the presenter or the switched-off paths. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConfigurationCheck)
#include "tst_ConfigurationCheck.moc"
