/*
 * Exercises a whole CfgDB project through its file: writing, reading back, refusing broken input,
 * surviving failed saves, and archiving and restoring. Most tests start from BuildFullProject,
 * save into a temporary folder, read the file with the same or a second CfgDB and compare models,
 * warnings, messages or raw bytes. The device database is loaded once before the tests, as parts
 * and families are looked up in it. The tests share that folder, the application settings and the
 * message singleton, so a test that changes a setting others rely on puts it back.
 */
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/UserFeedback.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBWaveViewer.h"
#include "project/Net.h"
#include "support/OutsideTools.h"
#include "support/SystemCallFaults.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>

#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty one. The failed save test
// uses this for its row without a folder, where nothing exists before or after.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns only from this helper: a failed open is recorded, but the calling test goes on.
// The bytes reach the disk when the QFile is destroyed at the end.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Stores the net in the dictionary first, since the signal gets its probe by looking up name and
// width there. The new signal is handed to the group; the returned pointer only serves to change
// it further.
CfgDBCaptureUnitSignal *AddSignal(CfgDB &db, CfgDBDataGroup *group, const QString &name, int width)
{
    db.ProbesDictionary()->AddNet(Net(name, width));
    auto *s = new CfgDBCaptureUnitSignal;
    s->SetProbe(db.ProbesDictionary()->FindProbe(name, width));
    group->AppendSignal(s);
    return s;
}

// Finds the probe by name with width 0, although the probes used here are 1, 8 or 32 wide, so 0
// leaves the width open. The probe has to be in the dictionary already.
void AddCondition(CfgDB &db, CfgDBAndOrEquation *part, const QString &name, int op, const QString &v1,
                  const QString &r1, const QString &v2 = QString(), const QString &r2 = QString())
{
    auto *c = new CfgDBEquationSignal;
    c->SetProbe(db.ProbesDictionary()->FindProbe(name, 0));
    c->SetOperation(op);
    c->SetValue1(v1);
    c->SetValue1Radix(r1);
    // Only the conditions with two values pass a second radix; for the others the second value
    // keeps its default.
    if (!r2.isEmpty()) {
        c->SetValue2(v2);
        c->SetValue2Radix(r2);
    }
    part->AppendSignal(c);
}

// Both indexes count from 0. The settings of the unit must exist, which is why BuildFullProject
// synchronises them with the units before the first call.
CfgDBTriggerSettings *Trigger(CfgDB &db, int unit, int group)
{
    return db.DesignDebugging()->CaptureUnitSettings(unit)->DataGroups()->DataGroupSettings(group)->TriggerSettings();
}

// Two units, several groups, equations with every operator and radix, two archives.
void BuildFullProject(CfgDB &db)
{
    db.Clear();
    db.SetVendorName("Zevod");
    // Flow 1 differs from the 0 in the small file of onlyAnAcceptedFileTakesTheProjectsPlace,
    // which is how that test tells the old project from the new one.
    db.SetFlow(1);
    CfgDBCoreInsertion *ci = db.CoreInsertion();
    ci->SetUuid(QUuid("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
    // The part is looked up in the device database, so this needs initTestCase to have loaded it.
    // On failure the helper returns here and leaves a half-built project.
    QCOMPARE(ci->LinkSettings()->Fpga()->SetPart("10AX048H2F34E2SG"), 0u);
    ci->LinkSettings()->Fpga()->SetFamily("Arria 10");
    ci->LinkSettings()->Upstream()->SetEnableMGT(0, true);
    ci->LinkSettings()->RefClock()->SetLineRate(10312500000);
    ci->RunInsertion()->SetOutputFolder("gen/ip");
    CfgDBCaptureUnits *units = ci->CaptureUnits();
    // A unit added this way already has one data group: the second unit uses DataGroup(0) without
    // adding any, and the first adds one to reach DataGroup(1).
    units->AddCaptureUnit(true);
    units->AddCaptureUnit(true);
    CfgDBCaptureUnit *u1 = units->CaptureUnit(0);
    // Letters outside ASCII, here and in a probe name, make the tests notice a wrong text encoding
    // in the file.
    u1->SetName(QString::fromUtf8("Bus größe"));
    u1->SetSamplingClock("clk_sys");
    u1->SetSamplingFrequency(250000000);
    u1->SetTriggerUnitType(1);
    u1->AddDataGroup();
    AddSignal(db, u1->DataGroup(0), "clk_en", 1);
    AddSignal(db, u1->DataGroup(0), "data[7..0]", 8);
    AddSignal(db, u1->DataGroup(0), QString::fromUtf8("zähler[31..0]"), 32)->SetTrigger(false);
    AddSignal(db, u1->DataGroup(1), "addr[11..0]", 12);
    CfgDBCaptureUnit *u2 = units->CaptureUnit(1);
    u2->SetStorageQualification(true);
    AddSignal(db, u2->DataGroup(0), "valid", 1);
    AddSignal(db, u2->DataGroup(0), "data[7..0]", 8);
    // Called once the signals are in place, so that the numbers of probes follow the finished
    // groups.
    u1->UpdateNrOfProbes();
    u2->UpdateNrOfProbes();
    // No signal or condition refers to this probe, so a save has something to prune.
    db.ProbesDictionary()->AddNet(Net("unused", 3));

    // Must come after the units and groups are complete: it lines the debugging settings up with
    // them, and the calls below index those settings.
    db.DesignDebugging()->Synchronize(units);
    for (int i = 0; i < 2; ++i) {
        db.DesignDebugging()->CaptureUnitSettings(i)->CaptureSettings()->SetSamplesPerSegmentBurst(64);
        db.DesignDebugging()->CaptureUnitSettings(i)->CaptureSettings()->SetSamplesPerSegmentStream(4096);
    }
    CfgDBTriggerSettings *t = Trigger(db, 0, 0);
    // The conditions use the operations 0 to 7 once each, spread over the And and Or parts, both
    // equations and both units, with all three radixes. Operations 6 and 7 take two values.
    AddCondition(db, t->TriggerEquation()->AndEquation(), "clk_en", 0, "1", "bin");
    AddCondition(db, t->TriggerEquation()->AndEquation(), "data[7..0]", 1, "1A", "hex");
    AddCondition(db, t->TriggerEquation()->OrEquation(), "data[7..0]", 2, "26", "dec");
    AddCondition(db, t->TriggerEquation()->OrEquation(), "data[7..0]", 3, "0001XXXX", "bin");
    AddCondition(db, t->QualificationEquation()->AndEquation(), QString::fromUtf8("zähler[31..0]"), 4, "FFFF", "hex");
    AddCondition(db, t->QualificationEquation()->AndEquation(), QString::fromUtf8("zähler[31..0]"), 5, "100", "dec");
    // The only condition in this Or part, with the values 10 and 20; everyConditionFieldCounts
    // picks it because all its fields are set.
    AddCondition(db, t->QualificationEquation()->OrEquation(), QString::fromUtf8("zähler[31..0]"), 6, "10", "dec", "20", "dec");
    AddCondition(db, Trigger(db, 1, 0)->TriggerEquation()->AndEquation(), "data[7..0]", 7, "0F", "hex", "F0", "hex");
    t->TriggerEquation()->OutputEquation()->SetEnableOrInput(true);
    t->TriggerEquation()->AndEquation()->OtherCaptureUnits()->SetCaptureUnitEnable(2);
    // Selects the second group, so the round trip can tell a stored value from a default of 0.
    db.DesignDebugging()->CaptureUnitSettings(0)->SetDataGroup(1);
    db.DesignDebugging()->CaptureUnitSettings(0)->CaptureSettings()->SetNumberOfSegments(3);
    db.DesignDebugging()->CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(0)->WaveViewer()->SetSdfFile("/data/CU1.1.sdf");

    // Both archives carry the same Uuid but differ in the second unit's FIFO depth, which is
    // changed to 4096 between the two calls. The second archive therefore equals the project as it
    // stands, the first does not, and archiveQueries builds on that.
    db.ArchiveCurrent(true);
    // Holds the characters that XML must escape in an attribute.
    db.Archives()->Archive(0)->SetName(QString::fromUtf8("first <ok> & \"fine\""));
    units->CaptureUnit(1)->SetFifoDepth(4096);
    db.ArchiveCurrent(false);
}

// Changes one field of a condition of the project.
using ConditionChange = std::function<void(CfgDB &, CfgDBEquationSignal &)>;

} // namespace

// Lets the function type be stored in a QVariant, which test data columns need. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(ConditionChange)

class TestCfgDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fullProjectRoundTrip();
    void writtenFileIsValidXml();
    void refusedAndBrokenFiles_data();
    void refusedAndBrokenFiles();
    void truncatedAnywhere();
    void readingConventions_data();
    void readingConventions();
    void unreadableDetailsAreKeptAndReported();
    void aFamilyNoPageOffersIsNamed_data();
    void aFamilyNoPageOffersIsNamed();
    void quietAndToolPath();
    void unusedProbesArePruned();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();
    void theLongestNamesAreSavedAgain_data();
    void theLongestNamesAreSavedAgain();
    void databasePathsLeadFromTheFilesOwnFolder_data();
    void databasePathsLeadFromTheFilesOwnFolder();
    void onlyAnAcceptedFileTakesTheProjectsPlace_data();
    void onlyAnAcceptedFileTakesTheProjectsPlace();
    void aGenerationsSymLinkHoldStaysOutOfTheFile_data();
    void aGenerationsSymLinkHoldStaysOutOfTheFile();
    void archivePruneRestoreDelete();
    void restoreRemapsTakenIds();
    void archiveQueries();
    void archiveOfOtherTriggerProbesIsAMismatch_data();
    void archiveOfOtherTriggerProbesIsAMismatch();
    void archiveList();
    void everyConditionFieldCounts_data();
    void everyConditionFieldCounts();
    void acceptedFilesReadBackAsWritten_data();
    void acceptedFilesReadBackAsWritten();

private:
    // Shared by the tests and removed with the object, so the tests use file names of their own or
    // overwrite what is there.
    QTemporaryDir m_dir;
};

