// Whole generation runs in the real main window on the Arria 10 fixture with Quartus Standard:
// the first run stores the core in the IP cache, saves the project and exports the user's files;
// later runs reuse the entry, or make new ones; a cancel in mapping leaves the project as it was
// and, with KeepTempDir on, keeps a copy of the work folder. The project takes a new core's Uuid
// only once the generation has made it: what is saved meanwhile names the core of the last
// completed generation, with the SymLink flag it had. A run works with the tools of its project's
// tool folder, whatever the default of new projects says, which another copy of the program may
// change at any time.

#include "InsertionRunWindow.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "support/OutsideTools.h"

#include <QAction>
#include <QDomDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace QuartusStandIns;

class TestInsertionRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_run.Start()); }
    void init()
    {
        m_env = std::make_unique<Environment>();
        m_run.NextTest(*m_env);
    }
    void cleanup()
    {
        m_run.EndTest();
        m_env.reset();
    }

    void generationStoresThenReuses();
    void cancelInMappingKeepsTheWorkFolder();
    void aSaveDuringTheRunNamesTheLastCore_data();
    void aSaveDuringTheRunNamesTheLastCore();
    void closingOrReplacingTheProjectEndsTheRun_data();
    void closingOrReplacingTheProjectEndsTheRun();
    void theProjectsToolsRunWhateverTheDefaultSays_data();
    void theProjectsToolsRunWhateverTheDefaultSays();

private:
    // The Uuid of the project file's core; null when the file cannot be read.
    static QUuid SavedUuid(const QString &file)
    {
        CfgDB saved;
        return saved.ReadProjectFile(file, true) == 0 ? saved.CoreInsertion()->Uuid() : QUuid();
    }
    // The project file's downstream SymLink flag ("" when the file cannot be read).
    static QString SavedSymLink(const QString &file)
    {
        CfgDB saved;
        if (saved.ReadProjectFile(file, true) != 0)
            return QString();
        return saved.CoreInsertion()->LinkSettings()->Downstream()->SymLink() ? "on" : "off";
    }

    InsertionRunWindow m_run;
    std::unique_ptr<Environment> m_env;
};

