// Hostile text from the project, the user's folders and the tools' answers through every writer of
// generated scripts and through both Vivado links, into a Tcl interpreter that records commands
// instead of running them (support/TclRecorder.h). Each value either ends as one literal word or
// the step fails and says so; no part of a value becomes a command, a substitution or a syntax
// error, and no file appears outside the run's folders and the IP cache.

#include "InsertionTestProject.h"
#include "coregen/IPGenVhdl.h"
#include "coregen/constraints/IPConstraintsAlt.h"
#include "coregen/export/templates/IPMakeVendorSpecificTemplateAlt.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/RunSettingsChecks.h"
#include "insertion/base/TemplateText.h"
#include "insertion/cache/IPCache.h"
#include "insertion/generation/IPGenAlt.h"
#include "insertion/implementation/RunImplementation.h"
#include "insertion/vivado/generation/IPGenProjectXil.h"
#include "project/CfgDBImplementation.h"
#include "support/BoxRecorder.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"
#include "support/TclRecorder.h"
#include "support/TestFiles.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"
#include "vivado/PrivateVivado.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

namespace {

// Every hostile value holds this marker: a recorded word with the marker but without the whole
// value is a piece of a value that escaped its word.
const QString kMarker = QStringLiteral("hvmark");

QList<QPair<QString, QString>> HostileValues()
{
    return {{"semicolon", "x;hvmark"},
            {"bracket", "[hvmark]"},
            {"dollar", "$hvmark"},
            {"closing brace", "}hvmark"},
            {"opening brace", "{hvmark"},
            {"quote", "\"hvmark"},
            {"CR", "x\rhvmark"},
            {"LF", "x\nhvmark"},
            {"parent folder", "../hvmark"},
            {"absolute path", "/tmp/hvmark"},
            {"300 characters", kMarker + QString(294, QLatin1Char('x'))}};
}

// The recorded calls of running the script. Empty when every word holding the marker holds the
// whole value and Tcl ran it without an error; else what went wrong. *whole: some word held it.
QString WordProblems(const QByteArray &script, const QString &value, bool *whole)
{
    TclRecorder recorder;
    const bool ran = recorder.Run(script);
    QStringList problems;
    if (!ran)
        problems << QStringLiteral("Tcl error: ") + recorder.Error();
    for (const QStringList &call : recorder.Calls()) {
        for (const QString &word : call) {
            if (word.contains(value))
                *whole = true;
            else if (word.contains(kMarker))
                problems << QStringLiteral("escaped: ") + call.join(QStringLiteral(" | "));
        }
    }
    return problems.join(QLatin1Char('\n'));
}

// A generated script's text; in the files for the user's project, the places the user fills are
// filled as the user would.
QByteArray ScriptText(const QString &file)
{
    QByteArray text = TestFiles::Read(file);
    text.replace("<insert_relative_path_here>", "ip_src");
    text.replace("<relative_path>", "ip_src");
    text.replace("<ip_partition_name_and_hierarchy>", "u_core|u_veldrix_top");
    text.replace("<your_design_hierarchy>", "top");
    return text;
}

// The generated script files under the folders (Tcl, SDC, QSF, XDC); the templates copied there and
// not filled yet (still holding a "<tag>") are no scripts.
QStringList ScriptFiles(const QStringList &folders)
{
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z_]+>"));
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, {"*.tcl", "*.sdc", "*.qsf", "*.xdc"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!QString::fromUtf8(ScriptText(file)).contains(tag))
                files << file;
        }
    }
    return files;
}

QSet<QString> FilesUnder(const QString &folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

// The files that appeared under the roots since `before`, except those in the allowed folders.
QStringList NewFilesOutside(const QStringList &roots, const QSet<QString> &before, const QStringList &allowed)
{
    QStringList outside;
    for (const QString &root : roots) {
        for (const QString &file : FilesUnder(root)) {
            if (before.contains(file))
                continue;
            const QString clean = QDir::cleanPath(file);
            const bool inside = std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString &folder) {
                return clean.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
            });
            if (!inside)
                outside << file;
        }
    }
    return outside;
}

// The FPGA of the link settings read from a project file's element with these attributes.
void ReadFpga(CfgDB &project, const QList<QPair<QString, QString>> &attributes)
{
    QDomDocument doc;
    QDomElement link = doc.createElement(QStringLiteral("LinkSettings"));
    QDomElement fpga = doc.createElement(QStringLiteral("Fpga"));
    for (const auto &attribute : attributes)
        fpga.setAttribute(attribute.first, attribute.second);
    link.appendChild(fpga);
    doc.appendChild(link);
    QStringList warnings;
    project.CoreInsertion()->LinkSettings()->ReadXml(link, &warnings);
}

