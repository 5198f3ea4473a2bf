// The Quartus generation sequence through the stand-in tools: the whole road from the project
// script to the core stored in the IP cache, the shortened road of a cache hit, a cached core of
// other templates generated again, the VIO switch, failures and cancellation.

#include "InsertionTestProject.h"
#include "coregen/IPGenVhdl.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/cache/IPCache.h"
#include "insertion/RepackedTemplates.h"
#include "insertion/generation/IPGenAlt.h"
#include "project/CfgDBProbesDictionary.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

class TestGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void generationStoresTheCore();
    void cacheHitSkipsMemoriesAndSynthesis();
    void coreOfOtherTemplatesIsGeneratedAgain_data();
    void coreOfOtherTemplatesIsGeneratedAgain();
    void vioSwitch_data();
    void vioSwitch();
    void failuresEndTheGeneration_data();
    void failuresEndTheGeneration();
    void cancelDuringMemoriesFinishesTheScript();

private:
    void MakeProject();
    // A generation of the project in a fresh work folder; its reports land in m_recorder.
    std::unique_ptr<IPGenAlt> MakeGeneration(const QString &dbgCfg = QString());
    QStringList InfoLines() const;

    QTemporaryDir m_dir;
    Environment *m_env = nullptr;
    StepRecorder *m_recorder = nullptr;
    std::unique_ptr<CfgDB> m_project;
    QString m_work;
    QString m_log;
};

void TestGeneration::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    SetToolFolder(Bin64());
    LayOutStepIds(1, false);
}

void TestGeneration::init()
{
    static int run = 0;
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    QVERIFY(QDir().mkpath(m_work + "/src"));
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(run));
    m_env = new Environment;
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    QString version;
    QCOMPARE(QuartusVersion(version, true), 0u);
    m_recorder = new StepRecorder;
    MakeProject();
}

void TestGeneration::cleanup()
{
    m_project.reset();
    delete m_recorder;
    delete m_env;
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

void TestGeneration::MakeProject()
{
    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeCyclone10(*m_project, m_dir.filePath("out"));
}

std::unique_ptr<IPGenAlt> TestGeneration::MakeGeneration(const QString &dbgCfg)
{
    auto gen = std::make_unique<IPGenAlt>(dbgCfg.isEmpty() ? m_dir.filePath("none.ini") : dbgCfg);
    IpInsertBase::ConnectToProgress(gen.get(), m_recorder, m_recorder);
    gen->SetConfiguration(m_project.get());
    gen->SetWorkFolder(m_work);
    QString edition, version;
    if (gen->DetectToolVersion(edition, version) != 0)
        return nullptr;
    return gen;
}

QStringList TestGeneration::InfoLines() const
{
    QStringList lines;
    for (const StepRecorder::Line &l : m_recorder->lines) {
        if (l.text.endsWith("...") || l.text.startsWith("Detected"))
            lines << l.text;
    }
    return lines;
}

void TestGeneration::generationStoresTheCore()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    const quint32 rc = gen->Generate(false);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rc, 0u);
    QCOMPARE(InfoLines(), (QStringList{"Detected Quartus version 20.1.0_Pro.", "Creating debug core project...",
                                       "Generating memories...", "Generating transceivers...",
                                       "Configuring debug core...", "Synthesising debug core...",
                                       "Exporting IP to cache..."}));
    QVERIFY(gen->ExportedToCache());

    // The project script: project, device, the core's files, then the mapping.
    QByteArray script = TestFiles::Read(m_work + "/scripts/ip_project.tcl");
    script.replace(m_work.toUtf8(), "<WORK>");
    const QByteArray golden = TestFiles::Read(VEL_TEST_FIXTURES "/insertion/ip_project_c10.tcl");
    QCOMPARE(script, golden);

    // It runs in tclsh with the Quartus commands stubbed.
    const QString stubs = m_dir.filePath("stubs.tcl");
    QVERIFY(TestFiles::Write(stubs, "proc project_new {args} {}\nproc set_global_assignment {args} {}\n"
                                    "proc load_package {args} {}\nproc execute_module {args} {puts mapped}\n"
                                    "source [lindex $argv 0]\n"));
    QProcess tclsh;
    tclsh.start("tclsh", {stubs, m_work + "/scripts/ip_project.tcl"});
    QVERIFY(tclsh.waitForFinished());
    QCOMPARE(tclsh.exitCode(), 0);
    QCOMPARE(tclsh.readAllStandardOutput(), QByteArray("mapped\n"));

    for (const char *memory : {"vdr_mem_cu_1024", "vdr_mem_cu_2048", "vdr_pointer_fifo_64", "vdr_pointer_fifo_128"})
        QVERIFY2(QFile::exists(m_work + "/src/c10/" + memory + ".tcl"), memory);
    QVERIFY(!gen->Cache()->CachedCoreNetlist().isEmpty());
    QCOMPARE(Starts(ReadLog(m_log), "quartus_cdb").size(), 1);
}