// The first run generates the core, stores it in the cache, saves the project with the new Uuid
// and an archive, and exports the user's files. A second run reuses the entry: nothing is
// synthesised and the entry gets an access stamp. Other probe names or another Uuid still hit;
// another group width misses; with the cache off a new entry is made.
void TestInsertionRun::generationStoresThenReuses()
{
    QVERIFY(m_run.OpenArria10());
    CfgDB *project = m_run.Project();
    const QUuid before = project->CoreInsertion()->Uuid();
    QStringList lines = m_run.Insert();
    QVERIFY(m_run.MatchesGolden(m_run.Masked(lines), QStringLiteral("a10_standard_first.log")));
    QCOMPARE(lines.last(), QString("VELDRIX IP generation completed successfully."));

    const QUuid stored = project->CoreInsertion()->Uuid();
    QVERIFY(stored != before);
    QVERIFY(project->CoreInsertion()->LinkSettings()->Downstream()->SymLink());
    CfgDB saved;
    QCOMPARE(saved.ReadProjectFile(m_run.ProjectFile(), true), 0u);
    QCOMPARE(saved.CoreInsertion()->Uuid(), stored);
    QVERIFY(saved.Archives()->NrOfArchives() >= 1);

    const QStringList listing = m_run.CacheListing();
    QVERIFY(m_run.MatchesGolden(listing.join('\n') + '\n', QStringLiteral("a10_standard_cache.txt")));
    const QString entry = IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition)) + '/'
                          + listing.filter("vdr_top.xml").first().section('/', 0, -2).replace("<uuid>", stored.toString(QUuid::WithoutBraces));
    QVERIFY2(OutsideTools::Present("xmllint") || !OutsideTools::Required(), OutsideTools::Missing("xmllint").constData());
    if (OutsideTools::Present("xmllint")) {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), entry + "/vdr_top.xml"});
        QVERIFY(xmllint.waitForFinished(Waits::ReplyMs));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
    }
    QStringList exported = QDir(QFileInfo(m_run.ProjectFile()).absolutePath() + "/export").entryList(QDir::Files);
    exported.sort();
    QVERIFY(m_run.MatchesGolden(exported.join('\n') + '\n', QStringLiteral("a10_standard_export.txt")));

    // Second run: a hit.
    QFile::remove(m_run.StandInLog());
    lines = m_run.Insert();
    QVERIFY2(lines.contains(QStringLiteral("Reused VELDRIX IP %1 from cache.").arg(stored.toString())), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QString("VELDRIX IP generation completed successfully."));
    QCOMPARE(m_run.RowStatus(1), QString("Skipped : used cache"));
    QCOMPARE(m_run.RowStatus(3), QString("Skipped : used cache"));
    for (const Call &call : Starts(ReadLog(m_run.StandInLog()), "quartus_sh"))
        QVERIFY2(!call.args.contains("-t"), qPrintable(call.args.join(' ')));
    QVERIFY(Starts(ReadLog(m_run.StandInLog()), "quartus_cdb").isEmpty());
    QCOMPARE(project->CoreInsertion()->Uuid(), stored);
    IPCacheFileInfo info;
    QCOMPARE(info.Read(entry + "/.vdr_top.info"), 0);
    QCOMPARE(info.Access().project, m_run.ProjectFile());
    QCOMPARE(m_run.CacheListing(), listing);

    // Other probe names and another Uuid: the same core.
    CfgDBCaptureUnitSignal *signal = project->CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0)->Signal(0);
    const CfgDBProbe renamed(QStringLiteral("renamed[7..0]"), signal->ProbeId(), signal->ProbeWidth());
    project->ProbesDictionary()->StoreProbe(renamed);
    signal->SetProbe(&renamed);
    project->CoreInsertion()->SetUuid(QUuid::createUuid());
    lines = m_run.Insert();
    QVERIFY2(lines.filter("from cache.").size() == 1, qPrintable(lines.join('\n')));
    QCOMPARE(m_run.CacheListing(), listing);

    // Another group width: a new core, a new entry.
    InsertionTestProject::AddSignal(project->CoreInsertion()->CaptureUnits()->CaptureUnit(2)->DataGroup(0),
                                    QStringLiteral("extra"), 1, true, true);
    project->CoreInsertion()->CaptureUnits()->CaptureUnit(2)->UpdateNrOfProbes();
    const QUuid beforeWider = project->CoreInsertion()->Uuid();
    lines = m_run.Insert();
    QVERIFY2(lines.filter("from cache.").isEmpty(), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QString("VELDRIX IP generation completed successfully."));
    QVERIFY(project->CoreInsertion()->Uuid() != beforeWider);
    QCOMPARE(m_run.CacheListing().filter("vdr_top.xml").size(), 2);

    // The cache off: again a new Uuid and a new entry.
    m_run.Page()->SetUseIpCache(false);
    const QUuid beforeOff = project->CoreInsertion()->Uuid();
    lines = m_run.Insert();
    QVERIFY2(lines.filter("from cache.").isEmpty(), qPrintable(lines.join('\n')));
    QVERIFY(project->CoreInsertion()->Uuid() != beforeOff);
    QCOMPARE(m_run.CacheListing().filter("vdr_top.xml").size(), 3);
}

