/*
 * Runs VCD imports end to end, through the importer alone and through a wave panel, and checks the
 * written database, the message boxes and the panel's state. Imports that produce or refuse a
 * database run on a worker while the GUI thread serves their dialog; the panel tests call OpenFile
 * and wait for the refresh pass before they read rows. A recorder collects the message boxes, so
 * an import that should be silent leaves it empty and a refused file leaves one entry. The panel
 * fixture also counts how often the open action is disabled, to show that each open locks it once
 * and gives it back.
 */
#include "viewer/panel/database/Import.h"
#include "viewer/panel/database/ImportGuiWorker.h"

#include "foundation/widgets/VelProgressDialog.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/locking/UiLocker.h"

#include "support/BoxRecorder.h"
#include "support/TestFiles.h"
#include "support/ThreadRun.h"
#include "support/Waits.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void aVcdBecomesADatabase();
    void aBrokenVcdShowsItsSyntaxError();
    void otherSuffixesAreLeftAlone();
    void thePanelOpensTheImportedDatabase();
    void aRefusedFileOpensNothing();
};

void TestImport::aVcdBecomesADatabase()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("trace.vcd"));
    // The database is written beside its source, so the fixture is copied to a temporary directory
    // and the import leaves no file among the fixtures.
    QVERIFY(QFile::copy(QStringLiteral(VEL_TEST_FIXTURES "/vcd/icarus.vcd"), vcd));
    BoxRecorder boxes;
    QString sdfPath;
    // Not a value the test expects, so a run that never assigns the result fails the comparison.
    int result = -99;
    QThread *dialogThread = nullptr;
    // As the panel runs it: on the user-action worker, the GUI thread serving the dialog.
    QVERIFY(ThreadRun::Run([&] {
        Import import;
        result = import.ImportFile(vcd, &sdfPath);
        // Read here because the importer, and its helper's address with it, is only used inside
        // this function on the worker.
        dialogThread = import.GuiWorker()->thread();
    }, true));
    QCOMPARE(result, 0);
    QCOMPARE(dialogThread, QCoreApplication::instance()->thread());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(sdfPath, dir.filePath(QStringLiteral("trace.sdf")));
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(sdfPath)), 0);
    QStringList names;
    for (const SignalDefinition *d : sdf.GetSignalDefinitions())
        names << d->GetName();
    QVERIFY2(names.contains(QStringLiteral("/tb/clk")), qPrintable(names.join(' ')));
}

void TestImport::aBrokenVcdShowsItsSyntaxError()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("bad.vcd"));
    // The header and the change at #0 are well formed; only the real value at #5 is refused. The
    // import therefore fails while reading values, after it has already accepted the signal.
    QVERIFY(TestFiles::Write(vcd, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$upscope $end\n$enddefinitions $end\n#0\n0!\n#5\nr1.5 !\n"));
    BoxRecorder boxes;
    QString sdfPath;
    int result = 0;
    QVERIFY(ThreadRun::Run([&] {
        Import import;
        result = import.ImportFile(vcd, &sdfPath);
    }, true));
    QVERIFY(result != 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, VelMsgBox::Kind::Critical);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Syntax Error"));
    // The reader's text names the refused line.
    QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("Real values are not supported.")), qPrintable(boxes.boxes[0].text));
    QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("Line content is : r1.5 !")), qPrintable(boxes.boxes[0].text));
    // A failed import leaves no database behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.sdf"))));
}

void TestImport::otherSuffixesAreLeftAlone()
{
    QTemporaryDir dir;
    BoxRecorder boxes;
    // The suffix test is case-sensitive: trace.VCD reaches no importer.
    for (const char *name : {"trace.VCD", "trace.sdf", "trace", ""}) {
        // The empty name stays an empty path; filePath would turn it into the directory's own
        // path.
        const QString path = *name ? dir.filePath(QLatin1String(name)) : QString();
        if (!path.isEmpty())
            TestFiles::Write(path, "$enddefinitions $end\n");
        // The return value is 0 both for an import and for a file left alone, so the untouched
        // output path is what tells the two apart.
        QString sdfPath = QStringLiteral("untouched");
        Import import;
        QCOMPARE(import.ImportFile(path, &sdfPath), 0);
        QCOMPARE(sdfPath, QStringLiteral("untouched"));
    }
    QVERIFY(boxes.boxes.isEmpty());
}