// A value as a folder's name: a long value is cut into path components a file system takes.
QString AsFolder(const QString &value)
{
    QString folder = value;
    for (int at = 200; at < folder.size(); at += 201)
        folder.insert(at, QLatin1Char('/'));
    return folder;
}

// The FPGA a project of each edition is made for: the edition builds the debug core for it.
struct QuartusDevice
{
    QString family, device, package, grade, part;
};

const QuartusDevice &DeviceFor(const QString &edition)
{
    static const QuartusDevice arria10{"Arria 10", "10AX048H2", "F34", "E2", "10AX048H2F34E2SG"};
    static const QuartusDevice cyclone10{"Cyclone 10", "10CX220Y", "F780", "E5", "10CX220YF780E5G"};
    return edition == QLatin1String("Standard") ? arria10 : cyclone10;
}

bool HasError(const StepRecorder &recorder)
{
    return std::any_of(recorder.lines.cbegin(), recorder.lines.cend(),
                       [](const StepRecorder::Line &line) { return line.type == 2; });
}

} // namespace

class TestScriptWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void quartusGeneration_data();
    void quartusGeneration();
    void proTemplates_data();
    void proTemplates();
    void quartusFilesForTheUser_data();
    void quartusFilesForTheUser();
    void vivadoLink_data();
    void vivadoLink();
    void vivadoSteps_data();
    void vivadoSteps();

private:
    QTemporaryDir m_dir;
    QString m_home;
    QString m_data;
};

void TestScriptWords::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    m_home = QDir::homePath();
    m_data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/hvmark")));
}

void TestScriptWords::cleanup()
{
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

void TestScriptWords::quartusGeneration_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("generates");
    for (const char *edition : {"Standard", "Pro"}) {
        const QuartusDevice &device = DeviceFor(QLatin1String(edition));
        // An ordinary value of each field, which must generate: a run that fails on every value
        // fails here.
        const QList<QPair<const char *, QString>> plain{{"part", device.part},
                                                        {"family", device.family},
                                                        {"package", device.package},
                                                        {"work folder", "plain"},
                                                        {"tool version", "22.4.0"}};
        for (const auto &field : plain) {
            QTest::addRow("%s, %s, plain", edition, field.first)
                << QString::fromLatin1(field.first) << QString::fromLatin1(edition) << field.second << true;
            for (const auto &hostile : HostileValues()) {
                QTest::addRow("%s, %s, %s", edition, field.first, qPrintable(hostile.first))
                    << QString::fromLatin1(field.first) << QString::fromLatin1(edition) << hostile.second << false;
            }
        }
    }
}

// The whole Quartus generation on the stand-in tools (project script, templates, memories,
// transceivers, HDL, synthesis, cache store).
void TestScriptWords::quartusGeneration()
{
    QFETCH(QString, field);
    QFETCH(QString, edition);
    QFETCH(QString, value);
    QFETCH(bool, generates);
    static int run = 0;
    const QString sandbox = m_dir.filePath(QStringLiteral("gen%1").arg(++run));
    if (field == QLatin1String("work folder"))
        value = sandbox + QStringLiteral("/w ") + AsFolder(value);
    const QString work = field == QLatin1String("work folder") ? value : sandbox + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work + "/scripts"));
    QVERIFY(QDir().mkpath(work + "/src"));
    const QString log = sandbox + QStringLiteral("/standin.log");
    Environment env;
    env.Set("VELDRIX_STANDIN_LOG", log.toUtf8());
    env.Set("VELDRIX_STANDIN_EDITION", edition.toUtf8());
    if (field == QLatin1String("tool version"))
        env.Set("VELDRIX_STANDIN_VERSION", value.toUtf8());
    SetToolFolder(Bin64());
    // A run reads the tool's version afresh: this row's edition and version, not the last row's.
    QString installed;
    QuartusVersion(installed, true);
    LayOutStepIds(1, false);
    const QSet<QString> before = FilesUnder(m_home) + FilesUnder(m_data) + FilesUnder(sandbox);

    CfgDB project;
    InsertionTestProject::MakeCyclone10(project, sandbox + QStringLiteral("/out"));
    const QuartusDevice &device = DeviceFor(edition);
    ReadFpga(project, {{"Family", device.family}, {"Part", device.part}});
    if (field == QLatin1String("part"))
        ReadFpga(project, {{"Family", device.family}, {"Part", value}});
    else if (field == QLatin1String("family"))
        ReadFpga(project, {{"Family", value}, {"Part", device.part}});
    else if (field == QLatin1String("package"))
        ReadFpga(project, {{"Family", device.family}, {"Package", device.device + "-" + value}, {"SpeedGrade", device.grade}});

    StepRecorder recorder;
    quint32 code = 0;
    {
        IPGenAlt gen(sandbox + QStringLiteral("/none.ini"));
        IpInsertBase::ConnectToProgress(&gen, &recorder, &recorder);
        gen.SetConfiguration(&project);
        gen.SetWorkFolder(work);
        QString detectedEdition, version;
        code = gen.DetectToolVersion(detectedEdition, version);
        if (code == 0)
            code = gen.Generate(false);
        QCoreApplication::sendPostedEvents();
    }

    bool whole = false;
    for (const QString &file : ScriptFiles({work, sandbox + QStringLiteral("/out")})) {
        const QString problems = WordProblems(ScriptText(file), value, &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(file + QStringLiteral(":\n") + problems));
    }
    // A value the scripts carry is in them whole (a part the device database does not know is not
    // carried: the project keeps no such part); a run that failed said so; an ordinary value
    // generates.
    if (generates)
        QVERIFY2(code == 0, qPrintable(recorder.Texts().join('\n')));
    if (code != 0)
        QVERIFY2(HasError(recorder), qPrintable(recorder.Texts().join('\n')));
    else if (field == QLatin1String("work folder") || (field == QLatin1String("part") && generates))
        QVERIFY2(whole, "the value is not in the scripts");

    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ipcache");
    const QStringList outside =
        NewFilesOutside({m_home, m_data, sandbox}, before,
                        {work, sandbox + QStringLiteral("/out"), cacheRoot,
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)});
    QVERIFY2(outside == QStringList({log}) || outside.isEmpty(), qPrintable(outside.join('\n')));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/hvmark")));
}