// A cancel while the tool maps the core: the tool is stopped, the project keeps its Uuid and
// nothing is stored. With KeepTempDir on and a "-saved" copy already present, the work folder is
// kept as "-saved-2"; its project script was closed after the mapping command and runs in tclsh.
void TestInsertionRun::cancelInMappingKeepsTheWorkFolder()
{
    QVERIFY(TestFiles::Write(m_run.DbgCfgPath(), "KeepTempDir = true\n"));
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "hang");
    QVERIFY(m_run.OpenArria10());
    const QUuid before = m_run.Project()->CoreInsertion()->Uuid();
    QStringList lines;
    connect(m_run.Page(), &RunInsertion::Log, this, [&lines](const QString &text) { lines << text; });
    const QStringList tempBefore = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QList<Call> mapping;
    QVERIFY(QTest::qWaitFor(
        [&] {
            mapping = Starts(ReadLog(m_run.StandInLog()), "quartus_sh");
            return !mapping.isEmpty() && mapping.last().args.contains("-t");
        },
        Waits::ReplyMs));
    QStringList work = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : tempBefore)
        work.removeAll(entry);
    QCOMPARE(work.size(), 1);
    const QString workFolder = QDir::tempPath() + '/' + work.first();
    QVERIFY(QDir().mkpath(workFolder + "-saved"));

    QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !m_run.Page()->IsRunning(); }, Waits::ReplyMs));
    disconnect(m_run.Page(), &RunInsertion::Log, this, nullptr);
    QCOMPARE(lines.last(), QString("VELDRIX IP generation cancelled."));
    QVERIFY(lines.contains("Cancelling VELDRIX IP generation..."));
    QVERIFY(!ProcessExists(mapping.last().pid));
    QCOMPARE(m_run.Project()->CoreInsertion()->Uuid(), before);
    QCOMPARE(m_run.CacheListing(), QStringList());
    QVERIFY(m_run.Page()->InsertButton()->isEnabled());
    QCOMPARE(m_run.Page()->InsertButton()->text(), QString("Generate VELDRIX IP    "));
    QVERIFY(!QFileInfo::exists(workFolder));

    const QString kept = workFolder + "-saved-2";
    QVERIFY(QDir(workFolder + "-saved").isEmpty());
    QString script = QString::fromUtf8(TestFiles::Read(kept + "/scripts/ip_project.tcl"));
    script.replace(workFolder, QStringLiteral("<WORK>"));
    QVERIFY(m_run.MatchesGolden(script, QStringLiteral("a10_standard_ip_project.tcl")));
    QVERIFY(script.trimmed().endsWith("execute_module -tool map"));
    const QString stubs = m_run.Folder() + "/stubs.tcl";
    QVERIFY(TestFiles::Write(stubs, "proc project_new {args} {}\nproc set_global_assignment {args} {}\n"
                                    "proc load_package {args} {}\nproc execute_module {args} {puts mapped}\n"
                                    "source [lindex $argv 0]\n"));
    QProcess tclsh;
    tclsh.start("tclsh", {stubs, kept + "/scripts/ip_project.tcl"});
    QVERIFY(tclsh.waitForFinished(Waits::ReplyMs));
    QVERIFY2(tclsh.exitCode() == 0, tclsh.readAllStandardError().constData());
    QCOMPARE(tclsh.readAllStandardOutput(), QByteArray("mapped\n"));
    // The capture memories of both depths and a pointer FIFO per depth, 19 and 20 bits wide.
    for (const char *memory : {"vdr_mem_cu_1024", "vdr_mem_cu_2048"})
        QVERIFY2(QFile::exists(kept + "/src/" + memory + ".qsys"), memory);
    for (const auto &fifo : {qMakePair(QStringLiteral("vdr_pointer_fifo_64"), QStringLiteral("19")),
                             qMakePair(QStringLiteral("vdr_pointer_fifo_128"), QStringLiteral("20"))}) {
        QDomDocument doc;
        QVERIFY(doc.setContent(TestFiles::Read(kept + "/src/" + fifo.first + ".qsys")));
        QString width;
        const QDomNodeList parameters = doc.elementsByTagName(QStringLiteral("parameter"));
        for (int i = 0; i < parameters.size(); ++i) {
            const QDomElement parameter = parameters.at(i).toElement();
            if (parameter.attribute(QStringLiteral("name")) == QLatin1String("GUI_Width"))
                width = parameter.attribute(QStringLiteral("value"));
        }
        QCOMPARE(width, fifo.second);
    }
}