// Runs once before the tests. The device database comes first, since setting a part and reading a
// project both consult it.
void TestCfgDB::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    AppRuntimeSettings::instance()->setValue("Project/Path", m_dir.path());
}

// The tool path is kept in persistent settings, so a value left by one test would be seen by the
// next.
void TestCfgDB::init()
{
    AppPersistentSettings s;
    s.remove("Quartus/Path");
}

// Writes the full project, reads it into a second CfgDB and writes that again; equal bytes show
// that the reading lost nothing that the writer puts out.
void TestCfgDB::fullProjectRoundTrip()
{
    CfgDB db;
    BuildFullProject(db);
    const QString first = m_dir.filePath("full.vpj");
    QCOMPARE(db.WriteProjectFile(first), 0u);
    // A successful save also becomes the saved copy that HasChanged compares with.
    QVERIFY(!db.HasChanged(CfgDB::AllSections));
    // The pruning also acts on the open project, not just on the file.
    QCOMPARE(db.ProbesDictionary()->FindProbeId("unused", 0), -1);

    CfgDB read;
    QCOMPARE(read.ReadProjectFile(first, false), 0u);
    QVERIFY(read.ReadWarnings().isEmpty());
    QVERIFY(!read.HasChanged(CfgDB::AllSections));
    QCOMPARE(read.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->Name(), QString::fromUtf8("Bus größe"));
    QCOMPARE(read.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SamplingFrequency(), quint64(250000000));
    QCOMPARE(read.DesignDebugging()->CaptureUnitSettings(0)->DataGroup(), 1);
    QCOMPARE(Trigger(read, 0, 0)->QualificationEquation()->OrEquation()->Signals().first()->Probe()->Name(),
             QString::fromUtf8("zähler[31..0]"));
    QCOMPARE(read.Archives()->NrOfArchives(), 2);
    QCOMPARE(read.Archives()->Archive(0)->Name(), QString::fromUtf8("first <ok> & \"fine\""));
    // Dereferenced on both sides, so the settings are compared by value and not by address.
    QVERIFY(*read.DesignDebugging() == *db.DesignDebugging());

    const QString second = m_dir.filePath("full2.vpj");
    QCOMPARE(read.WriteProjectFile(second), 0u);
    const QByteArray bytes = ReadAll(first);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(bytes.contains("Bus größe"));
    QCOMPARE(ReadAll(second), bytes);
}

void TestCfgDB::writtenFileIsValidXml()
{
    // Ahead of the lookup, so the path found next belongs to a tool that is there.
    VEL_REQUIRE_TOOL("xmllint");
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    CfgDB db;
    BuildFullProject(db);
    const QString path = m_dir.filePath("lint.vpj");
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QProcess p;
    // With --noout the tool only parses and prints no document, so the exit code tells whether the
    // file is well formed.
    p.start(xmllint, {"--noout", path});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

void TestCfgDB::refusedAndBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // empty with missing=true: no file at all
    QTest::addColumn<bool>("missing");
    QTest::addColumn<uint>("result");
    QTest::addColumn<QString>("dialog");      // start of the dialog text, empty: no dialog
    QTest::addColumn<QString>("reason");      // the start of the failure's reason (ReadFailure)

    const QString xilinx = "The project file is targeting Xilinx FPGAs, but the application is targeting Zevod FPGAs.";
    QTest::newRow("Xilinx project") << QByteArray(R"(<Cfg VendorName="Xilinx" Flow="0"/>)") << false << 0x80010003u
                                    << xilinx << xilinx;
    // A project that names no vendor gets the same answer as the row above, while an empty
    // VendorName has a message of its own.
    QTest::newRow("no VendorName") << QByteArray(R"(<Cfg Flow="0"><ProbesDictionary/></Cfg>)") << false << 0x80010003u
                                   << xilinx << xilinx;
    // A root of another name holding a project's section is a project's root.
    QTest::newRow("no VendorName, root of another name")
        << QByteArray(R"(<Project Flow="0"><CoreInsertion/></Project>)") << false << 0x80010003u << xilinx << xilinx;
    QTest::newRow("other case") << QByteArray(R"(<Cfg VendorName="zevod"/>)") << false << 0x80010003u
                                << "The project file is targeting zevod FPGAs, but the application is targeting Zevod FPGAs."
                                << "The project file is targeting zevod FPGAs";
    QTest::newRow("empty VendorName") << QByteArray(R"(<Cfg VendorName=""/>)") << false << 0x80010003u
                                      << "The project file does not name the FPGA vendor"
                                      << "The project file does not name the FPGA vendor";
    // Only this row and those with neither a vendor nor a usable document test the step before the
    // vendor check: the root has no VendorName and holds no project section.
    QTest::newRow("XML that is no project") << QByteArray("<html><body><p>text</p></body></html>") << false
                                            << 0x80010003u
                                            << "The file is not a project file: its root element is <html>."
                                            << "The file is not a project file: its root element is <html>.";
    // The expected reason stops before the column number, so the exact place where the parser
    // gives up is left open.
    QTest::newRow("truncated") << QByteArray(R"(<Cfg VendorName="Zevod"><ProbesDictionary><Probe Name="a" Id="0")")
                               << false << 0x80010003u << "" << "Unexpected end of file at line 1, column ";
    // The length is given because the data holds NUL bytes, at which a conversion from a plain C
    // string would stop.
    QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16) << false << 0x80010003u << ""
                             << "";
    QTest::newRow("empty file") << QByteArray() << false << 0x80010003u << "" << "";
    // Deeper than QDom's parser and tree take on the stack: refused before it is parsed.
    QTest::newRow("30000 levels") << R"(<Cfg VendorName="Zevod">)" + QByteArray("<a>").repeated(30000)
                                  << false << 0x80010003u << "elements nested deeper than 256 levels\n\nLine : 1\nColumn : "
                                  << "Elements nested deeper than 256 levels at line 1, column ";
    // A missing file has its own result code, 0x80010002, and no dialog; the other rows give
    // 0x80010003.
    QTest::newRow("no file") << QByteArray() << true << 0x80010002u << "" << "No such file or directory.";
}

