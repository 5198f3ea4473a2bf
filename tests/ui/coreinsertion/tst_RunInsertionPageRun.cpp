// The run-insertion page driving its worker thread through the stand-in Quartus tools: Insert runs
// the generation and saves the project through the page's hand-shake, a failed save ends the run,
// the same button cancels a run in mapping (the tool is stopped, the page waits, then goes idle),
// and a page destroyed during a run waits for the run to end. A script that starts a run the checks
// refuse hears why, at once when the page's checks refuse it and from the status after the run when
// the run's own check does; a device of a family no Quartus builds, or I2C pins that cannot be
// placed, start no tool.

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/InsertionTestProject.h"
#include "insertion/cache/IPCache.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBDataGroup.h"
#include "support/ModalDialogs.h"
#include "support/QuartusStandIns.h"
#include "support/ScriptRows.h"
#include "support/Waits.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/coreinsertion/run/chCiRunInsertion.h"

#include <QApplication>
#include <QDirIterator>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

namespace {

int RedPixels(QWidget *w)
{
    const QImage image = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    return red;
}

} // namespace

class tst_RunInsertionPageRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void insertRunsAndSavesThroughThePage_data();
    void insertRunsAndSavesThroughThePage();
    void cancelInMapping();
    void pageDestroyedDuringARunWaitsForIt();
    void missingQuartusLeavesThePageIdle();
    void scriptLearnsWhyNothingRanOrTheRunFailed_data();
    void scriptLearnsWhyNothingRanOrTheRunFailed();
    void runningRunIsNeverIdle();
    void i2cPinsOfThePart_data();
    void i2cPinsOfThePart();

private:
    // A page on the project; its logs go to m_logs, its saves are answered with m_saveAnswer.
    std::unique_ptr<RunInsertion> MakePage();
    bool WaitIdle(RunInsertion &page);
    QStringList CacheEntries() const;

    // No row answers a dialog: one that opens fails its row at once.
    ModalDialogs::Tripwire m_tripwire;
    QTemporaryDir m_dir;
    std::unique_ptr<Environment> m_env;
    std::unique_ptr<CfgDB> m_project;
    QString m_log;
    QStringList m_logs;
    bool m_saveAnswer = true;
    int m_saves = 0;
};

void tst_RunInsertionPageRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    VelMsgBox::SetShowDialogs(false); // no summary; the output folder is emptied without asking
}

void tst_RunInsertionPageRun::init()
{
    static int run = 0;
    ++run;
    m_log = m_dir.filePath(QStringLiteral("standin%1.log").arg(run));
    m_env = std::make_unique<Environment>();
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(run));
    QVERIFY(QDir().mkpath(out));
    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeCyclone10Run(*m_project, out, Bin64());
    LinkTransceivers::Instance().SetLinkCfg(m_project->CoreInsertion()->LinkSettings());
    m_logs.clear();
    m_saveAnswer = true;
    m_saves = 0;
}