void TestScriptWords::proTemplates_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    for (const char *tag : {"<DEVICE>", "<IP_FILE_PATH>", "<MIF_FILE_PATH>", "<WORD_COUNT>"}) {
        for (const auto &hostile : HostileValues())
            QTest::addRow("%s, %s", tag, qPrintable(hostile.first)) << QString::fromLatin1(tag) << hostile.second;
    }
}

// Every shipped Quartus Pro template with one tag given the value (the others plain), as the
// memory and transceiver steps fill them.
void TestScriptWords::proTemplates()
{
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QDirIterator it(QStringLiteral(VEL_SOURCE_DIR "/resources/hdl/ip/pro"), {"*_x.tcl"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int filled = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        TemplateText text;
        QCOMPARE(text.Load(path), 0);
        if (!text.Contains(tag))
            continue;
        ++filled;
        QCOMPARE(text.Replace(tag, value), 0);
        for (const char *other : {"<DEVICE>", "<IP_FILE_PATH>", "<MIF_FILE_PATH>", "<WORD_COUNT>", "<OUT_WIDTH>",
                                  "<FIFO_DEPTH>", "<FIFO_WIDTH>", "<NUM_WORDS>"})
            text.Replace(QString::fromLatin1(other), QStringLiteral("7"));
        bool whole = false;
        const QString problems = WordProblems(text.Text(), value, &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(path + QStringLiteral(":\n") + problems));
        QVERIFY2(whole, qPrintable(path));
    }
    QVERIFY(filled > 0);
}

void TestScriptWords::quartusFilesForTheUser_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("value");
    for (const char *edition : {"Standard", "Pro"}) {
        for (const char *field : {"instance name", "output folder"}) {
            for (const auto &hostile : HostileValues()) {
                QTest::addRow("%s, %s, %s", edition, field, qPrintable(hostile.first))
                    << QString::fromLatin1(field) << QString::fromLatin1(edition) << hostile.second;
            }
        }
    }
}