void TestInsertionRun::aSaveDuringTheRunNamesTheLastCore_data()
{
    QTest::addColumn<bool>("byScript"); // save_project and stop_insertion, else File > Save and Cancel
    QTest::addColumn<bool>("fails");    // the synthesis fails, else the run is stopped
    QTest::newRow("File > Save, then Cancel") << false << false;
    QTest::newRow("save_project, then stop_insertion") << true << false;
    QTest::newRow("File > Save, then the synthesis fails") << false << true;
}

// The project is saved while the synthesis tool holds the run, then the run is stopped or the tool
// fails: the file, and the project, name the core they named before the run.
void TestInsertionRun::aSaveDuringTheRunNamesTheLastCore()
{
    QFETCH(bool, byScript);
    QFETCH(bool, fails);
    const QString gate = m_run.Folder() + "/gate";
    QFile::remove(gate);
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "gate,error");
    m_env->Set("VELDRIX_STANDIN_GATE", gate.toUtf8());
    QVERIFY(m_run.OpenArria10());
    const QUuid before = m_run.Project()->CoreInsertion()->Uuid();
    QVERIFY(!before.isNull());
    QStringList lines;
    connect(m_run.Page(), &RunInsertion::Log, this, [&lines](const QString &text) { lines << text; });
    auto forget = qScopeGuard([this] { disconnect(m_run.Page(), &RunInsertion::Log, this, nullptr); });
    QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<Call> calls = Starts(ReadLog(m_run.StandInLog()), "quartus_sh");
            return !calls.isEmpty() && calls.last().args.contains("-t");
        },
        Waits::ReplyMs));

    QConsole *console = m_run.Window()->Console()->Console();
    QString reply;
    if (byScript)
        QVERIFY2(console->RunCommand("save_project", false, false, &reply), qPrintable(reply));
    else
        m_run.Window()->findChild<QAction *>("action_Save_Project")->trigger();
    QCOMPARE(SavedUuid(m_run.ProjectFile()), before);
    // The run makes its core with the SymLink flag on; the file keeps the project's own (off).
    QCOMPARE(SavedSymLink(m_run.ProjectFile()), QStringLiteral("off"));

    if (fails)
        QVERIFY(TestFiles::Write(gate, QByteArray()));
    else if (byScript)
        QVERIFY2(console->RunCommand("stop_insertion", false, false, &reply), qPrintable(reply));
    else
        QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return !m_run.Page()->IsRunning(); }, Waits::ReplyMs));
    QVERIFY2(lines.last().endsWith(fails ? "VELDRIX IP generation failed." : "VELDRIX IP generation cancelled."),
             qPrintable(lines.last()));
    QCOMPARE(m_run.Project()->CoreInsertion()->Uuid(), before);
    QCOMPARE(SavedUuid(m_run.ProjectFile()), before);
    QVERIFY(!m_run.Project()->CoreInsertion()->LinkSettings()->Downstream()->SymLink());
    QCOMPARE(SavedSymLink(m_run.ProjectFile()), QStringLiteral("off"));
    // The file is the project: nothing is left to save.
    QVERIFY(!m_run.Window()->ProjectFileChanged());
    QCOMPARE(m_run.CacheListing(), QStringList());
}

void TestInsertionRun::closingOrReplacingTheProjectEndsTheRun_data()
{
    QTest::addColumn<bool>("openAnother");
    QTest::newRow("close") << false;
    QTest::newRow("open another project") << true;
}