void tst_RunInsertionPageRun::cleanup()
{
    LinkTransceivers::Instance().SetLinkCfg(nullptr);
    m_project.reset();
    m_env.reset();
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

std::unique_ptr<RunInsertion> tst_RunInsertionPageRun::MakePage()
{
    auto page = std::make_unique<RunInsertion>();
    page->SetRunOptions(m_dir.filePath("none.ini"), 0, 0);
    page->SetConfiguration(m_project.get());
    page->Refresh();
    connect(page.get(), &RunInsertion::Log, this, [this](const QString &text) { m_logs << text; });
    connect(page.get(), &RunInsertion::SaveProjectFile, this, [this](bool *saved) {
        ++m_saves;
        if (saved)
            *saved = m_saveAnswer;
    });
    return page;
}

bool tst_RunInsertionPageRun::WaitIdle(RunInsertion &page)
{
    return QTest::qWaitFor([&] { return !page.IsRunning(); }, Waits::ReplyMs);
}

QStringList tst_RunInsertionPageRun::CacheEntries() const
{
    QStringList entries;
    QDirIterator it(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition)), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

void tst_RunInsertionPageRun::insertRunsAndSavesThroughThePage_data()
{
    QTest::addColumn<bool>("saveAnswer");
    QTest::addColumn<QString>("ending");
    QTest::newRow("saved") << true << "VELDRIX IP generation completed successfully.";
    QTest::newRow("save failed")
        << false << "Failed to save project file.\nMessage id : 0x80010004\nVELDRIX IP generation failed.";
}

// Insert runs the worker on its own thread: the button turns into the cancel button during the
// run and back at its end; the core stored in the cache is saved through the page. A save that
// fails ends the run with its error, before the user's files are written, and the project keeps
// the Uuid of the stored core.
void tst_RunInsertionPageRun::insertRunsAndSavesThroughThePage()
{
    QFETCH(bool, saveAnswer);
    QFETCH(QString, ending);
    m_saveAnswer = saveAnswer;
    const QUuid before = m_project->CoreInsertion()->Uuid();
    const QString out = m_project->CoreInsertion()->RunInsertion()->OutputFolder();
    auto page = MakePage();
    QCOMPARE(page->InsertButton()->text(), QString("Generate VELDRIX IP    "));

    QTest::mouseClick(page->InsertButton(), Qt::LeftButton);
    QVERIFY(page->IsRunning());
    QVERIFY(QTest::qWaitFor([&] { return page->InsertButton()->text() == "Cancel Generation     "; }, Waits::ReplyMs));
    QVERIFY(page->findChild<QThread *>("RunInsertionThread"));
    QVERIFY(WaitIdle(*page));
    QVERIFY2(!m_logs.isEmpty() && m_logs.last() == ending, qPrintable(m_logs.join("\n")));
    // What a script's status tells afterwards: nothing after a run that completed.
    QCOMPARE(page->LastFailure(), saveAnswer ? QString() : ending);
    QCOMPARE(m_saves, 1);
    QCOMPARE(page->InsertButton()->text(), QString("Generate VELDRIX IP    "));
    QVERIFY(page->InsertButton()->isEnabled());
    QVERIFY(!page->findChild<QThread *>("RunInsertionThread"));

    const QUuid stored = m_project->CoreInsertion()->Uuid();
    QVERIFY(stored != before);
    QCOMPARE(CacheEntries().filter(stored.toString(QUuid::WithoutBraces)).size() > 0, true);
    QCOMPARE(QDir(out).isEmpty(), !saveAnswer);
}

// A second click during the run cancels it: the log says so, the button is disabled and the wait
// dialog shows until the worker confirms; the tool in mapping is stopped, the project keeps its
// Uuid, nothing is stored and the page goes idle.
void tst_RunInsertionPageRun::cancelInMapping()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "hang");
    const QUuid before = m_project->CoreInsertion()->Uuid();
    auto page = MakePage();
    QTest::mouseClick(page->InsertButton(), Qt::LeftButton);
    QList<Call> mapping;
    QVERIFY(QTest::qWaitFor(
        [&] {
            mapping = Starts(ReadLog(m_log), "quartus_sh");
            return !mapping.isEmpty() && mapping.last().args.contains("-t");
        },
        Waits::ReplyMs));
    // The running page: the button is the cancel button, with the red stop sign.
    QCOMPARE(page->InsertButton()->text(), QString("Cancel Generation     "));
    page->resize(1000, 640);
    page->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString grabs = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(grabs));
    QVERIFY(page->grab().save(grabs + "/runinsertion_running.png"));
    QVERIFY(RedPixels(page->InsertButton()) > 400);

    QTest::mouseClick(page->InsertButton(), Qt::LeftButton);
    QCOMPARE(m_logs.last(), QString("Cancelling VELDRIX IP generation..."));
    QVERIFY(!page->InsertButton()->isEnabled());
    QVERIFY(page->CancelWaitDialog());
    QCOMPARE(page->CancelWaitDialog()->windowTitle(), QString("VELDRIX Dashboard"));
    QCOMPARE(page->CancelWaitDialog()->labelText(), QString("Cancelling VELDRIX IP generation..."));
    QVERIFY(page->CancelWaitDialog()->isVisible());
    QVERIFY(page->CancelWaitDialog()->grab().save(grabs + "/runinsertion_cancelling.png"));

    QVERIFY(WaitIdle(*page));
    QVERIFY(QTest::qWaitFor([&] { return !page->CancelWaitDialog(); }, Waits::ReplyMs));
    QVERIFY(page->InsertButton()->isEnabled());
    QCOMPARE(page->InsertButton()->text(), QString("Generate VELDRIX IP    "));
    QCOMPARE(RedPixels(page->InsertButton()), 0);
    QCOMPARE(m_logs.last(), QString("VELDRIX IP generation cancelled."));
    QCOMPARE(page->LastFailure(), QString("VELDRIX IP generation cancelled."));
    QVERIFY(!ProcessExists(mapping.last().pid));
    QCOMPARE(m_project->CoreInsertion()->Uuid(), before);
    QCOMPARE(CacheEntries(), QStringList());
    QCOMPARE(m_saves, 0);
}

