// The embedded viewer panel and the opening and closing of a tab's databases around the capture
// engine's writes.

#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/WaveViewerWidget.h"

#include "DebuggingTestProject.h"
#include "ViewerHold.h"
#include "support/BoxRecorder.h"
#include "support/CounterSdf.h"
#include "support/Waits.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/window/Tolvex.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Waits until the viewer's queue has run everything queued so far.
void Drain(ViewerHold &hold, Tolvex *viewer)
{
    hold.Hold();
    hold.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->Queue()->IsHandling(ViewerHold::HoldType), Waits::ReplyMs);
    // What the actions reported to the GUI thread arrives too.
    QCoreApplication::sendPostedEvents();
}

} // namespace

class WaveViewerWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_first = m_folder.filePath("CU0.first.sdf");
        m_second = m_folder.filePath("CU0.second.sdf");
        QVERIFY(CounterSdf::Write(m_first, 100));
        QVERIFY(CounterSdf::Write(m_second, 200));
    }

    void titleAndSize()
    {
        DebuggingTestProject project({2});
        WaveViewerWidget panel;
        QCOMPARE(panel.Title(), QStringLiteral("Wave Viewer"));
        panel.resize(321, 100);
        QCOMPARE(panel.sizeHint(), QSize(321, 500));
        panel.SetCaptureUnit(project.Unit(0), project.WaveViewer(0), 0, 0);
        QCOMPARE(panel.Title(), QStringLiteral("Capture Unit 2 - Wave Viewer"));
    }

    void opensTheRecordedDatabaseOnlyWhenNoneIsOpen()
    {
        BoxRecorder boxes;
        DebuggingTestProject project({1});
        WaveViewerWidget panel;
        ViewerHold hold(panel.Viewer());
        CfgDBWaveViewer *record = project.WaveViewer(0);
        panel.SetCaptureUnit(project.Unit(0), record, 0, 0);
        record->SetSdfFile(m_first);
        panel.OpenDataBase();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Viewer()->FileName().isEmpty(), Waits::ReplyMs);
        Drain(hold, panel.Viewer()); // and the viewer's report of the open reaches the record
        const QString open = panel.Viewer()->FileName();
        record->SetSdfFile(m_second);
        panel.OpenDataBase();
        Drain(hold, panel.Viewer());
        QCOMPARE(panel.Viewer()->FileName(), open);
        panel.CloseDataBase();
        QVERIFY(panel.Viewer()->FileName().isEmpty());
        panel.OpenDataBase();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Viewer()->FileName().isEmpty(), Waits::ReplyMs);
        QVERIFY(panel.Viewer()->FileName() != open);
        // A path that no longer exists, or none: the viewer stays empty and says nothing.
        for (const QString &path : {m_folder.filePath("gone.sdf"), QString()}) {
            panel.CloseDataBase();
            record->SetSdfFile(path);
            panel.OpenDataBase();
            Drain(hold, panel.Viewer());
            QVERIFY(panel.Viewer()->FileName().isEmpty());
        }
        QVERIFY(boxes.boxes.isEmpty());
    }

    // A database opened by any means is the one the record remembers.
    void theRecordFollowsWhatTheViewerOpens()
    {
        DebuggingTestProject project({1});
        WaveViewerWidget panel;
        CfgDBWaveViewer *record = project.WaveViewer(0);
        panel.SetCaptureUnit(project.Unit(0), record, 0, 0);
        panel.Viewer()->OpenFile(m_second);
        QTRY_COMPARE_WITH_TIMEOUT(record->SdfFile(), m_second, Waits::ReplyMs);
    }

    // A load queued before the engine's close request (a refresh of the page) must not open the
    // file the engine then writes.
    void theCloseDropsLoadsStillQueued()
    {
        DebuggingTestProject project({1});
        project.WaveViewer(0)->SetSdfFile(m_first);
        DesignDebuggingSingleCaptureUnit tab;
        tab.SetConfiguration(&project.db, 0, DebuggingTestProject::Share(1));
        Tolvex *viewer = tab.WaveViewer()->Viewer();
        ViewerHold hold(viewer);
        hold.Hold();
        tab.Refresh(); // queues the load of the recorded file
        tab.CloseSdfDataBase();
        hold.Release();
        Drain(hold, viewer);
        QVERIFY(viewer->FileName().isEmpty());
        // While the engine writes, refreshes open nothing; its end opens the recorded file.
        tab.Refresh();
        Drain(hold, viewer);
        QVERIFY(viewer->FileName().isEmpty());
        tab.SdfEncodingDone();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
        QCOMPARE(project.WaveViewer(0)->SdfFile(), m_first);
    }

    void theCloseRequestClosesAtOnce()
    {
        DebuggingTestProject project({1});
        project.WaveViewer(0)->SetSdfFile(m_second);
        DesignDebuggingSingleCaptureUnit tab;
        tab.SetConfiguration(&project.db, 0, DebuggingTestProject::Share(1));
        tab.Refresh();
        Tolvex *viewer = tab.WaveViewer()->Viewer();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
        tab.CloseSdfDataBase();
        QVERIFY(viewer->FileName().isEmpty());
        // Nothing holds the file: the engine may replace it at once.
        QVERIFY(QFile::remove(m_second));
        QVERIFY(QFile::copy(m_first, m_second));
        tab.SdfEncodingDone();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->FileName().isEmpty(), Waits::ReplyMs);
    }

private:
    QTemporaryDir m_folder;
    QString m_first;
    QString m_second;
};

QTEST_MAIN(WaveViewerWidgetTest)
#include "tst_WaveViewerWidget.moc"