// Opens a good project, then tries a bad file on top of it. It checks what the user is told and
// then that project, saved copy and tool folder are as they were.
void TestCfgDB::refusedAndBrokenFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    QFETCH(uint, result);
    QFETCH(QString, dialog);
    QFETCH(QString, reason);

    CfgDB db;
    BuildFullProject(db);
    const QString good = m_dir.filePath("good.vpj");
    QCOMPARE(db.WriteProjectFile(good), 0u);
    // Reading the file back makes the open project match the saved one, so a later write can be
    // compared byte for byte.
    QCOMPARE(db.ReadProjectFile(good, true), 0u);
    const QByteArray before = ReadAll(good);

    const QString bad = m_dir.filePath(QStringLiteral("bad-%1.vpj").arg(QTest::currentDataTag()));
    if (!missing)
        WriteAll(bad, content);
    // Created after the good file was read, so only the messages of the refused file are counted.
    QSignalSpy dialogs(UserFeedback::instance(), &UserFeedback::ShowDialogMessage);
    QSignalSpy status(UserFeedback::instance(), &UserFeedback::ShowStatusMessage);
    QSignalSpy logged(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    // An accepted file replaces this setting, as quietAndToolPath shows; a refused one must leave
    // it alone.
    AppPersistentSettings().setValue("Quartus/Path", "/kept");
    QCOMPARE(db.ReadProjectFile(bad, false), quint32(result));
    // The reason is said: the parser's error says where it stopped.
    QVERIFY2(db.ReadFailure().startsWith(reason), qPrintable(db.ReadFailure()));
    // An empty expected reason stands for a parser error whose wording is not fixed; it must still
    // end with line and column.
    if (reason.isEmpty())
        QVERIFY2(db.ReadFailure().contains(QRegularExpression(" at line \\d+, column \\d+\\.$")), qPrintable(db.ReadFailure()));

    QCOMPARE(dialogs.size(), missing ? 0 : 1);
    if (!missing) {
        QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("Project file error"));
        QCOMPARE(dialogs.first().at(2).toUInt(), 3u);
        const QString text = dialogs.first().at(1).toString();
        // The same idea for the dialog: without a given text, only the two position lines are
        // required.
        if (dialog.isEmpty())
            QVERIFY2(text.contains("\n\nLine : ") && text.contains("\nColumn : "), qPrintable(text));
        else
            QVERIFY2(text.startsWith(dialog), qPrintable(text));
    }
    // A file that is not read as XML (no dialog text given, or the depth refused) is named in the
    // status bar too.
    QCOMPARE(status.size(), dialog.isEmpty() || dialog.contains("\nLine : ") ? 1 : 0);
    // That line is a failure: logged as an error, not as the status bar's information.
    if (!status.isEmpty()) {
        QCOMPARE(status.first().at(2).toBool(), false);
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().at(0).toString(), status.first().at(0).toString());
        QCOMPARE(logged.first().at(1).toUInt(), 2u);
    }
    // The open project is untouched, and so is the saved tool folder.
    QCOMPARE(db.VendorName(), QStringLiteral("Zevod"));
    QVERIFY(!db.HasChanged(CfgDB::AllSections));
    QCOMPARE(db.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(), 2);
    QCOMPARE(AppPersistentSettings().value("Quartus/Path").toString(), QStringLiteral("/kept"));
    // The strongest check that nothing leaked from the refused file: the project writes the same
    // bytes as before.
    const QString again = m_dir.filePath("again.vpj");
    QCOMPARE(db.WriteProjectFile(again), 0u);
    QCOMPARE(ReadAll(again), before);
}

// Cuts a good file at many lengths and requires each piece to be refused while the open project
// stays whole.
void TestCfgDB::truncatedAnywhere()
{
    CfgDB db;
    BuildFullProject(db);
    const QString good = m_dir.filePath("whole.vpj");
    QCOMPARE(db.WriteProjectFile(good), 0u);
    const QByteArray whole = ReadAll(good);
    const QString cut = m_dir.filePath("cut.vpj");
    // Starts at length 0, an empty file, and moves in steps of 61 bytes so the cuts fall at varied
    // places in the markup. It stops 8 bytes before the end, since a file lacking only trailing
    // white space would still be complete XML.
    for (int length = 0; length < whole.size() - 8; length += 61) {
        WriteAll(cut, whole.left(length));
        QCOMPARE(db.ReadProjectFile(cut, true), CfgDB::ReadFailed);
        QVERIFY(!db.HasChanged(CfgDB::AllSections));
        QCOMPARE(db.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(), 2);
    }
}

// Files that are accepted although they differ from what the writer produces, with the flow and
// the numbers of probes and units expected from them.
void TestCfgDB::readingConventions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("probes");
    QTest::addColumn<int>("units");

    QTest::newRow("root of another name, Flow 1")
        << QByteArray(R"(<Project VendorName="Zevod" Flow="1"><ProbesDictionary><Probe Name="a" Id="0" Width="1"/></ProbesDictionary></Project>)")
        << 1 << 1 << 0;
    // A Flow that is no number counts as 0, the same as a missing one.
    QTest::newRow("Flow not a number") << QByteArray(R"(<Cfg VendorName="Zevod" Flow="abc"/>)") << 0 << 0 << 0;
    QTest::newRow("no Flow, empty root") << QByteArray(R"(<Cfg VendorName="Zevod"/>)") << 0 << 0 << 0;
    // The signal refers to probe 4 before the dictionary that defines it appears in the file. It
    // must still get the width 6, so the references cannot depend on the order of the sections.
    QTest::newRow("sections in another order with strangers")
        << QByteArray(R"(<?xml version="1.0"?><Cfg VendorName="Zevod"><Stranger/><CoreInsertion><CaptureUnits><CaptureUnit Name="U"><Data FifoDepth="1024" NrOfDataGroups="1"/><DataGroups><DataGroup Name="G"><Probe ProbeId="4" Data="1" Trigger="1"/></DataGroup></DataGroups></CaptureUnit></CaptureUnits></CoreInsertion><ProbesDictionary><Probe Name="p" Id="4" Width="6"/></ProbesDictionary></Cfg>)")
        << 0 << 1 << 1;
    // The byte e4 is the letter "ä" in ISO-8859-1 but not valid UTF-8 at this place, so the name
    // is right only if the declared encoding is followed.
    QTest::newRow("Latin-1 declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Cfg VendorName=\"Zevod\"><ProbesDictionary><Probe Name=\"z\xe4hler\" Id=\"0\"/></ProbesDictionary></Cfg>")
        << 0 << 1 << 0;
}

void TestCfgDB::readingConventions()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("conv-%1.vpj").arg(QTest::currentDataTag()));
    WriteAll(path, content);
    CfgDB db;
    QCOMPARE(db.ReadProjectFile(path, true), 0u);
    // QTEST compares with the value of the named column in the current data row.
    QTEST(db.Flow(), "flow");
    QTEST(db.ProbesDictionary()->NrOfProbes(), "probes");
    QTEST(db.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(), "units");
    QVERIFY(db.ReadWarnings().isEmpty());
    // Only the row with a capture unit gets here; 6 is the width of its single probe.
    if (db.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits())
        QCOMPARE(db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0)->DataWidth(), 6);
    if (QByteArray(QTest::currentDataTag()).startsWith("Latin"))
        QCOMPARE(db.ProbesDictionary()->ProbeName(0), QString::fromUtf8("zähler"));
    // A flow without a name gives an empty string.
    db.SetFlow(2);
    QCOMPARE(db.FlowName(), QString());
}