// The run works on the open project: closing it, or opening another, cancels the run and waits for
// its end first, so that the cancelled run's restore (the SymLink flag) never lands in the cleared
// or newly read project.
void TestInsertionRun::closingOrReplacingTheProjectEndsTheRun()
{
    QFETCH(bool, openAnother);
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "hang");
    QVERIFY(m_run.OpenArria10());
    const QByteArray saved = TestFiles::Read(m_run.ProjectFile());
    const QString before = m_run.Project()->CoreInsertion()->Uuid().toString(QUuid::WithoutBraces);
    QVERIFY(saved.contains(before.toUtf8()));
    const QUuid otherUuid("{0badcafe-0000-4000-8000-000000000001}");
    const QString otherFile = m_run.Folder() + "/other/other.vpj";
    QVERIFY(QDir().mkpath(QFileInfo(otherFile).absolutePath()));
    QVERIFY(TestFiles::Write(otherFile, QString::fromUtf8(saved)
                                            .replace(before, otherUuid.toString(QUuid::WithoutBraces))
                                            .toUtf8()));
    QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QList<Call> mapping;
    QVERIFY(QTest::qWaitFor(
        [&] {
            mapping = Starts(ReadLog(m_run.StandInLog()), "quartus_sh");
            return !mapping.isEmpty() && mapping.last().args.contains("-t");
        },
        Waits::ReplyMs));

    if (openAnother)
        QCOMPARE(m_run.Window()->OpenProjectFile(otherFile, false, true), 0u);
    else
        m_run.Window()->CloseProject();
    QVERIFY(!m_run.Page()->IsRunning());
    QVERIFY(!ProcessExists(mapping.last().pid));
    if (openAnother)
        QCOMPARE(m_run.Project()->CoreInsertion()->Uuid(), otherUuid);
    QCOMPARE(TestFiles::Read(m_run.ProjectFile()), saved);
    QCOMPARE(m_run.CacheListing(), QStringList());
}

void TestInsertionRun::theProjectsToolsRunWhateverTheDefaultSays_data()
{
    QTest::addColumn<bool>("duringTheRun");
    QTest::newRow("default changed before the run") << false;
    QTest::newRow("default changed while the run generates") << true;
}

// The default tool folder of new projects (the saved setting another copy of the program writes)
// names another installation, before the run starts or while it makes the core's IP variants:
// the Cyclone 10 still generates with the Quartus Pro of its project, and no tool of the other
// installation starts.
void TestInsertionRun::theProjectsToolsRunWhateverTheDefaultSays()
{
    QFETCH(bool, duringTheRun);
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    const QString marker = m_run.Folder() + QStringLiteral("/other-tools-ran.txt");
    QFile::remove(marker);
    const QString other = OtherInstallation(m_run.Folder() + QStringLiteral("/other"), marker);
    QVERIFY(m_run.OpenCyclone10());
    const auto changeDefault = [&other] { AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), other); };

    QStringList lines;
    if (duringTheRun) {
        // The first qsys-script waits at the gate until the default has changed.
        const QString gate = m_run.Folder() + QStringLiteral("/gate");
        QFile::remove(gate);
        m_env->Set("VELDRIX_STANDIN_QSYS_SCRIPT", "gate");
        m_env->Set("VELDRIX_STANDIN_GATE", gate.toUtf8());
        lines = m_run.Insert([&](const QStringList &) {
            if (Starts(ReadLog(m_run.StandInLog()), QStringLiteral("qsys-script")).isEmpty())
                return false;
            changeDefault();
            return TestFiles::Write(gate, QByteArray());
        });
        QVERIFY2(QFile::exists(gate), "the run made no IP variant");
    } else {
        changeDefault();
        lines = m_run.Insert();
    }
    QCOMPARE(AppPersistentSettings().value(QStringLiteral("Quartus/Path")).toString(), other);
    QVERIFY2(!QFile::exists(marker), TestFiles::Read(marker).constData());
    QVERIFY2(lines.contains(QStringLiteral("Detected Quartus version 20.1.0_Pro.")), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("VELDRIX IP generation completed successfully."));
    QVERIFY(!Starts(ReadLog(m_run.StandInLog()), QStringLiteral("quartus_cdb")).isEmpty());
}

QTEST_MAIN(TestInsertionRun)
#include "tst_InsertionRun.moc"