// Closing the page while the tool hangs in mapping cancels the run and waits for it: the tool is
// stopped and the project is left as it was, before the page is gone.
void tst_RunInsertionPageRun::pageDestroyedDuringARunWaitsForIt()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH", "hang");
    const QUuid before = m_project->CoreInsertion()->Uuid();
    auto page = MakePage();
    page->Start();
    QList<Call> mapping;
    QVERIFY(QTest::qWaitFor(
        [&] {
            mapping = Starts(ReadLog(m_log), "quartus_sh");
            return !mapping.isEmpty() && mapping.last().args.contains("-t");
        },
        Waits::ReplyMs));
    page.reset();
    QVERIFY(!ProcessExists(mapping.last().pid));
    QCOMPARE(m_project->CoreInsertion()->Uuid(), before);
    QCOMPARE(CacheEntries(), QStringList());
}

void tst_RunInsertionPageRun::missingQuartusLeavesThePageIdle()
{
    m_project->CoreInsertion()->RunInsertion()->SetEdaToolPath(m_dir.filePath("nothing"));
    auto page = MakePage();
    QCOMPARE(page->Start(), 0);
    QVERIFY(WaitIdle(*page));
    QCOMPARE(m_logs, QStringList{"Could not find Quartus executable."});
    QCOMPARE(page->LastFailure(), QString("Could not find Quartus executable."));
    QCOMPARE(page->InsertButton()->text(), QString("Generate VELDRIX IP    "));
    // Stop without a run does nothing.
    QCOMPARE(page->Stop(), 0);
    QVERIFY(!page->CancelWaitDialog());
}

using ProjectChange = std::function<void(CfgDB &)>;
Q_DECLARE_METATYPE(ProjectChange)

void tst_RunInsertionPageRun::scriptLearnsWhyNothingRanOrTheRunFailed_data()
{
    QTest::addColumn<ProjectChange>("change");
    QTest::addColumn<bool>("started"); // the page's checks let the run start
    QTest::addColumn<QString>("reason");
    const QString failed = QStringLiteral("\nVELDRIX IP generation failed.");
    QTest::newRow("part unknown to the database")
        << ProjectChange([](CfgDB &p) { InsertionTestProject::ReadFpga(p, "Cyclone 10", "10CX999"); }) << false
        << "FPGA part \"10CX999\" of the project is not in the device database.\nPlease choose the FPGA on the link "
           "configuration page before generating the VELDRIX IP.";
    QTest::newRow("family no Quartus builds")
        << ProjectChange([](CfgDB &p) { InsertionTestProject::ReadFpga(p, "Kintex-7", "xc7k70tfbg484-1"); })
        << false
        << "Quartus builds the VELDRIX IP for Arria 10, Cyclone 10 and Stratix 10 devices only, not for the Kintex-7 "
           "family of the project's device.\nPlease choose an FPGA of one of these families on the link configuration "
           "page.\n\nThe Quartus edition does not build the debug core for this FPGA family.\nMessage id : 0x8003051a";
    QTest::newRow("no upstream lane")
        << ProjectChange([](CfgDB &p) {
               for (int lane = 0; lane < 6; ++lane)
                   p.CoreInsertion()->LinkSettings()->Upstream()->SetEnableMGT(lane, false);
           })
        << true
        << "No transceiver selected for the upstream link.\nPlease select at least one transceiver.\n\nUpstream link "
           "configuration error.\nMessage id : 0x80030511" + failed;
    QTest::newRow("data group without signals")
        << ProjectChange([](CfgDB &p) {
               CfgDBDataGroup *group = p.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0);
               while (group->NrOfSignals() > 0)
                   group->RemoveSignalAt(0);
           })
        << true
        << QString("Data group \"%1\" in capture unit \"%2\" doesn't contain any signal.\n\nEach data group must at "
                   "least contain one signal.\nMessage id : 0x80030510" + failed);
}

