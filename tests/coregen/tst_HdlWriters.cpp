// The file writers of the HDL-configuration step: what they write for the golden projects, the
// instance-name check, the data-only width, and their errors.

#include "BareGenVhdl.h"
#include "HdlProjects.h"
#include "coregen/IPGenVhdlAlt.h"
#include "project/CfgDBRunInsertion.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// VEL_TEST_FIXTURES has to be a string literal supplied by the build, because it is joined to the
// path at compile time.
const QString kFixtures = QStringLiteral(VEL_TEST_FIXTURES "/coregen/hdlcfg");

// The writers in the order the vendor steps call them.
class Writers : public BareGenVhdl
{
public:
    using BareGenVhdl::BareGenVhdl;
    // One entry per message in the form "type box text", filled through the connection that Bench
    // makes.
    QStringList logs;

    // Stops at the first writer that returns a non-zero status and passes that status on. Later
    // writers do not run, and files already written are left in place.
    quint32 WriteAll()
    {
        for (const auto &write : std::initializer_list<std::function<quint32()>>{
                 [this] { return WriteWrapper(QStringLiteral("vdr_wrapper_x.vhd")); },
                 [this] { return WriteTop(QStringLiteral("vdr_top_x.vhd")); },
                 [this] { return WriteConfigurationPackage(); }, [this] { return WriteFrontends(); },
                 [this] { return WriteMemoryWrappers(QStringLiteral("vdr_mem_cu_x_wrapper.vhd")); },
                 [this] { return WritePointerFifoWrappers(QStringLiteral("vdr_pointer_fifo_x_wrapper.vhd")); }}) {
            if (const quint32 status = write())
                return status;
        }
        return 0;
    }
};

// A run folder whose source folder holds the templates of `templates`, unpacked by the step from an
// archive named by "ZipFileName".
struct Bench
{
    // The order of these members matters: they are destroyed in reverse, so the step goes first,
    // while the project it points to and the folder it works in still exist.
    QTemporaryDir dir;
    CfgDB project;
    std::unique_ptr<Writers> step;

    // The archive is packed and the ini file written before the step is created, as the step
    // receives the ini path in its constructor and finds the archive through it. The log is
    // connected before any work, so messages from unpacking are recorded too.
    explicit Bench(const QString &templates = kFixtures + QStringLiteral("/templates"))
    {
        const QString zip = dir.filePath("templates.zip");
        HdlProjects::PackFolder(templates, zip);
        TestFiles::Write(dir.filePath("DbgCfg.ini"), "ZipFileName = " + zip.toUtf8() + "\n");
        step = std::make_unique<Writers>(dir.filePath("DbgCfg.ini"));
        QObject::connect(step.get(), &IpInsertBase::Log, [this](const QString &text, uint type, bool box) {
            step->logs << QStringLiteral("%1 %2 %3").arg(type).arg(box).arg(text);
        });
        step->SetOutputFolder(dir.filePath("run"));
    }

    // Must come before any writer, since the writers take their templates from the unpacked source
    // folder. The path passed names the embedded archive, but the ini file's ZipFileName entry
    // puts the packed fixture templates in its place.
    quint32 Unpack()
    {
        step->SetConfiguration(&project);
        return step->ExtractTemplates(QStringLiteral(":/vhdl/vhdl/vhdl_zevod.zip"));
    }
    QString Src() const { return dir.filePath("run/src"); }
};

// The error line of a code; a reason follows the code's text.
QString ErrorLine(quint32 code, const char *text, const QString &reason = QString())
{
    const QString line = reason.isEmpty() ? QLatin1String(text) : QLatin1String(text) + QLatin1Char(' ') + reason;
    return QStringLiteral("2 0 %1\nMessage id : 0x%2").arg(line).arg(code, 8, 16, QLatin1Char('0'));
}

} // namespace

// The golden test drives the complete vendor step through ConfigureSources. The tests of names,
// widths and errors use Bench and Writers instead, so that they can call single writers and put
// obstacles between unpacking and writing.
class TestHdlWriters : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void dataOnlyBitsFollowTheGroups();
    void instanceName_data();
    void instanceName();
    void missingTemplate_data();
    void missingTemplate();
    void unwritableOutput();
    void downstreamLinkIndex_data();
    void downstreamLinkIndex();
};

void TestHdlWriters::goldenFiles_data()
{
    QTest::addColumn<QString>("name");
    // The case name serves three times: as the row's tag, as the key for MakeCase and as the name
    // of the golden folder.
    for (const QString &name : HdlProjects::CaseNames())
        QTest::newRow(qPrintable(name)) << name;
}

