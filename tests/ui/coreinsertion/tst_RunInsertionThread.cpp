// The insertion run worker in the RTL flow through the stand-in Quartus tools: a generation that
// stores its core and saves the project, a second run that reuses it, a failing run that leaves the
// project as it was and tells its error once, in one box, and a missing Quartus. A reused core is
// archived where the project holds no archive of it, also where the project's archive of its Uuid
// holds another core.

#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/InsertionTestProject.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/cache/IPCache.h"
#include "support/BoxRecorder.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"
#include "ui/coreinsertion/run/RunInsertionThread.h"
#include "vendortool/link/VivadoIntf.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

class tst_RunInsertionThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void generationThenReuse();
    void reusedCoreIsArchivedWhereTheProjectHasNone();
    void reusedCoreGetsItsOwnArchiveAfterTheTriggerProbesChanged();
    void failedRunKeepsTheProject();
    void missingQuartusRunsNothing();
    void savedFolderName();

private:
    // One run of the worker on this thread; returns the log texts.
    QStringList RunOnce();

    QTemporaryDir m_dir;
    BoxRecorder m_boxes; // the output folder's "delete the files?" box is answered Yes
    Environment *m_env = nullptr;
    std::unique_ptr<CfgDB> m_project;
    QString m_log;
    int m_saves = 0;
    int m_done = 0;
    QStringList m_errorBoxes; // of the last run
};

void tst_RunInsertionThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    LayOutStepIds(1, false);
}

void tst_RunInsertionThread::init()
{
    static int run = 0;
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(++run));
    m_env = new Environment;
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(run));
    QVERIFY(QDir().mkpath(out));
    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeCyclone10Run(*m_project, out, Bin64());
    // The transceiver models follow the project's link, as the link page makes them.
    LinkTransceivers::Instance().SetLinkCfg(m_project->CoreInsertion()->LinkSettings());
    m_saves = 0;
    m_done = 0;
}

void tst_RunInsertionThread::cleanup()
{
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    m_project.reset();
    delete m_env;
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

QStringList tst_RunInsertionThread::RunOnce()
{
    VivadoIntf link(m_project.get());
    RunInsertionThread worker(nullptr, m_dir.filePath("none.ini"));
    worker.SetConfiguration(m_project.get());
    worker.SetVivadoIntf(&link);
    QStringList texts;
    connect(&worker, &RunInsertionThread::Log, this, [&texts](const QString &text) { texts << text; });
    connect(&worker, &RunInsertionThread::AutoSaveProjectFile, this, [this, &worker] {
        ++m_saves;
        worker.AutoSaveProjectFileDone();
    });
    connect(&worker, &RunInsertionThread::Done, this, [this] { ++m_done; });
    m_errorBoxes.clear();
    connect(&worker, &RunInsertionThread::ErrorBox, this, [this](const QString &text) { m_errorBoxes << text; });
    worker.Start();
    return texts;
}

void tst_RunInsertionThread::generationThenReuse()
{
    const QUuid before = m_project->CoreInsertion()->Uuid();
    QStringList texts = RunOnce();
    QCOMPARE(texts.last(), QString("VELDRIX IP generation completed successfully."));
    QCOMPARE(m_done, 1);
    QVERIFY2(m_saves == 1, qPrintable(texts.join('\n')));
    const QUuid stored = m_project->CoreInsertion()->Uuid();
    QVERIFY(stored != before);
    QVERIFY(!QDir(m_project->CoreInsertion()->RunInsertion()->OutputFolder()).isEmpty());
    QCOMPARE(Starts(ReadLog(m_log), "quartus_cdb").size(), 1);

    // The second run takes the core from the cache: nothing is synthesised, the Uuid stays.
    QFile::remove(m_log);
    texts = RunOnce();
    QVERIFY2(texts.contains(QStringLiteral("Reused VELDRIX IP %1 from cache.").arg(stored.toString())),
             qPrintable(texts.join('\n')));
    QCOMPARE(texts.last(), QString("VELDRIX IP generation completed successfully."));
    QCOMPARE(m_project->CoreInsertion()->Uuid(), stored);
    QCOMPARE(m_saves, 1);
    QVERIFY(Starts(ReadLog(m_log), "quartus_cdb").isEmpty());
}

void tst_RunInsertionThread::reusedCoreIsArchivedWhereTheProjectHasNone()
{
    RunOnce();
    QCOMPARE(m_saves, 1);
    const QUuid stored = m_project->CoreInsertion()->Uuid();
    QCOMPARE(m_project->Archives()->NrOfArchives(), 1);

    // The same configuration without the archive (a copy of the project file made before the
    // run, or another project of this configuration): the reused core is archived and saved, so
    // a capture finds it.
    m_project->Archives()->Clear();
    const QStringList texts = RunOnce();
    QVERIFY2(texts.contains(QStringLiteral("Reused VELDRIX IP %1 from cache.").arg(stored.toString())),
             qPrintable(texts.join('\n')));
    QCOMPARE(texts.last(), QString("VELDRIX IP generation completed successfully."));
    QCOMPARE(m_saves, 2);
    QCOMPARE(m_project->Archives()->NrOfArchives(), 1);
    bool uuidFound = false;
    qint32 index = -1;
    QVERIFY(m_project->FindArchiveOfCurrentIp(&uuidFound, &index));
    QCOMPARE(index, 0);

    // With its archive in place a reuse adds none.
    RunOnce();
    QCOMPARE(m_saves, 2);
    QCOMPARE(m_project->Archives()->NrOfArchives(), 1);
}

namespace {

// Unit 0's probe cut in two halves (or, with whole, one probe again) of the same 8 bits.
void CutFirstProbe(CfgDB &project, bool whole)
{
    CfgDBDataGroup *group = project.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0);
    while (group->NrOfSignals() > 0)
        group->RemoveSignalAt(0);
    const QStringList names = whole ? QStringList{"count1"} : QStringList{"count1_hi", "count1_lo"};
    for (const QString &name : names) {
        CfgDBProbe probe(name, 0, 8 / names.size());
        project.ProbesDictionary()->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(project.ProbesDictionary()->ProbeIfStored(probe.Id()));
        group->AppendSignal(signal);
    }
    project.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->UpdateNrOfProbes();
}

} // namespace