// The answer to start, or the status read once the run has ended, tells the script why no core was
// generated; and no tool starts for a device no Quartus builds the core for.
void tst_RunInsertionPageRun::scriptLearnsWhyNothingRanOrTheRunFailed()
{
    using namespace ScriptRows;
    QFETCH(ProjectChange, change);
    QFETCH(bool, started);
    QFETCH(QString, reason);
    change(*m_project);
    const CfgDBCaptureUnit *unit = m_project->CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    reason = reason.arg(unit->DataGroup(0)->Name(), unit->Name());
    auto page = MakePage();
    ScriptCmdHandler *script = page->ScriptHandler();

    const QStringList answer = Run(script, Exec, "run_insertion.start");
    if (!started) {
        QCOMPARE(answer, Refused(reason));
        QVERIFY(!page->IsRunning());
        QCOMPARE(m_logs, QStringList{reason});
        QVERIFY(ReadLog(m_log).isEmpty());
    } else {
        QCOMPARE(answer, Ok("Started."));
        QVERIFY(WaitIdle(*page));
        QCOMPARE(m_logs.filter(reason.section('\n', 0, 0)).size(), 1);
    }
    QCOMPARE(Run(script, Get, "run_insertion.running"), Ok("false"));
    QCOMPARE(Run(script, Get, "run_insertion.status"), Ok(reason));
}

// While a run exists the status is never "Idle": "Starting" until the run's first step reports,
// then the step's title; a second run does not show the first run's last step as its own.
void tst_RunInsertionPageRun::runningRunIsNeverIdle()
{
    using namespace ScriptRows;
    auto page = MakePage();
    ScriptCmdHandler *script = page->ScriptHandler();
    for (int run = 1; run <= 2; ++run) {
        QCOMPARE(Run(script, Exec, "run_insertion.start"), Ok("Started."));
        QCOMPARE(Run(script, Get, "run_insertion.running"), Ok("true"));
        QCOMPARE(Run(script, Get, "run_insertion.status"), Ok("Starting"));
        QStringList seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList running = Run(script, Get, "run_insertion.running");
                const QStringList status = Run(script, Get, "run_insertion.status");
                if (running == Ok("true") && !seen.contains(status.value(1)))
                    seen << status.value(1);
                return !page->IsRunning();
            },
            Waits::ReplyMs));
        QVERIFY2(!seen.isEmpty() && !seen.contains("Idle"), qPrintable(seen.join('|')));
        QCOMPARE(Run(script, Get, "run_insertion.status"), Ok("Idle"));
    }
}

void tst_RunInsertionPageRun::i2cPinsOfThePart_data()
{
    QTest::addColumn<bool>("byScript"); // else the Insert button
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("scl");
    QTest::addColumn<QString>("sda");
    QTest::addColumn<QString>("reason"); // empty: the run starts and generates
    QTest::addColumn<bool>("warned");
    const QString end = QStringLiteral("Please select the I2C pins on the link configuration page.\n\nDownstream link "
                                       "configuration error.\nMessage id : 0x80030512");
    for (const bool byScript : {true, false}) {
        const char *way = byScript ? "script" : "button";
        QTest::addRow("pins kept from an Arria 10, %s", way) << byScript << 0 << "A3" << "A4" << "" << true;
        QTest::addRow("balls the authored table lacks, %s", way) << byScript << 0 << "H12" << "J12" << "" << true;
        QTest::addRow("a constraint after the ball, %s", way)
            << byScript << 0 << "A3" << "A4;x"
            << "The I2C SDA pin \"A4;x\" is not a ball name (capital letters, then digits, as in A4 or AB12).\n" + end
            << false;
        QTest::addRow("SCL and SDA on one pin, %s", way)
            << byScript << 0 << "B3" << "B3"
            << "The I2C SCL and SDA pins are both \"B3\": one pin cannot carry both lines.\n" + end << false;
        QTest::addRow("transceiver link, I2C pins unused, %s", way) << byScript << 1 << "A4;x" << "A4;x" << "" << false;
    }
}