// The Quartus Pro sequence on a Cyclone 10 with small templates: every file of the source folder
// equals its reviewed golden (VEL_UPDATE_GOLDENS=1 rewrites them for review).
void TestHdlWriters::goldenFiles()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString zip = dir.filePath("templates.zip");
    HdlProjects::PackFolder(kFixtures + QStringLiteral("/templates"), zip);
    TestFiles::Write(dir.filePath("DbgCfg.ini"), "ZipFileName = " + zip.toUtf8() + "\n");
    IPGenVhdlAlt step(nullptr, dir.filePath("DbgCfg.ini"));
    QStringList logs;
    connect(&step, &IpInsertBase::Log, [&logs](const QString &text) { logs << text; });
    CfgDB project;
    HdlProjects::MakeCase(project, name);
    // Set after MakeCase, so every case runs with this family whatever the case itself put into
    // the project.
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    step.SetConfiguration(&project);
    step.SetToolVersion(QStringLiteral("Zevod"), QStringLiteral("20.1.0_Pro"));
    step.SetOutputFolder(dir.filePath("run"));
    // Extraction has to precede ConfigureSources, which turns the unpacked templates in run/src
    // into the final files.
    QCOMPARE(step.ExtractTemplates(QStringLiteral(":/vhdl/vhdl/vhdl_zevod.zip")), quint32(0));
    QCOMPARE(step.ConfigureSources(), quint32(0));
    // A successful run must be silent: even a message that leaves the status at 0 fails the test.
    QVERIFY2(logs.isEmpty(), qPrintable(logs.join('\n')));
    const QString golden = kFixtures + QStringLiteral("/quartus/") + name;
    const QMap<QString, QByteArray> written = TestFiles::Tree(dir.filePath("run/src"));
    if (qEnvironmentVariableIsSet("VEL_UPDATE_GOLDENS")) {
        // The old folder is removed first, so a file that the step has stopped writing does not
        // linger among the goldens.
        QDir(golden).removeRecursively();
        QDir().mkpath(golden);
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            TestFiles::Write(golden + QLatin1Char('/') + it.key(), it.value());
    }
    // The names are compared before the contents, so a missing or additional file is reported as
    // such. The loop after it can then rely on every written file having a golden.
    QCOMPARE(written.keys(), TestFiles::Tree(golden).keys());
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(it.value(), TestFiles::Read(golden + QLatin1Char('/') + it.key()));
}

// A stale data-only count in the project does not size any port: the ports, the port map and the
// package's data-port width all come from the groups.
void TestHdlWriters::dataOnlyBitsFollowTheGroups()
{
    Bench b;
    HdlProjects::Make(b.project, 1);
    CfgDBCaptureUnit *cu = b.project.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    cu->SetNrOfDataOnlyProbes(0); // stale: the groups give 4 data-only bits
    QCOMPARE(b.Unpack(), quint32(0));
    QCOMPARE(b.step->WriteAll(), quint32(0));
    const QByteArray wrapper = TestFiles::Read(b.Src() + "/vdr_top_wrapper.vhd");
    // Four data-only bits give the range 3 downto 0; the stale count of 0 must not remove the
    // port.
    QVERIFY(wrapper.contains("      cu0_dg0_Data         : in  std_logic_vector(3 downto 0);\n"));
    QVERIFY(wrapper.contains("         cu0_dg0_Data         => cu0_dg0_Data,\n"));
    QVERIFY(TestFiles::Read(b.Src() + "/vdr_top.vhd").contains("   cu0_Data(0)    <= cu0_dg0_Data;"));
    const QByteArray package = TestFiles::Read(b.Src() + "/vdr_cfg_pkg.vhd");
    // The last column belongs to capture unit 0 and carries its 4 bits; the columns of the unused
    // units hold 1.
    QVERIFY(package.contains("[DataPortWidth]\n   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   4\n"));

    // Trigger wider than data: no data port at all, whatever the stale count says.
    Bench c;
    HdlProjects::Make(c.project, 1);
    cu = c.project.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    // Adds nine bits to the trigger but none to the data, which uses up the surplus of data bits
    // that gave the first project its port.
    HdlProjects::AddSignal(cu->DataGroup(0), 9, false, true);
    // Stale in the other direction: a writer that trusted this count would create a data port of
    // 12 bits.
    cu->SetNrOfDataOnlyProbes(12);
    QCOMPARE(c.Unpack(), quint32(0));
    QCOMPARE(c.step->WriteAll(), quint32(0));
    QVERIFY(!TestFiles::Read(c.Src() + "/vdr_top_wrapper.vhd").contains("_Data"));
    QVERIFY(TestFiles::Read(c.Src() + "/vdr_cfg_pkg.vhd").contains("[WithDataPort]\n   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0\n"));
}