// The constraints (pinout script, SDC) and the files for the user's project (sample.qsf, the source
// list) with the instance name or the output folder given the value.
void TestScriptWords::quartusFilesForTheUser()
{
    QFETCH(QString, field);
    QFETCH(QString, edition);
    QFETCH(QString, value);
    static int run = 0;
    const QString sandbox = m_dir.filePath(QStringLiteral("user%1").arg(++run));
    if (field == QLatin1String("output folder"))
        value = sandbox + QStringLiteral("/o ") + AsFolder(value);
    const QString out = field == QLatin1String("output folder") ? value : sandbox + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out + "/scripts"));
    QVERIFY(QDir().mkpath(out + "/src"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/resources/hdl/quartus/timing_exceptions.sdc"),
                        out + "/src/timing_exceptions.sdc"));
    Environment env;
    env.Set("VELDRIX_STANDIN_EDITION", edition.toUtf8());
    SetToolFolder(Bin64());
    QString version;
    QCOMPARE(QuartusVersion(version, true), 0u);
    LayOutStepIds(1, false);
    const QSet<QString> before = FilesUnder(m_home) + FilesUnder(m_data) + FilesUnder(sandbox);

    CfgDB project;
    InsertionTestProject::MakeValid(project, out);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSclPin(QStringLiteral("AB12"));
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSdaPin(QStringLiteral("AB13"));
    if (field == QLatin1String("instance name"))
        project.CoreInsertion()->RunInsertion()->SetIpInstanceName(value);

    // The run's checks come first: the output folder, and the HDL step, before any of these
    // writers, refuses an instance name that is no VHDL basic identifier.
    BoxRecorder boxes;
    const CfgDBRunInsertion &runSettings = *project.CoreInsertion()->RunInsertion();
    QCOMPARE(RunSettingsChecks::CheckOutputFolder(1, runSettings, [](const QString &, quint32, bool) {}), 0u);
    if (!IPGenVhdl::IsVhdlBasicIdentifier(runSettings.IpInstanceName())) {
        QVERIFY(ScriptFiles({out}).isEmpty());
        return;
    }
    StepRecorder recorder;
    IPConstraintsAlt constraints;
    IpInsertBase::ConnectToProgress(&constraints, &recorder, &recorder);
    constraints.SetConfiguration(&project);
    constraints.SetOutputFolder(out);
    const quint32 constraintsCode = constraints.Run();
    IPMakeVendorSpecificTemplateAlt userFiles;
    userFiles.SetConfiguration(&project);
    const quint32 userCode = userFiles.WriteFile();
    QCoreApplication::sendPostedEvents();

    bool whole = false;
    const QStringList files = ScriptFiles({out});
    if (userCode == 0)
        QVERIFY2(files.filter(QStringLiteral("_sources.tcl")).size() == 1, qPrintable(files.join('\n')));
    for (const QString &file : files) {
        const QString problems = WordProblems(ScriptText(file), value, &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(file + QStringLiteral(":\n") + problems));
    }
    if (constraintsCode != 0)
        QVERIFY2(HasError(recorder), qPrintable(recorder.Texts().join('\n')));
    if (constraintsCode == 0 && userCode == 0 && field == QLatin1String("instance name"))
        QVERIFY2(whole, "the value is not in the scripts");
    const QStringList outside = NewFilesOutside(
        {m_home, m_data, sandbox}, before, {out, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)});
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
}

void TestScriptWords::vivadoLink_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    for (const char *field : {"run name", "cell path", "run status answer"}) {
        for (const auto &hostile : HostileValues())
            QTest::addRow("%s, %s", field, qPrintable(hostile.first)) << QString::fromLatin1(field) << hostile.second;
    }
}

// The user's Vivado (its stand-in): every line it received, run in the recorder, keeps the value
// as one word, or the command holding it was not sent and the link said why.
void TestScriptWords::vivadoLink()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    LayOutStepIds(0, false);
    VivadoStandIn standIn;
    const bool statusRow = field == QLatin1String("run status answer");
    const QString run = field == QLatin1String("run name") ? value : QStringLiteral("impl_1");
    // The run's statuses are the tool's text; the status row gives the run the value as one of them.
    const QString steps = TclList(statusRow ? QStringList{"Running...", value, "route_design Complete!"}
                                            : QStringList{"Running...", "route_design Complete!"});
    QVERIFY2(standIn.StartWithDesign(QStringLiteral("design d top\nrun %1 IS_IMPLEMENTATION 1 STATUS_STEPS %2\ncell u_core\n")
                                         .arg(TclQuote(run), TclQuote(steps))),
             qPrintable(standIn.Error()));
    CfgDB project;
    VivadoIntf link(&project);
    QSignalSpy linkLog(&link, SIGNAL(Log(QString, quint32, bool)));
    QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);

    qint32 code = 0;
    StepRecorder recorder;
    // The explorer takes leading separators as the hierarchy's root.
    QString sent = value;
    while (sent.startsWith(QLatin1Char('/')))
        sent.remove(0, 1);
    if (field == QLatin1String("cell path")) {
        NetlistExplorer explorer(&link);
        QStringList names;
        code = explorer.CellsUnderPath(value, &names);
    } else {
        CfgDBImplementation *impl = project.CoreInsertion()->RunInsertion()->Implementation();
        impl->SetEnable(true);
        impl->SetCurrent(run);
        RunImplementation step;
        step.SetImplementation(impl);
        step.SetVivadoIntf(&link);
        step.SetPollInterval(1);
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
        code = qint32(step.Run());
    }
    QCoreApplication::sendPostedEvents();
    link.Disconnect();

    bool whole = false;
    for (const QString &line : standIn.Received()) {
        const QString problems = WordProblems(line.toUtf8(), sent, &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(line + QStringLiteral(":\n") + problems));
    }
    QVERIFY(!standIn.Transcript().join('\n').contains(QStringLiteral("edit: ") + kMarker));
    const bool lineBreak = value.contains('\n') || value.contains('\r');
    if (!statusRow && lineBreak) {
        // Refused at the link, which names the command and so the value's field.
        QVERIFY(code != 0);
        const auto refused = [&linkLog] {
            return std::any_of(linkLog.cbegin(), linkLog.cend(), [](const QList<QVariant> &args) {
                return args.at(0).toString().startsWith("Command not sent to Vivado: it holds a line break: ");
            });
        };
        QTRY_VERIFY(refused());
    } else if (!statusRow) {
        QVERIFY2(whole, "the value was not sent");
    } else {
        // The status was logged as text (a reply is one line: line breaks are not kept) and the
        // run ended as routed.
        QCOMPARE(code, 0);
        QVERIFY(recorder.Texts().filter(kMarker).size() == 1);
    }
}