void TestGeneration::cacheHitSkipsMemoriesAndSynthesis()
{
    {
        auto first = MakeGeneration();
        QVERIFY(first);
        QCOMPARE(first->Generate(false), 0u);
    }
    QFile::remove(m_log);
    m_work = m_dir.filePath("hit");
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    delete m_recorder;
    m_recorder = new StepRecorder;

    auto gen = MakeGeneration();
    QVERIFY(gen);
    QVERIFY(!gen->Cache()->CachedCoreNetlist().isEmpty());
    QCOMPARE(gen->Generate(true), 0u);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!QFile::exists(m_work + "/scripts/ip_project.tcl"));
    QCOMPARE(m_recorder->LastStatus(uint(MemoriesStepId.load())), QString("Skipped : used cache"));
    QCOMPARE(m_recorder->LastStatus(uint(SynthesisStepId.load())), QString("Skipped : used cache"));
    QCOMPARE(InfoLines(), (QStringList{"Detected Quartus version 20.1.0_Pro.", "Generating transceivers...",
                                       "Configuring debug core..."}));
    QVERIFY(!gen->ExportedToCache());
    QVERIFY(Starts(ReadLog(m_log), "quartus_cdb").isEmpty());
    for (const Call &c : Starts(ReadLog(m_log), "quartus_sh"))
        QVERIFY(!c.args.contains("-t"));
}

void TestGeneration::coreOfOtherTemplatesIsGeneratedAgain_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("the same templates packed again") << false;
    QTest::newRow("one template changed") << true;
}

// A later run whose template archive (here a local one that DbgCfg.ini names) holds other core
// sources does not take the core the embedded templates made: it says so, generates the core
// again into a new entry, and a run of its own templates takes that one.
void TestGeneration::coreOfOtherTemplatesIsGeneratedAgain()
{
    QFETCH(bool, changed);
    QString stored;
    {
        auto first = MakeGeneration();
        QVERIFY(first);
        QCOMPARE(first->Generate(false), 0u);
        QVERIFY(first->ExportedToCache());
        stored = first->Cache()->EntryFolder() + "/vdr_top.qdb";
    }

    // The embedded archive's entries, packed anew, one of them changed when asked.
    const QString local = m_dir.filePath(QStringLiteral("local-%1.zip").arg(changed));
    QVERIFY(RepackedTemplates::Write(QString::fromLatin1(IPGenVhdl::QuartusArchive), local,
                                     changed ? QStringLiteral("vdr_top_x.vhd") : QString()));
    const QByteArray ini = RepackedTemplates::IniLine(local);

    m_work = m_dir.filePath(QStringLiteral("local-work-%1").arg(changed));
    QVERIFY(QDir().mkpath(m_work + "/scripts"));
    delete m_recorder;
    m_recorder = new StepRecorder;
    const QString iniPath = m_dir.filePath(QStringLiteral("local-%1.ini").arg(changed));
    QVERIFY(TestFiles::Write(iniPath, ini));
    auto gen = MakeGeneration(iniPath);
    QVERIFY(gen);
    const QString cached = gen->Cache()->CachedCoreNetlist();
    QCoreApplication::sendPostedEvents();
    const QString line = QStringLiteral("The cached VELDRIX IP {%1} was made from other core sources than this "
                                        "program's; it is not reused.")
                             .arg(stored.section('/', -2, -2));
    if (!changed) {
        QCOMPARE(cached, stored);
        QVERIFY(!m_recorder->Texts().contains(line));
        return;
    }
    QCOMPARE(cached, QString());
    QCOMPARE(m_recorder->Texts().filter(QStringLiteral("other core sources")), QStringList({line}));

    // Generated again, as the run does after a miss: a new Uuid, the whole road, a new entry.
    m_project->CoreInsertion()->SetUuid(QUuid::createUuid());
    QCOMPARE(gen->Generate(false), 0u);
    QVERIFY(gen->ExportedToCache());
    const QString fresh = gen->Cache()->EntryFolder() + "/vdr_top.qdb";
    QVERIFY(fresh != stored);
    QVERIFY(QFileInfo::exists(stored));
    auto again = MakeGeneration(iniPath);
    QVERIFY(again);
    QCOMPARE(again->Cache()->CachedCoreNetlist(), fresh);
    // The embedded templates still take their own entry.
    auto embeddedRun = MakeGeneration();
    QVERIFY(embeddedRun);
    QCOMPARE(embeddedRun->Cache()->CachedCoreNetlist(), stored);
}