// A file with flaws in its details is still accepted: the flaws are reported as warnings, and what
// could not be resolved is written back unchanged.
void TestCfgDB::unreadableDetailsAreKeptAndReported()
{
    // Three details lead nowhere: the part is not in the device database, a signal refers to probe
    // 9 and a condition to probe 12, while the dictionary knows only probe 1.
    const QByteArray content = R"(<Cfg VendorName="Zevod" Flow="0">
 <ProbesDictionary><Probe Name="known" Id="1" Width="4"/></ProbesDictionary>
 <CoreInsertion Uuid="{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}">
  <LinkSettings><Fpga Family="Arria 10" Part="10AX000NOPE"/></LinkSettings>
  <CaptureUnits><CaptureUnit Name="U"><Data FifoDepth="2048" NrOfDataGroups="1"/><DataGroups><DataGroup Name="G">
   <Probe ProbeId="1" Data="1" Trigger="1"/><Probe ProbeId="9" Data="1" Trigger="1"/>
  </DataGroup></DataGroups></CaptureUnit></CaptureUnits>
 </CoreInsertion>
 <DesignDebugging><CaptureUnitSettings DataGroup="0"><DataGroups><DataGroup><TriggerSettings><TriggerEquation>
  <AndEquation><Signals><Signal Enable="1" ProbeId="12" Operation="0" Value1="1" Value1Radix="hex"/></Signals></AndEquation>
 </TriggerEquation></TriggerSettings></DataGroup></DataGroups></CaptureUnitSettings></DesignDebugging>
</Cfg>)";
    const QString path = m_dir.filePath("details.vpj");
    WriteAll(path, content);
    CfgDB db;
    QSignalSpy logs(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    QCOMPARE(db.ReadProjectFile(path, true), 0u);
    // One warning for each of the three, and each is also sent to the log with level 1, below the
    // 2 used for errors.
    QCOMPARE(db.ReadWarnings().size(), 3);
    QCOMPARE(logs.size(), 3);
    for (const QList<QVariant> &log : logs)
        QCOMPARE(log.at(1).toUInt(), 1u);
    // The unknown part is no part of the project; only the file written back names it again.
    QCOMPARE(db.CoreInsertion()->LinkSettings()->Fpga()->Part(), QString());
    QCOMPARE(db.CoreInsertion()->LinkSettings()->Fpga()->UnknownPart(), QStringLiteral("10AX000NOPE"));
    QCOMPARE(db.CoreInsertion()->Uuid(), QUuid("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
    CfgDBDataGroup *group = db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0);
    QCOMPARE(group->Signal(0)->ProbeName(), QStringLiteral("known"));
    // The signal keeps the bare id although no probe stands behind it.
    QCOMPARE(group->Signal(1)->ProbeId(), 9);
    QCOMPARE(Trigger(db, 0, 0)->TriggerEquation()->AndEquation()->Signals().first()->ProbeId(), 12);
    // New probes never take the ids kept for those references.
    db.ProbesDictionary()->AddNet(Net("fresh", 1));
    // If a new probe got 9 or 12, the unresolved signal or condition would silently point to it,
    // so ids go on above the highest one referred to.
    QVERIFY(db.ProbesDictionary()->FindProbeId("fresh", 1) > 12);
    QCOMPARE(db.WriteProjectFile(path), 0u);
    const QByteArray written = ReadAll(path);
    QVERIFY(written.contains(R"(ProbeId="9")"));
    QVERIFY(written.contains(R"(ProbeId="12")"));
    QVERIFY(written.contains(R"(Part="10AX000NOPE")"));
}

// Pairs a family for the project with one for its single archive, and lists the exact warnings in
// their order.
void TestCfgDB::aFamilyNoPageOffersIsNamed_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("archivedFamily");
    QTest::addColumn<QStringList>("warnings");
    const QString unknown = "The family \"Arria 99\" of the project is not in the device database. Please choose a "
                            "family on the link configuration page.";
    QTest::newRow("a family the database does not know") << "Arria 99" << "10AX048H2F34E2SG" << "Arria 10"
                                                         << QStringList{unknown};
    // Both flaws are reported, the missing part ahead of the family.
    QTest::newRow("that family without a part") << "Arria 99" << "" << "Arria 10"
                                                << QStringList{"No FPGA part is chosen in the link settings.", unknown};
    // The database holds other vendors' families too; the pages offer only this edition's.
    QTest::newRow("a family of the database this edition does not offer")
        << "kintex7" << "xc7k70tfbg484-1" << "Arria 10"
        << QStringList{"The family \"kintex7\" of the project is not one this edition generates the VELDRIX IP for "
                       "(Arria 10, Cyclone 10 and Stratix 10 only). Please choose a family on the link configuration "
                       "page."};
    // An archive keeps what an earlier core was made for; the project's own family is the one the
    // pages show.
    QTest::newRow("an archive of that family") << "Arria 10" << "10AX048H2F34E2SG" << "Arria 99" << QStringList();
}

void TestCfgDB::aFamilyNoPageOffersIsNamed()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, archivedFamily);
    QFETCH(QStringList, warnings);
    // The same fragment is filled twice, for the project and for the archive. The archive gets a
    // known part, so only its family can be at fault there.
    const QString fpga = QStringLiteral(R"(<LinkSettings><Fpga Family="%1" Part="%2"/></LinkSettings>)");
    const QString content =
        QStringLiteral(R"(<Cfg VendorName="Zevod" Flow="1"><CoreInsertion>%1</CoreInsertion><Archives>)"
                       R"(<Archive Date="2023.01.09" Time="14:03:05" Implemented="1"><CoreInsertion>%2</CoreInsertion>)"
                       R"(</Archive></Archives></Cfg>)")
            .arg(fpga.arg(family, part), fpga.arg(archivedFamily, QStringLiteral("10AX048H2F34E2SG")));
    const QString path = m_dir.filePath("family.vpj");
    WriteAll(path, content.toUtf8());
    CfgDB db;
    QSignalSpy logs(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    QCOMPARE(db.ReadProjectFile(path, true), 0u);
    // The whole list is compared, so an extra warning or another order fails too.
    QCOMPARE(db.ReadWarnings(), warnings);
    QCOMPARE(logs.size(), warnings.size());
    // The family is kept as the file names it, and so is the part.
    QCOMPARE(db.CoreInsertion()->LinkSettings()->Fpga()->Family(), family);
    QCOMPARE(db.WriteProjectFile(path), 0u);
    // The attribute must come back just as it was, even for a family that was warned about.
    QVERIFY(ReadAll(path).contains(QStringLiteral(R"(<Fpga Family="%1" Part="%2"/>)").arg(family, part).toUtf8()));
}

// The second argument of ReadProjectFile silences the status message only; the tool path of the
// project goes to the settings either way.
void TestCfgDB::quietAndToolPath()
{
    CfgDB db;
    BuildFullProject(db);
    // The project holds an empty path, so the value stored below must be overwritten with nothing.
    db.CoreInsertion()->RunInsertion()->SetEdaToolPath(QString());
    const QString path = m_dir.filePath("tool.vpj");
    QCOMPARE(db.WriteProjectFile(path), 0u);
    AppPersistentSettings().setValue("Quartus/Path", "/somewhere");
    QSignalSpy status(UserFeedback::instance(), &UserFeedback::ShowStatusMessage);
    QCOMPARE(db.ReadProjectFile(path, true), 0u);
    QCOMPARE(status.size(), 0);
    QCOMPARE(AppPersistentSettings().value("Quartus/Path").toString(), QString());
    QCOMPARE(db.ReadProjectFile(path, false), 0u);
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("Project file \"%1\" loaded successfully.").arg(path));
    // The second argument of the signal is part of what is checked, next to the text.
    QCOMPARE(status.first().at(1).toInt(), 2000);
}