// The project's part 10CX220YF780I5G has an authored pin table. With the I2C link, pins it cannot
// confirm (kept from another part, or balls it lacks) are taken with one warning line and reach the
// constraints as given; a text that is no ball name, or one pin for both lines, is refused, by the
// button and by a script alike, before any tool starts and before the output folder is emptied,
// with the reason in the log, the script's answer and its status. Pins the transceiver link does
// not use are not looked at.
void tst_RunInsertionPageRun::i2cPinsOfThePart()
{
    using namespace ScriptRows;
    QFETCH(bool, byScript);
    QFETCH(int, linkType);
    QFETCH(QString, scl);
    QFETCH(QString, sda);
    QFETCH(QString, reason);
    QFETCH(bool, warned);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    QCOMPARE(link->Fpga()->SetPart(QStringLiteral("10CX220YF780I5G")), 0u);
    if (QByteArray(QTest::currentDataTag()).startsWith("balls the authored table lacks")) {
        Fpga *part = FpgaDb::Instance()->FindFamily("Cyclone 10")->FindPart("10CX220YF780I5G", false);
        QVERIFY(!part->Pins().isEmpty() && !part->PinByLocation(scl) && !part->PinByLocation(sda));
    }
    link->Downstream()->SetLinkType(linkType);
    link->Downstream()->SetEnableMGT(0, linkType == 1);
    link->Downstream()->SetSclPin(scl);
    link->Downstream()->SetSdaPin(sda);
    const QString output = m_project->CoreInsertion()->RunInsertion()->OutputFolder();
    const QString kept = output + QStringLiteral("/kept.txt");
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::WriteOnly));
    keptFile.close();
    auto page = MakePage();
    ScriptCmdHandler *script = page->ScriptHandler();

    if (byScript)
        QCOMPARE(Run(script, Exec, "run_insertion.start"), reason.isEmpty() ? Ok("Started.") : Refused(reason));
    else
        QTest::mouseClick(page->InsertButton(), Qt::LeftButton);
    QVERIFY(WaitIdle(*page));
    if (reason.isEmpty()) {
        QVERIFY2(!m_logs.isEmpty() && m_logs.last() == "VELDRIX IP generation completed successfully.",
                 qPrintable(m_logs.join("\n")));
        QVERIFY(!Starts(ReadLog(m_log), "quartus_sh").isEmpty());
        const QString warning = QStringLiteral("The I2C pins SCL \"%1\" and SDA \"%2\" are taken as given: the pin "
                                               "table of the part 10CX220YF780I5G is not the vendor's and cannot confirm "
                                               "them. Check them against the vendor's pin-out.")
                                    .arg(scl, sda);
        QCOMPARE(m_logs.count(warning), warned ? 1 : 0);
        QCOMPARE(m_logs.filter("I2C").size(), warned ? 1 : 0);
        // The constraints place the core's I2C port on the pins as given.
        QString constraints;
        for (QDirIterator it(output, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                constraints += QString::fromUtf8(file.readAll());
        }
        for (const QString &pin : {scl, sda}) {
            const bool placed = constraints.contains("set_location_assignment PIN_" + pin + " -to ");
            QVERIFY2(placed == (linkType == 0), qPrintable(pin));
        }
    } else {
        QCOMPARE(m_logs, QStringList{reason});
        QVERIFY(ReadLog(m_log).isEmpty()); // no stand-in tool started
        QVERIFY(QFile::exists(kept));
    }
    QCOMPARE(page->LastFailure(), reason);
    QCOMPARE(Run(script, Get, "run_insertion.status"), Ok(reason.isEmpty() ? QStringLiteral("Idle") : reason));
}

QTEST_MAIN(tst_RunInsertionPageRun)
#include "tst_RunInsertionPageRun.moc"