void TestHdlWriters::instanceName_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("default") << "vdr_top" << true;
    QTest::newRow("letters, digits, single underscores") << "My_Core2_x" << true;
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading digit") << "2core" << false;
    QTest::newRow("leading underscore") << "_core" << false;
    QTest::newRow("trailing underscore") << "core_" << false;
    QTest::newRow("double underscore") << "my__core" << false;
    QTest::newRow("blank") << "my core" << false;
    QTest::newRow("hyphen") << "my-core" << false;
    // The name becomes part of a file name, so "../core" would put core_wrapper.vhd into the run
    // folder, one level above the source folder.
    QTest::newRow("path") << "../core" << false;
    QTest::newRow("quote") << "core\"; x" << false;
    // The two bytes are one letter in UTF-8. It counts as a letter in Unicode, so a check based on
    // QChar::isLetter would let it through; the name rule has to be limited to ASCII.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("c\xc5\x93ur") << false;
}

// A name that is not a VHDL identifier is refused before anything is read, deleted or written.
void TestHdlWriters::instanceName()
{
    QFETCH(QString, instance);
    QFETCH(bool, accepted);
    Bench b;
    HdlProjects::Make(b.project, 1);
    b.project.CoreInsertion()->RunInsertion()->SetIpInstanceName(instance);
    QCOMPARE(b.Unpack(), quint32(0));
    // Taken after unpacking, so the comparison below shows that a refused name leaves the
    // templates as they were, the wrapper's own template included.
    const QMap<QString, QByteArray> before = TestFiles::Tree(b.Src());
    const quint32 status = b.step->WriteWrapper(QStringLiteral("vdr_wrapper_x.vhd"));
    if (accepted) {
        QCOMPARE(status, quint32(0));
        QVERIFY(QFile::exists(b.Src() + "/" + instance + "_wrapper.vhd"));
        return;
    }
    QCOMPARE(status, IPGenVhdl::TopWriteFailed);
    QCOMPARE(TestFiles::Tree(b.Src()), before);
    // A refusal logs two messages: first the reason with the offending name, then the general text
    // of the returned code.
    QCOMPARE(b.step->logs.size(), 2);
    QVERIFY(b.step->logs.at(0).startsWith("2 0 The core instance name \"" + instance + "\" is not a VHDL identifier"));
    QCOMPARE(b.step->logs.at(1), ErrorLine(0x80030419, "Failed to write toplevel file."));
}

void TestHdlWriters::missingTemplate_data()
{
    QTest::addColumn<QString>("missing");
    // The frontend, memory wrapper and pointer FIFO rows share one code and text, so the log alone
    // does not tell which of the three templates was unreadable.
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrapper") << "vdr_wrapper_x.vhd" << 0x80030418u << "Failed to open toplevel template file.";
    QTest::newRow("top") << "vdr_top_x.vhd" << 0x80030418u << "Failed to open toplevel template file.";
    QTest::newRow("package") << "vdr_cfg_pkg_x.vhd" << 0x8003040au << "Failed to open configuration package template file.";
    QTest::newRow("frontend") << "vdr_frontend_x.vhd" << 0x8003040du << "Failed to open frontend template file.";
    QTest::newRow("memory wrapper") << "vdr_mem_cu_x_wrapper.vhd" << 0x8003040du << "Failed to open frontend template file.";
    QTest::newRow("pointer FIFO wrapper") << "vdr_pointer_fifo_x_wrapper.vhd" << 0x8003040du << "Failed to open frontend template file.";
}

// A template that cannot be read ends the writers with its open error, logged with its message id;
// what was written before it stays.
void TestHdlWriters::missingTemplate()
{
    QFETCH(QString, missing);
    QFETCH(quint32, code);
    QFETCH(QString, text);
    Bench b;
    HdlProjects::Make(b.project, 2);
    QCOMPARE(b.Unpack(), quint32(0));
    QVERIFY(QFile::remove(b.Src() + "/" + missing));
    // With a folder there the name still exists, so a mere existence check would pass and the
    // failure has to come from opening or reading.
    QVERIFY(QDir().mkdir(b.Src() + "/" + missing)); // a folder in its place cannot be read either
    QCOMPARE(b.step->WriteAll(), code);
    // Exactly one line is expected: the writers before the failing one log nothing, and those
    // after it are not reached.
    QCOMPARE(b.step->logs, QStringList{ErrorLine(code, qPrintable(text))});
    // WriteWrapper runs first, so its output must be there in every row except the one in which
    // its own template is missing.
    if (missing != QLatin1String("vdr_wrapper_x.vhd"))
        QVERIFY(QFile::exists(b.Src() + "/vdr_top_wrapper.vhd"));
}