namespace {
// A panel with a locker wired as the viewer window wires it: the refresh pass's unlock requests
// reach the locker.
struct ImportPanel
{
    ImportPanel()
    {
        panel.SetUiLocker(&locker);
        // Only unlock requests are passed on. The direct connection runs this in the emitting
        // thread, before the emit returns.
        QObject::connect(&panel, &WavePanel::UiSetLock, &panel, [this](UiFeatures feature, bool lock) {
            if (!lock)
                locker.UnlockFeature(feature);
        }, Qt::DirectConnection);
        // The open entry of the window: disabled while feature 0 is locked.
        locker.RegisterFeatureWidget(UiFeature::OpenDatabase, &openEntry);
        // QAction emits changed for enabling as well as disabling, so the state is tested and one
        // lock followed by its unlock counts as 1.
        QObject::connect(&openEntry, &QAction::changed, &panel, [this] {
            if (!openEntry.isEnabled())
                ++locks;
        });
        panel.CreateViews();
    }
    // Stop comes first, while the locker and the action that the panel's signals reach still
    // exist.
    ~ImportPanel() { panel.Stop(); }
    // On a timeout the macro records the failure and returns from this helper only; the calling
    // test runs on.
    void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!panel.GetRefresh()->IsBusy(), Waits::ReplyMs); }
    // Names of the top-level rows only; children of buses and groups are not visited.
    QStringList Rows()
    {
        QStringList names;
        for (CfgObject *o : panel.GetWavesCfg()->Children())
            names << o->GetName();
        return names;
    }

    // The order of these members matters: they are destroyed in reverse, so the panel goes before
    // the locker it points to, and the locker before the action registered with it.
    QAction openEntry;
    UiLocker locker;
    WavePanel panel;
    int locks = 0;
};
} // namespace

void TestImport::thePanelOpensTheImportedDatabase()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("trace.vcd"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_TEST_FIXTURES "/vcd/icarus.vcd"), vcd));
    BoxRecorder boxes;
    ImportPanel p;
    QSignalSpy changed(&p.panel, &WavePanel::DataBaseChanged);
    QCOMPARE(p.panel.OpenFile(vcd), 0);
    p.Settle();
    QVERIFY(boxes.boxes.isEmpty());
    // Converting the VCD and opening the result count as one change of database, announced with
    // the path of the written file.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), dir.filePath(QStringLiteral("trace.sdf")));
    // The panel names its configuration file, which takes the base name of the capture: trace.vcd
    // gives trace.cfg.
    QCOMPARE(p.panel.FileName(), dir.filePath(QStringLiteral("trace.cfg")));
    QVERIFY2(p.Rows().contains(QStringLiteral("/tb/clk")), qPrintable(p.Rows().join(' ')));
    // Feature 0 was locked for the open and given back by its pass.
    QCOMPARE(p.locks, 1);
    QTRY_VERIFY(p.locker.LockedFeatures().isEmpty());
    QVERIFY(p.openEntry.isEnabled());
}

void TestImport::aRefusedFileOpensNothing()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.vcd"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_TEST_FIXTURES "/vcd/icarus.vcd"), good));
    const QString bad = dir.filePath(QStringLiteral("bad.vcd"));
    QVERIFY(TestFiles::Write(bad, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$upscope $end\n$enddefinitions $end\n#0\n0!\n#5\nr1.5 !\n"));
    BoxRecorder boxes;
    ImportPanel p;
    QSignalSpy changed(&p.panel, &WavePanel::DataBaseChanged);
    // On an empty panel and on a panel showing a capture: the refused file changes nothing.
    for (bool withCapture : {false, true}) {
        if (withCapture) {
            QCOMPARE(p.panel.OpenFile(good), 0);
            p.Settle();
            QTRY_VERIFY(p.locker.LockedFeatures().isEmpty());
        }
        // State is noted before the refused open instead of compared with fixed values, because
        // the same checks serve both rounds: an empty panel first, then one that shows good.vcd.
        const QString fileName = p.panel.FileName();
        const QStringList rows = p.Rows();
        const int changes = changed.count();
        const int locks = p.locks;
        // Cleared so that the size of 1 below counts this round's box alone; the recorder lives
        // across both rounds.
        boxes.boxes.clear();
        QVERIFY(p.panel.OpenFile(bad) != 0);
        p.Settle();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Syntax Error"));
        QVERIFY2(boxes.boxes.at(0).text.contains(QStringLiteral("r1.5 !")), qPrintable(boxes.boxes.at(0).text));
        QCOMPARE(changed.count(), changes);
        QCOMPARE(p.panel.FileName(), fileName);
        QCOMPARE(p.Rows(), rows);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.sdf"))));
        // Feature 0 was locked and is free again.
        QCOMPARE(p.locks, locks + 1);
        QVERIFY(p.locker.LockedFeatures().isEmpty());
        QVERIFY(p.openEntry.isEnabled());
    }
}

QTEST_MAIN(TestImport)
#include "tst_Import.moc"