void TestCfgDB::unusedProbesArePruned()
{
    CfgDB db;
    BuildFullProject(db);
    const QString path = m_dir.filePath("prune.vpj");
    QCOMPARE(db.WriteProjectFile(path), 0u);
    db.ProbesDictionary()->AddNet(Net("extra", 2));
    // The dictionary counts as part of the core insertion section, so an added probe marks just
    // that section as changed.
    QVERIFY(db.HasChanged(CfgDB::CoreInsertionSection));
    QVERIFY(!db.HasChanged(CfgDB::DesignDebuggingSection | CfgDB::SystemSection | CfgDB::ArchivesSection));
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QVERIFY(!db.HasChanged(CfgDB::AllSections));
    // The probe was in the model when the save began; the pruning comes before the writing, so
    // neither the file nor the project keeps it.
    QVERIFY(!ReadAll(path).contains("extra"));
    QCOMPARE(db.ProbesDictionary()->FindProbeId("extra", 0), -1);
    // With no section asked for, nothing is compared and the result is true. With a section asked
    // for but no saved copy given, the result is false.
    QVERIFY(CfgDB::IsEqual(db, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    QVERIFY(!CfgDB::IsEqual(db, CfgDB::ArchivesSection, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// Each kind names an obstacle that the test sets up. The result is 0x80010001 where no new file
// can be created in the folder, and 0x80010004 where creating works but writing or syncing fails.
void TestCfgDB::failedSaveKeepsThePreviousFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("large"); // the edit makes the file larger than a write buffer
    QTest::addColumn<uint>("result");
    QTest::addColumn<QString>("reason"); // empty: any
    QTest::newRow("folder does not exist") << "missing" << true << 0x80010001u << "No such file or directory.";
    QTest::newRow("read-only folder") << "readonly" << true << 0x80010001u << "";
    QTest::newRow("full file system") << "full" << true << 0x80010004u << "No space left on device.";
    // A project that fits in a write buffer is written out only when the file is closed.
    QTest::newRow("full file system, small project") << "full" << false << 0x80010004u << "No space left on device.";
    QTest::newRow("disk full after 1 KiB, small project")
        << "room" << false << 0x80010004u << "No space left on device.";
    QTest::newRow("the sync fails") << "sync" << false << 0x80010004u << "Input/output error.";
}

// Saves a good file, puts an obstacle in the way, changes the model and saves again. The old file,
// the saved copy and the folder must look as before, and the failure must give its reason.
void TestCfgDB::failedSaveKeepsThePreviousFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, large);
    QFETCH(uint, result);
    QFETCH(QString, reason);
    SystemCallFaults::Scope faults;
    QTemporaryDir scratch;
    QString folder = scratch.filePath("target");
    if (kind != "missing")
        QDir().mkpath(folder);
    bool mounted = false;
    auto mount = [&](const QStringList &args) {
        return QProcess::execute("mount", args) == 0;
    };
    // Declared after the temporary folder, so it runs first at the end and unmounts before that
    // folder is removed. It also runs when a check or a skip leaves the test early.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute("umount", {folder});
    });

    CfgDB db;
    BuildFullProject(db);
    if (kind == "full") {
        // Mounting needs rights that a normal user lacks, so the row is skipped when it fails.
        if (!mount({"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}))
            QSKIP("cannot mount a small file system here");
        mounted = true;
    }
    const QString path = folder + "/project.vpj";
    if (kind != "missing") {
        // This first save has to work, as it makes the file that must survive.
        QCOMPARE(db.WriteProjectFile(path), 0u);
    }
    const QByteArray before = ReadAll(path);

    if (kind == "readonly") {
        // Permission bits do not stop root, so root gets a read-only bind mount, and other users a
        // folder without the write bit.
        if (geteuid() == 0) {
            // The flag is set between the two mounts, so the folder is unmounted even if the
            // second one, which makes it read-only, fails.
            if (!mount({"--bind", folder, folder}) || !(mounted = true)
                || !mount({"-o", "remount,bind,ro", folder}))
                QSKIP("cannot make a read-only folder here");
        } else {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    } else if (kind == "full") {
        // Fill what is left, so that the new file cannot be written.
        QFile filler(folder + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // The flush pushes each block out of the buffer of QFile; without it the lack of space
        // would show late. The loop ends at the first block that does not fit.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    } else if (kind == "room") {
        // The new file gets 1024 bytes in and then fails as a full disk would, so part of it has
        // been written when the error comes.
        SystemCallFaults::LimitWrites(folder, 1024, ENOSPC);
    } else if (kind == "sync") {
        // The data is written in full and only the sync fails, the latest failure these rows
        // cover.
        SystemCallFaults::FailSync(folder, EIO);
    }
    // Make the model differ so that a save would change the file.
    db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SetFifoDepth(8192);
    // Only the rows marked large add the 200 copies of a signal, to outgrow the write buffer; the
    // others fail when the file is closed or synced.
    for (int i = 0; large && i < 200; ++i)
        db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(1)->AppendSignal(new CfgDBCaptureUnitSignal(*db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(1)->Signal(0)));
    QVERIFY(db.HasChanged(CfgDB::CoreInsertionSection));

    QSignalSpy logs(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    bool replacing = false;
    // The callback is called when the new file is about to replace the old one, so it tells how
    // far the save came.
    QCOMPARE(db.WriteProjectFile(path, [&replacing] { replacing = true; }), quint32(result));
    // The system's reason, as a sentence.
    QVERIFY2(db.WriteFailure().endsWith('.') && db.WriteFailure().size() > 1, qPrintable(db.WriteFailure()));
    if (!reason.isEmpty())
        QCOMPARE(db.WriteFailure(), reason);
    // Only a file written whole comes as far as replacing the old one.
    QCOMPARE(replacing, kind == "sync");
    QVERIFY(db.HasChanged(CfgDB::CoreInsertionSection));  // the saved copy stays
    QCOMPARE(ReadAll(path), before);
    // Nothing of the new file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter("project"),
             kind == "missing" ? QStringList() : QStringList{"project.vpj"});
    // Only this result is checked for a log entry; level 2 marks it as an error.
    if (result == 0x80010004u) {
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.first().at(1).toUInt(), 2u);
    }
    // Gives the write bit back, since the temporary folder could not remove its contents
    // otherwise.
    if (kind == "readonly" && geteuid() != 0)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Names near 255 bytes, the usual limit of a Linux file system. They leave little or no room for a
// longer temporary name beside the file.
void TestCfgDB::theLongestNamesAreSavedAgain_data()
{
    QTest::addColumn<QString>("name"); // the file's name, ".vpj" included
    // Appends "p" until the name has the wanted number of bytes, counting 4 for ".vpj". "größe"
    // takes 7 bytes in UTF-8, so 244 letters follow it to reach 255.
    const auto named = [](const QString &stem, int bytes) {
        QString name = stem;
        while (name.toUtf8().size() + 4 < bytes)
            name += 'p';
        return name + ".vpj";
    };
    QTest::newRow("249 bytes") << named("p", 249);
    QTest::newRow("251 bytes") << named("p", 251);
    QTest::newRow("255 bytes") << named("p", 255);
    QTest::newRow("255 bytes, two-byte letters") << named(QString::fromUtf8("größe"), 255);
}

// A name as long as the file system takes is written, and written again over the first file.
void TestCfgDB::theLongestNamesAreSavedAgain()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    CfgDB db;
    BuildFullProject(db);
    // The first save creates the file and the second replaces it; the replacing must cope with the
    // long name as well.
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QCOMPARE(db.WriteFailure(), QString());
    db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SetFifoDepth(8192);
    QVERIFY(db.HasChanged(CfgDB::CoreInsertionSection));
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QVERIFY(!db.HasChanged(CfgDB::AllSections));
    CfgDB read;
    QCOMPARE(read.ReadProjectFile(path, true), 0u);
    QCOMPARE(read.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->FifoDepth(), 8192);
    // Hidden files are listed too, so a temporary file left behind would show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// A database in the folder of the project file or below it is stored as a relative path, and one
// elsewhere as an absolute path.
void TestCfgDB::databasePathsLeadFromTheFilesOwnFolder_data()
{
    // The open project is in <dir>/open, its capture database in <dir>/open/demo/CU0.sdf.
    QTest::addColumn<QString>("savedIn"); // the folder the project is written to, below <dir>
    QTest::addColumn<QString>("readIn");  // the open project's folder while it is read again
    QTest::addColumn<QString>("stored");  // the attribute written
    QTest::newRow("its own folder") << "open" << "open" << "demo/CU0.sdf";
    // %D stands for the temporary folder, whose name is not known until the test runs.
    QTest::newRow("another folder") << "elsewhere" << "elsewhere" << "%D/open/demo/CU0.sdf";
    QTest::newRow("the folder above") << "." << "." << "open/demo/CU0.sdf";
    QTest::newRow("a folder below") << "open/demo" << "open/demo" << "CU0.sdf";
    // Stored relative to the file, then read while the project path names another folder; the path
    // must still lead to the first place.
    QTest::newRow("read while another project is open") << "open" << "elsewhere" << "demo/CU0.sdf";
}

// A project written to another folder (Save As) leads to the databases where they are, and a file
// read leads from its own folder whichever project is open.
void TestCfgDB::databasePathsLeadFromTheFilesOwnFolder()
{
    QFETCH(QString, savedIn);
    QFETCH(QString, readIn);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    // The project path is shared by the whole program, so it is set back even when a check ends
    // the test early.
    const auto restore = qScopeGuard([this] { AppRuntimeSettings::instance()->setValue("Project/Path", m_dir.path()); });
    // Links in the path of the temporary folder are resolved, so that the expected text and the
    // paths built here agree.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    for (const char *folder : {"open/demo", "elsewhere"})
        QVERIFY(QDir(base).mkpath(folder));
    const QString database = base + "/open/demo/CU0.sdf";
    AppRuntimeSettings::instance()->setValue("Project/Path", base + "/open");
    CfgDB db;
    BuildFullProject(db);
    CfgDBWaveViewer *viewer =
        db.DesignDebugging()->CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(0)->WaveViewer();
    viewer->SetSdfFile(database);
    // Cleaning turns "<dir>/." into "<dir>", so that file path and stored path are compared
    // without leftovers.
    const QString path = QDir::cleanPath(base + "/" + savedIn) + "/copy.vpj";
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QVERIFY2(ReadAll(path).contains(QStringLiteral("<WaveViewer SdfFile=\"%1\"/>").arg(stored).replace("%D", base).toUtf8()),
             ReadAll(path).constData());

    // Changed between writing and reading, because the path read must come from the folder of the
    // file and not from this setting.
    AppRuntimeSettings::instance()->setValue("Project/Path", QDir::cleanPath(base + "/" + readIn));
    CfgDB read;
    QCOMPARE(read.ReadProjectFile(path, true), 0u);
    QCOMPARE(read.DesignDebugging()->CaptureUnitSettings(0)->DataGroups()->DataGroupSettings(0)->WaveViewer()->SdfFile(),
             database);
}

void TestCfgDB::onlyAnAcceptedFileTakesTheProjectsPlace_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no file") << false << QByteArray() << false;
    QTest::newRow("an empty file") << true << QByteArray() << false;
    QTest::newRow("cut short") << true << QByteArray("<Cfg VendorName=\"Zevod\" Flow=\"0\"><System>") << false;
    QTest::newRow("another vendor's") << true << QByteArray("<Cfg VendorName=\"Xilinx\" Flow=\"0\"/>") << false;
    QTest::newRow("a project") << true << QByteArray("<Cfg VendorName=\"Zevod\" Flow=\"0\"/>") << true;
}

// What must end before another project takes the open one's place is called only for a file that
// is read and accepted, and while the open project is still there.
void TestCfgDB::onlyAnAcceptedFileTakesTheProjectsPlace()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    const QString path = m_dir.filePath("other.vpj");
    // The rows share one file name, so a file of an earlier row must go before the row that needs
    // none.
    QFile::remove(path);
    if (exists)
        WriteAll(path, content);
    CfgDB db;
    BuildFullProject(db);
    int calls = 0;
    int flowMeanwhile = -1;
    // The callback looks at the flow while it runs: 1 means the open project was still in place.
    // After an accepted file the flow is 0, the value of the new one.
    QCOMPARE(db.ReadProjectFile(path, true, [&] {
        ++calls;
        flowMeanwhile = db.Flow();
    }) == 0,
             accepted);
    // One call for an accepted file, and none for a file that is missing, broken or refused.
    QCOMPARE(calls, accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(flowMeanwhile, 1);
        QCOMPARE(db.Flow(), 0);
    }
}

// The flag ends up on when it was on before or when the core was made; only a change from off to
// on leaves something unsaved.
void TestCfgDB::aGenerationsSymLinkHoldStaysOutOfTheFile_data()
{
    QTest::addColumn<bool>("own");     // the project's own SymLink flag
    QTest::addColumn<bool>("made");    // the generation made its core
    QTest::addColumn<bool>("after");   // the flag after the run
    QTest::addColumn<bool>("changed"); // unsaved changes after the run
    QTest::newRow("off, no core made") << false << false << false << false;
    QTest::newRow("off, the core made") << false << true << true << true;
    QTest::newRow("on, no core made") << true << false << true << false;
}

// A generation holds the flag on while it runs; a save meanwhile writes the project's own value,
// which the project keeps unless the core is made.
void TestCfgDB::aGenerationsSymLinkHoldStaysOutOfTheFile()
{
    QFETCH(bool, own);
    QFETCH(bool, made);
    QFETCH(bool, after);
    QFETCH(bool, changed);
    CfgDB db;
    BuildFullProject(db);
    // The archives' cores have flags of their own.
    db.Archives()->Clear();
    CfgDBDownstream *downstream = db.CoreInsertion()->LinkSettings()->Downstream();
    downstream->SetSymLink(own);
    const QString path = m_dir.filePath("symlink.vpj");
    // Makes the state before the run the saved copy, so that the later HasChanged speaks of the
    // run alone.
    QCOMPARE(db.WriteProjectFile(path), 0u);

    db.HoldSymLinkForRun();
    QVERIFY(downstream->SymLink());
    // Saved while the hold is on: the model shows the flag set, but the file must have the
    // project's own value.
    QCOMPARE(db.WriteProjectFile(path), 0u);
    const QString attribute = QStringLiteral("SymLink=\"%1\"").arg(own ? 1 : 0);
    QVERIFY(ReadAll(path).contains(attribute.toUtf8()));
    // Ends the hold. With a core made the flag stays on; without one it returns to what it was.
    db.EndSymLinkHold(made);
    QCOMPARE(downstream->SymLink(), after);
    QCOMPARE(db.HasChanged(CfgDB::AllSections), changed);
    // Without a hold, the file has the project's flag.
    QCOMPARE(db.WriteProjectFile(path), 0u);
    QVERIFY(ReadAll(path).contains(QStringLiteral("SymLink=\"%1\"").arg(after ? 1 : 0).toUtf8()));
}

// Archives the project, removes a probe from it, restores the archive and deletes that archive.
// The restored conditions must then stand on probes in the project's own dictionary.
void TestCfgDB::archivePruneRestoreDelete()
{
    CfgDB db;
    BuildFullProject(db);
    db.Archives()->Clear();
    const QString path = m_dir.filePath("archive.vpj");

    // The archive keeps the project with the probe and with the conditions that use it.
    db.ArchiveCurrent(false);
    // Take "zähler" out of its group; the equations on it go with the next synchronisation.
    CfgDBDataGroup *group = db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0);
    group->RemoveSignalAt(group->IndexOfSignalName(QString::fromUtf8("zähler[31..0]")));
    db.DesignDebugging()->Synchronize(db.CoreInsertion()->CaptureUnits());
    QVERIFY(Trigger(db, 0, 0)->QualificationEquation()->AndEquation()->Signals().isEmpty());
    QCOMPARE(db.WriteProjectFile(path), 0u);
    // The project dictionary drops the probe although the archive still needs it, so the restore
    // has to bring it back from the archive.
    QCOMPARE(db.ProbesDictionary()->FindProbeId(QString::fromUtf8("zähler[31..0]"), 0), -1);

    QVERIFY(db.RestoreArchive(0));
    // Deleted before the save, so that the project can no longer lean on the archive's probes.
    db.Archives()->RemoveArchive(0);
    QCOMPARE(db.WriteProjectFile(path), 0u);

    CfgDBTriggerSettings *t = Trigger(db, 0, 0);
    const QList<CfgDBEquationSignal *> conditions = t->QualificationEquation()->AndEquation()->Signals();
    // The two conditions with the operations 4 and 5 from BuildFullProject.
    QCOMPARE(conditions.size(), 2);
    for (const CfgDBEquationSignal *c : conditions) {
        QCOMPARE(c->Probe()->Name(), QString::fromUtf8("zähler[31..0]"));
        QCOMPARE(c->Probe()->Width(), 32);
        QCOMPARE(db.ProbesDictionary()->ProbeName(c->ProbeId()), QString::fromUtf8("zähler[31..0]"));
    }
    QCOMPARE(t->TriggerEquation()->AndEquation()->Signals().at(1)->Probe()->Name(), QStringLiteral("data[7..0]"));

    CfgDB read;
    QCOMPARE(read.ReadProjectFile(path, true), 0u);
    QVERIFY(read.ReadWarnings().isEmpty());
    QVERIFY(*read.DesignDebugging() == *db.DesignDebugging());
    QCOMPARE(Trigger(read, 0, 0)->QualificationEquation()->OrEquation()->Signals().first()->Probe()->Name(),
             QString::fromUtf8("zähler[31..0]"));
}

// Restores an archive whose probe id has been given to another probe in the meantime; the restored
// probe must move to a new id.
void TestCfgDB::restoreRemapsTakenIds()
{
    CfgDB db;
    BuildFullProject(db);
    db.Archives()->Clear();
    db.ArchiveCurrent(false);
    // Noted after archiving, so it is the id under which the archive knows the probe too.
    const int id = db.ProbesDictionary()->FindProbeId("addr[11..0]", 0);
    // The id now names another probe in the project.
    db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->RemoveDataGroup(db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(1));
    // Stores a probe of another name under exactly that id, which makes the clash.
    db.ProbesDictionary()->StoreProbe(CfgDBProbe("stranger", id, 5));

    QVERIFY(db.RestoreArchive(0));
    CfgDBCaptureUnitSignal *s = db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(1)->Signal(0);
    QCOMPARE(s->ProbeName(), QStringLiteral("addr[11..0]"));
    // The restored signal has a different id that leads to its own name, and the stranger keeps
    // the old one.
    QVERIFY(s->ProbeId() != id);
    QCOMPARE(db.ProbesDictionary()->ProbeName(s->ProbeId()), QStringLiteral("addr[11..0]"));
    QCOMPARE(db.ProbesDictionary()->ProbeName(id), QStringLiteral("stranger"));
}

void TestCfgDB::archiveQueries()
{
    CfgDB db;
    BuildFullProject(db);
    bool uuidFound = false;
    qint32 index = -1;
    // Archive 0 has the current Uuid but a unit of another FIFO depth: it is the only one looked at.
    QVERIFY(!db.FindArchiveOfCurrentIp(&uuidFound, &index));
    // The Uuid is found even though the result is false: Uuid and content are reported apart, and
    // the index stays at -1.
    QVERIFY(uuidFound);
    QCOMPARE(index, -1);
    db.Archives()->RemoveArchive(0);
    // With the first archive gone, the one with the FIFO depth 4096 is looked at and equals the
    // project, at index 0.
    QVERIFY(db.FindArchiveOfCurrentIp(&uuidFound, &index));
    QCOMPARE(index, 0);
    db.CoreInsertion()->SetUuid(QUuid::createUuid());
    QVERIFY(!db.FindArchiveOfCurrentIp(&uuidFound, &index));
    QVERIFY(!uuidFound);

    // An index past the end or below zero is refused with false.
    QVERIFY(!db.RestoreArchive(5));
    QVERIFY(!db.RestoreArchive(-1));
    // Moves the project away from the archive, so that 4096 afterwards can only come from the
    // restore.
    db.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->SetFifoDepth(16);
    // A copy stands for the archive to be matched, so the archive is found by its content and not
    // by its address.
    CfgDBArchive probe;
    probe = *db.Archives()->Archive(0);
    db.RestoreMatchingArchives(&probe);
    QCOMPARE(db.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->FifoDepth(), 4096);
}

// Only the widths of the trigger probes and their order decide: new names still match, while a
// merge into one 16 bit probe or swapped widths do not.
void TestCfgDB::archiveOfOtherTriggerProbesIsAMismatch_data()
{
    QTest::addColumn<QStringList>("archived"); // probes "name:width" of the one group, all trigger probes
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<bool>("found");
    const QStringList ab{"a[7..0]:8", "b[7..0]:8"};
    QTest::newRow("the archived probes") << ab << ab << true;
    QTest::newRow("the probes renamed") << ab << QStringList{"x[7..0]:8", "y[7..0]:8"} << true;
    QTest::newRow("merged into one probe") << ab << QStringList{"c[15..0]:16"} << false;
    QTest::newRow("widths in another order") << QStringList{"a[3..0]:4", "b[7..0]:8"}
                                             << QStringList{"b[7..0]:8", "a[3..0]:4"} << false;
}

// An archive read from a project file knows its trigger probes' widths through its own
// dictionary: a project whose probes were split, merged or reordered after its core was made no
// longer finds the archive of its Uuid as its core's.
void TestCfgDB::archiveOfOtherTriggerProbesIsAMismatch()
{
    QFETCH(QStringList, archived);
    QFETCH(QStringList, current);
    QFETCH(bool, found);
    // Replaces the units by one whose single group holds the given probes. An entry such as
    // "a[7..0]:8" is split at the colon into name and width.
    const auto fill = [](CfgDB &db, const QStringList &probes) {
        CfgDBCaptureUnits *units = db.CoreInsertion()->CaptureUnits();
        units->RemoveAllCaptureUnits();
        units->AddCaptureUnit(true);
        for (const QString &probe : probes)
            AddSignal(db, units->CaptureUnit(0)->DataGroup(0), probe.section(':', 0, 0), probe.section(':', 1).toInt());
        units->CaptureUnit(0)->UpdateNrOfProbes();
    };
    CfgDB db;
    db.Clear();
    db.SetVendorName("Zevod");
    db.CoreInsertion()->SetUuid(QUuid::createUuid());
    fill(db, archived);
    db.ArchiveCurrent(true);
    const QString path = m_dir.filePath(QStringLiteral("trigger %1.vpj").arg(QLatin1String(QTest::currentDataTag())));
    QCOMPARE(db.WriteProjectFile(path), 0u);

    CfgDB read;
    // The archive has to come from a file here, as its dictionary is then the one that was read
    // and not the one of the project that made it.
    QCOMPARE(read.ReadProjectFile(path, true), 0u);
    // Only the units are built anew and the Uuid stays, so a mismatch can come from the probes
    // alone.
    fill(read, current);
    bool uuidFound = false;
    qint32 index = -1;
    QCOMPARE(read.FindArchiveOfCurrentIp(&uuidFound, &index), found);
    // The Uuid is found in each row, also where the archive does not fit.
    QVERIFY(uuidFound);
    QCOMPARE(index, found ? 0 : -1);
}

// Checks how archives are written, copied, compared and removed.
void TestCfgDB::archiveList()
{
    CfgDB db;
    BuildFullProject(db);
    CfgDBArchive *a = db.Archives()->Archive(0);
    a->SetDate(QDate(2023, 1, 9));
    a->SetTime(QTime(14, 3, 5));
    db.Archives()->Archive(1)->SetName(QString());
    const QString path = m_dir.filePath("archives.vpj");
    QCOMPARE(db.WriteProjectFile(path), 0u);
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.contains(R"(Date="2023.01.09")"));
    QVERIFY(bytes.contains(R"(Time="14:03:05")"));
    QCOMPARE(bytes.count("<Archive "), 2);
    QCOMPARE(bytes.count(" Name=\"first"), 1);

    CfgDBArchives copy;
    // The assignment copies the archives themselves: the changes made to the copy below do not
    // reach the project.
    copy = *db.Archives();
    QVERIFY(copy == *db.Archives());
    QCOMPARE(copy.Archive(0)->Time(), QTime(14, 3, 5));
    // The time does not count in the comparison of two lists, while the date below does.
    copy.Archive(0)->SetTime(QTime(1, 2, 3));
    QVERIFY(copy == *db.Archives());
    copy.Archive(0)->SetDate(QDate(2024, 1, 1));
    QVERIFY(!(copy == *db.Archives()));

    db.ArchiveCurrent(false);
    db.Archives()->Archive(2)->SetName("third");
    // Removing the first archive moves the others down, so "third" goes from index 2 to 1.
    db.Archives()->RemoveArchive(0);
    QCOMPARE(db.Archives()->NrOfArchives(), 2);
    QCOMPARE(db.Archives()->Archive(1)->Name(), QStringLiteral("third"));
    // An index past the end is ignored.
    db.Archives()->RemoveArchive(7);
    QCOMPARE(db.Archives()->NrOfArchives(), 2);

    db.Archives()->Clear();
    QCOMPARE(db.WriteProjectFile(path), 0u);
    // Without archives the element is left out of the file altogether.
    QVERIFY(!ReadAll(path).contains("<Archives"));
}

// Each row changes one field of a condition and says whether that counts as a change of the
// project.
void TestCfgDB::everyConditionFieldCounts_data()
{
    using Change = ConditionChange;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("counts");

    QTest::newRow("enable") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetEnable(false); }) << true;
    QTest::newRow("operation") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetOperation(7); }) << true;
    QTest::newRow("first value") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetValue1("11"); }) << true;
    QTest::newRow("first radix") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetValue1Radix("hex"); }) << true;
    QTest::newRow("second value") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetValue2("21"); }) << true;
    QTest::newRow("second radix") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetValue2Radix("hex"); }) << true;
    // Binds the condition to another probe of the dictionary, with another name and width.
    QTest::newRow("probe") << Change([](CfgDB &db, CfgDBEquationSignal &s) {
        s.RebindProbe(*db.ProbesDictionary()->FindProbe("data[7..0]", 8));
    }) << true;
    // Keeps name and id and only widens the probe from 32 to 33, so the width must count by
    // itself.
    QTest::newRow("probe width") << Change([](CfgDB &db, CfgDBEquationSignal &s) {
        CfgDBProbe wider = s.ProbeAsSet();
        wider.SetWidth(33);
        db.ProbesDictionary()->StoreProbe(wider);
        s.RebindProbe(wider);
    }) << true;
    // The one field that does not count: changing it must not mark the project as unsaved.
    QTest::newRow("operator mask only") << Change([](CfgDB &, CfgDBEquationSignal &s) { s.SetOperationMask(0xff); }) << false;
}