// An output that cannot be written (a folder holds its name; the per-depth wrappers skip a name that
// exists) gives the writer's write error with the file, the system's reason and its message id; the
// template is gone and nothing is written in the output's place.
void TestHdlWriters::unwritableOutput()
{
    struct Case
    {
        // Calls one writer directly instead of WriteAll, so the failure cannot be confused with
        // that of an earlier writer.
        std::function<quint32(Writers &)> write;
        QString templ;
        QString output;
        quint32 code;
        const char *text;
    };
    const QList<Case> cases{
        {[](Writers &w) { return w.WriteWrapper("vdr_wrapper_x.vhd"); }, "vdr_wrapper_x.vhd", "vdr_top_wrapper.vhd",
         0x80030419, "Failed to write toplevel file."},
        {[](Writers &w) { return w.WriteTop("vdr_top_x.vhd"); }, "vdr_top_x.vhd", "vdr_top.vhd", 0x80030419,
         "Failed to write toplevel file."},
        {[](Writers &w) { return w.WriteConfigurationPackage(); }, "vdr_cfg_pkg_x.vhd", "vdr_cfg_pkg.vhd", 0x8003040c,
         "Failed to write configuration package file."},
        {[](Writers &w) { return w.WriteFrontends(); }, "vdr_frontend_x.vhd", "vdr_frontend_1.vhd", 0x8003040e,
         "Failed to create frontend file."},
    };
    for (const Case &c : cases) {
        Bench b;
        HdlProjects::Make(b.project, 2);
        QCOMPARE(b.Unpack(), quint32(0));
        // Created after unpacking and before writing: the source folder must already exist, and
        // the name must be taken when the writer opens its output.
        QVERIFY(QDir().mkdir(b.Src() + "/" + c.output));
        QCOMPARE(c.write(*b.step), c.code);
        // The ending is the POSIX text for opening a directory as a file, so the expected line
        // depends on the system's untranslated wording.
        const QString reason = QStringLiteral("Cannot write %1/%2: Is a directory.").arg(b.Src(), c.output);
        QCOMPARE(b.step->logs, QStringList{ErrorLine(c.code, c.text, reason)});
        QVERIFY(!QFile::exists(b.Src() + "/" + c.templ));
        QVERIFY(QFileInfo(b.Src() + "/" + c.output).isDir());
        QCOMPARE(QDir(b.Src() + "/" + c.output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}

void TestHdlWriters::downstreamLinkIndex_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QList<int>>("upstream");
    QTest::addColumn<QList<int>>("downstream");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("index");
    // In the rows of link type 1 the index equals the number of sending lanes below the first
    // receive lane: with 0, 2, 3 sending and receive lane 2, only lane 0 is below, giving 1. The
    // status is an error when the receive lane is not itself a sending lane, as with 2 of 0, 1,
    // where the index is still 2. Without a receive lane, lane 0 stands in.
    QTest::newRow("I2C: no receive lane") << 0 << QList<int>{0, 1} << QList<int>{3} << 0u << 0;
    QTest::newRow("receive 2 of 0, 2, 3") << 1 << QList<int>{0, 2, 3} << QList<int>{2} << 0u << 1;
    QTest::newRow("receive 2 of 0, 1") << 1 << QList<int>{0, 1} << QList<int>{2} << 0x80030417u << 2;
    QTest::newRow("first receive lane counts") << 1 << QList<int>{1, 4, 5} << QList<int>{4, 5} << 0u << 1;
    QTest::newRow("no receive lane: lane 0") << 1 << QList<int>{0, 3} << QList<int>{} << 0u << 0;
    QTest::newRow("no receive lane, lane 0 not sending") << 1 << QList<int>{3} << QList<int>{} << 0x80030417u << 0;
}

void TestHdlWriters::downstreamLinkIndex()
{
    QFETCH(int, linkType);
    QFETCH(QList<int>, upstream);
    QFETCH(QList<int>, downstream);
    QFETCH(quint32, status);
    QFETCH(int, index);
    CfgDB project;
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Downstream()->SetLinkType(linkType);
    // Every lane is set explicitly, on or off, so the defaults of a new project cannot influence
    // the result.
    for (int l = 0; l < 6; ++l) {
        link->Upstream()->SetEnableMGT(l, upstream.contains(l));
        link->Downstream()->SetEnableMGT(l, downstream.contains(l));
    }
    Writers step(QStringLiteral("/nonexistent/DbgCfg.ini"));
    step.SetConfiguration(&project);
    // Starts at a value no row expects, which proves that the method assigns the index on its
    // error paths as well.
    int got = -1;
    QCOMPARE(step.DownstreamLinkIndex(got), status);
    QCOMPARE(got, index);
    QVERIFY(step.logs.isEmpty());
}

QTEST_GUILESS_MAIN(TestHdlWriters)
#include "tst_HdlWriters.moc"