void TestScriptWords::vivadoSteps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    for (const char *field : {"part", "work folder", "tool version"}) {
        for (const auto &hostile : HostileValues())
            QTest::addRow("%s, %s", field, qPrintable(hostile.first)) << QString::fromLatin1(field) << hostile.second;
    }
}

// The private Vivado (its stand-in shell): the project step's commands, as its transcript holds
// them, keep the value as one word, or the command was not sent and the step failed.
void TestScriptWords::vivadoSteps()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    LayOutStepIds(0, true);
    static int run = 0;
    const QString sandbox = m_dir.filePath(QStringLiteral("viv%1").arg(++run));
    if (field == QLatin1String("work folder"))
        value = sandbox + QStringLiteral("/w ") + AsFolder(value);
    const QString work = field == QLatin1String("work folder") ? value : sandbox + QStringLiteral("/work");
    const QSet<QString> before = FilesUnder(m_home) + FilesUnder(m_data) + FilesUnder(sandbox);
    PrivateVivado::Session session(work);
    if (field == QLatin1String("tool version"))
        session.env.Set("VELDRIX_STANDIN_VIVADO_VERSION", value.toUtf8());
    QCOMPARE(session.Start(), 0);
    QCOMPARE(session.shell.StartTranscript(true), 0);
    StepRecorder recorder;
    QSignalSpy shellLog(&session.shell, SIGNAL(Log(QString, uint, bool)));
    IPGenProjectXil step(&session.shell, sandbox + QStringLiteral("/none.ini"));
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetDevice(field == QLatin1String("part") ? value : QStringLiteral("xc7k325tffg900-2"));
    step.SetOutputFolder(work);
    quint32 code = step.CreateProject();
    QString version;
    const int versionCode = session.shell.GetVivadoVersion(&version);
    if (code == 0)
        code = step.FinishProject();
    const QString transcriptPath = session.shell.TranscriptPath();
    session.shell.Close();
    QCoreApplication::sendPostedEvents();

    // The transcript holds each command after an empty line.
    bool whole = false;
    const QStringList commands = QString::fromUtf8(TestFiles::Read(transcriptPath)).split(QStringLiteral("\n\n"));
    for (const QString &command : commands) {
        const QString problems = WordProblems(command.toUtf8(), value, &whole);
        QVERIFY2(problems.isEmpty(), qPrintable(command + QStringLiteral(":\n") + problems));
    }
    const bool lineBreak = value.contains('\n') || value.contains('\r');
    Q_UNUSED(versionCode)
    if (field == QLatin1String("tool version")) {
        // The version goes into no command.
        QVERIFY(!whole);
    } else if (lineBreak) {
        QVERIFY(code != 0);
        QVERIFY(HasError(recorder));
        QVERIFY(std::any_of(shellLog.cbegin(), shellLog.cend(), [](const QList<QVariant> &args) {
            return args.at(0).toString().startsWith("Command not sent to the Vivado shell: it holds a line break: ");
        }));
    } else if (code == 0) {
        QVERIFY2(whole, "the value was not sent");
    } else {
        QVERIFY(HasError(recorder));
    }
    const QStringList outside =
        NewFilesOutside({m_home, m_data, sandbox}, before,
                        {work, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)});
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
}

QTEST_MAIN(TestScriptWords)
#include "tst_ScriptWords.moc"