void tst_RunInsertionThread::reusedCoreGetsItsOwnArchiveAfterTheTriggerProbesChanged()
{
    RunOnce();
    const QUuid whole = m_project->CoreInsertion()->Uuid();

    // The same bits as two probes are another core: generated anew, under a Uuid of its own.
    CutFirstProbe(*m_project, false);
    QFile::remove(m_log);
    QStringList texts = RunOnce();
    QCOMPARE(texts.last(), QString("VELDRIX IP generation completed successfully."));
    QVERIFY2(texts.filter("Reused").isEmpty(), qPrintable(texts.join('\n')));
    QCOMPARE(Starts(ReadLog(m_log), "quartus_cdb").size(), 1);
    const QUuid halves = m_project->CoreInsertion()->Uuid();
    QVERIFY(halves != whole);
    QCOMPARE(m_project->Archives()->NrOfArchives(), 2);

    // One probe again: the first core is reused. The project's Uuid is that of the halves' core,
    // whose archive would restore the halves: the reused core gets its own Uuid and archive.
    CutFirstProbe(*m_project, true);
    QFile::remove(m_log);
    texts = RunOnce();
    const QUuid reused = m_project->CoreInsertion()->Uuid();
    QVERIFY2(texts.contains(QStringLiteral("Reused VELDRIX IP %1 from cache.").arg(reused.toString())),
             qPrintable(texts.join('\n')));
    QVERIFY(Starts(ReadLog(m_log), "quartus_cdb").isEmpty());
    QVERIFY(reused != halves && reused != whole);
    QCOMPARE(m_project->Archives()->NrOfArchives(), 3);
    bool uuidFound = false;
    qint32 index = -1;
    QVERIFY(m_project->FindArchiveOfCurrentIp(&uuidFound, &index));
    QCOMPARE(index, 2);
}

void tst_RunInsertionThread::failedRunKeepsTheProject()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "exit1");
    const QUuid before = m_project->CoreInsertion()->Uuid();
    m_project->CoreInsertion()->LinkSettings()->Downstream()->SetSymLink(false);
    const QStringList texts = RunOnce();
    // The step's error is logged once, the run's line after it; one box holds both.
    const QString error = "Failed to start Quartus mapping process.\nMessage id : 0x8003042a";
    QCOMPARE(texts.filter("Failed to start Quartus mapping process.").size(), 1);
    QCOMPARE(texts.mid(texts.size() - 2), (QStringList{error, "VELDRIX IP generation failed."}));
    QCOMPARE(m_errorBoxes, QStringList{error + "\nVELDRIX IP generation failed."});
    QCOMPARE(m_project->CoreInsertion()->Uuid(), before);
    QVERIFY(!m_project->CoreInsertion()->LinkSettings()->Downstream()->SymLink());
    QCOMPARE(m_saves, 0);
}

void tst_RunInsertionThread::missingQuartusRunsNothing()
{
    m_project->CoreInsertion()->RunInsertion()->SetEdaToolPath(m_dir.filePath("nothing"));
    const QStringList texts = RunOnce();
    QCOMPARE(texts, QStringList{"Could not find Quartus executable."});
    QCOMPARE(m_done, 1);
    QVERIFY(ReadLog(m_log).size() <= 2); // at most the version read
}

void tst_RunInsertionThread::savedFolderName()
{
    const QString path = m_dir.filePath("run");
    QCOMPARE(RunInsertionThread::SavedFolderName(path), path + "-saved");
    QVERIFY(QDir().mkpath(path + "-saved"));
    QCOMPARE(RunInsertionThread::SavedFolderName(path), path + "-saved-2");
    QVERIFY(QDir().mkpath(path + "-saved-2"));
    QCOMPARE(RunInsertionThread::SavedFolderName(path), path + "-saved-3");
}

QTEST_MAIN(tst_RunInsertionThread)
#include "tst_RunInsertionThread.moc"