void TestCfgDB::everyConditionFieldCounts()
{
    using Change = ConditionChange;
    QFETCH(Change, change);
    QFETCH(bool, counts);

    CfgDB db;
    BuildFullProject(db);
    // Sets the copy that HasChanged compares with, without writing a file.
    db.StoreSavedCopy();
    // The range condition: every field set, the second value too.
    CfgDBEquationSignal *condition = Trigger(db, 0, 0)->QualificationEquation()->OrEquation()->Signals().first();
    QCOMPARE(condition->Value2(), QStringLiteral("20"));
    // A copy taken before the change, to compare the condition with afterwards.
    const CfgDBEquationSignal before(*condition);
    QVERIFY(before == *condition);

    change(db, *condition);
    // Both operators are checked, so they cannot drift apart, and then the comparison for the
    // whole section must agree with them.
    QCOMPARE(before == *condition, !counts);
    QCOMPARE(before != *condition, counts);
    QCOMPARE(db.HasChanged(CfgDB::DesignDebuggingSection), counts);
}

void TestCfgDB::acceptedFilesReadBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray head = R"(<Cfg VendorName="Zevod"><ProbesDictionary><Probe Name="p" Id="0" Width="4"/></ProbesDictionary>)";
    const QByteArray unit = R"(<CoreInsertion><CaptureUnits><CaptureUnit Name="U"><Data NrOfDataGroups="1"/><DataGroups>)";
    // ReadAll gives an empty result if the fixture cannot be read, which the test catches at its
    // start.
    QTest::newRow("sample project") << ReadAll(VEL_TEST_FIXTURES "/project/two_units.vpj");
    // The length of 73 covers the whole literal; without it the text would end at the NUL in the
    // name.
    QTest::newRow("NUL in a group name")
        << head + unit + QByteArray("<DataGroup Name=\"\0\"><Probe ProbeId=\"0\" Data=\"1\" Trigger=\"1\"/></DataGroup>", 73)
               + "</DataGroups></CaptureUnit></CaptureUnits></CoreInsertion></Cfg>";
    // XML 1.0 does not allow these characters even as references, so writing them out again as
    // they are would give a file that a strict parser refuses.
    QTest::newRow("control characters by reference")
        << head + unit + R"(<DataGroup Name="&#1;&#31;"><Probe ProbeId="0" Data="1" Trigger="1"/></DataGroup>)"
               + R"(</DataGroups></CaptureUnit></CaptureUnits></CoreInsertion></Cfg>)";
    // The settings have a data group but no capture settings, and there is no capture unit either,
    // so the missing values must come out the same after each pass.
    QTest::newRow("unit settings without capture settings")
        << head + R"(<DesignDebugging><CaptureUnitSettings DataGroup="0"/></DesignDebugging></Cfg>)";
}

// Reads the input, writes it, reads that and writes it again. The two written files are compared,
// not the input, since the first write may put the content into the writer's own form.
void TestCfgDB::acceptedFilesReadBackAsWritten()
{
    QFETCH(QByteArray, content);
    QVERIFY(!content.isEmpty());
    const QString input = m_dir.filePath("accepted.vpj");
    WriteAll(input, content);
    CfgDB first;
    QCOMPARE(first.ReadProjectFile(input, true), 0u);
    const QString written = m_dir.filePath("accepted-1.vpj");
    QCOMPARE(first.WriteProjectFile(written), 0u);

    CfgDB second;
    QCOMPARE(second.ReadProjectFile(written, true), 0u);
    QVERIFY(*second.DesignDebugging() == *first.DesignDebugging());
    const QString again = m_dir.filePath("accepted-2.vpj");
    QCOMPARE(second.WriteProjectFile(again), 0u);
    QCOMPARE(ReadAll(again), ReadAll(written));
}

// The model needs no widgets, so this runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestCfgDB)
#include "tst_CfgDB.moc"