void TestGeneration::vioSwitch_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("on");
    QTest::newRow("true") << QByteArray("InsertVioErrGen = true\n") << true;
    QTest::newRow("True") << QByteArray("InsertVioErrGen = True\n") << false;
    QTest::newRow("two parts") << QByteArray("InsertVioErrGen true\n") << false;
    QTest::newRow("last line decides") << QByteArray("InsertVioErrGen = true\n#InsertVioErrGen = false\n") << false;
}

void TestGeneration::vioSwitch()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, on);
    const QString path = m_dir.filePath("DbgCfg.ini");
    QVERIFY(TestFiles::Write(path, ini));
    QCOMPARE(IPGenAlt(path).InsertVio(), on);
}

void TestGeneration::failuresEndTheGeneration_data()
{
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("mapping exits 1") << QByteArray("exit1") << "Failed to start Quartus mapping process.";
    QTest::newRow("error line") << QByteArray("error") << "VELDRIX IP synthesis failed.";
}

void TestGeneration::failuresEndTheGeneration()
{
    QFETCH(QByteArray, mapping);
    QFETCH(QString, firstLine);
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", mapping);
    auto gen = MakeGeneration();
    QVERIFY(gen);
    const quint32 code = gen->Generate(false);
    QCoreApplication::sendPostedEvents();
    QVERIFY(code != 0);
    QVERIFY(!gen->ExportedToCache());
    const StepRecorder::Line last = m_recorder->lines.last();
    QCOMPARE(last.text.section('\n', 0, 0), firstLine);
    QCOMPARE(last.type, 2u);
    QVERIFY(last.msgBox);
    QVERIFY(gen->Cache()->CachedCoreNetlist().isEmpty());
}

void TestGeneration::cancelDuringMemoriesFinishesTheScript()
{
    auto gen = MakeGeneration();
    QVERIFY(gen);
    IPGenAlt *g = gen.get();
    connect(g, &IpInsertBase::ProgressUpdate, g, [g](uint item) {
        if (item == uint(MemoriesStepId.load()))
            g->SetCancelled(true);
    }, Qt::DirectConnection);
    QCOMPARE(gen->Generate(false), 0u);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!InfoLines().contains("Generating transceivers..."));
    QVERIFY(TestFiles::Read(m_work + "/scripts/ip_project.tcl").endsWith("execute_module -tool map\n\n"));
    QVERIFY(ReadLog(m_log).size() <= 2); // the version read only
    QVERIFY(!gen->ExportedToCache());
}

QTEST_GUILESS_MAIN(TestGeneration)
#include "tst_Generation.moc"
