// Downloads of finished captures: one unit at a time, manual captures held until released, one
// end per download whatever happens (complete, surplus data, lost packet, abort, a database that
// cannot be written), a page that does not answer the close request, and which stops make the end
// of a capture an aborted one.

#include "../probe/SimLink.h"
#include "BlockStream.h"
#include "CaptureTestProject.h"
#include "ProbeRegisterLog.h"
#include "capture/control/CaptureSetup.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/download/CaptureExport.h"
#include "capture/download/DownloadProgressView.h"
#include "capture/download/SystemGetData.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/packet/SampleDataQueue.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDataGroupSettings.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>

using namespace BlockStream;

namespace {

constexpr int kWait = 20000;

class FakeView : public DownloadProgressView
{
public:
    struct Record
    {
        QMutex mutex;
        quint32 unit = 0;
        quint64 total = 0;
        quint64 done = 0;
        QList<int> statuses;
        int deleted = 0;
    };
    explicit FakeView(Record *record) : m_record(record) {}
    ~FakeView() override
    {
        QMutexLocker lock(&m_record->mutex);
        ++m_record->deleted;
    }
    void SetCaptureUnit(quint32 unit) override { m_record->unit = unit; }
    void SetTotal(quint64 samples) override { m_record->total = samples; }
    void SetDone(quint64 samples) override
    {
        QMutexLocker lock(&m_record->mutex);
        m_record->done = samples;
    }
    void SetStatus(int status) override
    {
        QMutexLocker lock(&m_record->mutex);
        m_record->statuses << status;
    }

private:
    Record *m_record;
};

// Unit u's rows: two 8-bit probes in one word, a pattern that tells units and rows apart.
QVector<Row> RowsOf(int unit, int count, int from = 0)
{
    QVector<Row> rows;
    for (int i = from; i < from + count; ++i)
        rows << Row{quint16(((unit + 1) << 12) | (i & 0xFFF))};
    return rows;
}

// `blocks` blocks of `rows` rows each, indices from 0, cut into packets of `payload` words.
QVector<PacketType> Stream(int unit, int blocks, int rows, int payload = 7)
{
    QVector<quint16> stream;
    for (int b = 0; b < blocks; ++b)
        AppendBlock(stream, Header(quint32(b), quint32(rows)), RowsOf(unit, rows, b * rows), 1);
    return Packets(stream, {payload});
}

// An automatic export that counts the rows it is given (on the download thread) and how it ends.
struct CountingExport : CaptureExport
{
    struct Record
    {
        std::atomic<int> rows{0};
        std::atomic<int> closes{0};
        std::atomic<int> partials{0};
    };
    explicit CountingExport(Record *record) : m_record(record) {}
    quint32 Open(quint32, const CfgDBCaptureSettings *, const CfgDBDataGroup *, int) override { return 0; }
    void WriteSamples(const quint8 *, int count) override { m_record->rows += count; }
    bool Close() override
    {
        ++m_record->closes;
        return true;
    }
    QString KeepPartial() override
    {
        ++m_record->partials;
        return QStringLiteral("/exports/part.csv");
    }
    void Cancel() override {}
    QString ErrorText() const override { return QString(); }

private:
    Record *m_record;
};

quint64 SamplesIn(const QString &file)
{
    SdfFileLocal sdf(file);
    SignalDataBaseDecoder decoder;
    if (decoder.Open(&sdf) != 0)
        return ~quint64(0);
    return decoder.GetSamplesInfo()->GetNrOfSamples();
}

struct DownloadBench
{
    QTemporaryDir dir;
    CaptureTestProject project{2, {8, 8}};
    SimLink link;
    ProbeRegisterLog registers;
    SystemGetData download{&project.core, &project.debugging, link.mmr.get()};
    FakeView::Record view;
    QList<QPair<uint, bool>> ends;
    QList<uint> closeRequests;
    QStringList logs;

    DownloadBench()
    {
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), dir.path());
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
        for (int u = 0; u < 2; ++u) {
            Settings(u)->SetSamplesPerSegmentBurst(4);
            Settings(u)->SetTriggerPosition(1);
        }
        registers.Install(link.probe, 64, 65);
        if (link.Open() != 0)
            qFatal("probe did not open");
        download.SetProgressViewMaker([this](SystemGetData *) { return new FakeView(&view); });
        QObject::connect(&download, &SystemGetData::SdfEncodingDone,
                         [this](uint u, bool ok) { ends << qMakePair(u, ok); });
        QObject::connect(&download, &SystemGetData::CloseSdfDataBase, [this](uint u, bool *done) {
            closeRequests << u;
            *done = true;
        });
        QObject::connect(&download, qOverload<QString, uint, bool>(&SystemGetData::Log),
                         [this](const QString &t, uint, bool) { logs << t; });
        QObject::connect(&download, qOverload<QString, uint>(&SystemGetData::Log),
                         [this](const QString &t, uint) { logs << t; });
    }
    CfgDBCaptureSettings *Settings(int u) { return project.Settings(u)->CaptureSettings(); }
    QString SdfFile(int u)
    {
        CfgDBCaptureUnitSettings *e = project.Settings(u);
        return e->DataGroups()->DataGroupSettings(e->DataGroup())->WaveViewer()->SdfFile();
    }
    void Push(const QVector<PacketType> &packets)
    {
        for (const PacketType &p : packets)
            download.GetSampleQueue()->Push(new PacketType(p));
    }
    bool WaitEnds(int count) { return QTest::qWaitFor([&] { return ends.size() >= count; }, kWait); }
};

} // namespace

class TestSystemGetData : public QObject
{
    Q_OBJECT

private slots:
    void completeDownload();
    void unitsDownloadOneAfterTheOther();
    void releasedManualCaptureFollowsTheRunningDownload();
    void surplusDataIsReportedAndTheFileClosedOnce();
    void lostPacketEndsTheDownloadAfterTheStallTime_data();
    void lostPacketEndsTheDownloadAfterTheStallTime();
    void abortAmidPacketsRemovesTheFile();
    void stoppedCaptureWithoutCapturesIsNotQueued();
    void emptyCaptureAndRestartedUnit();
    void unansweredCloseRequestDoesNotHang();
    void aStopMarksOnlyACaptureStillRunning_data();
    void aStopMarksOnlyACaptureStillRunning();
    void aCaptureOfAUnitTheProjectNoLongerHasFailsWithWhy();
    void aDatabaseThatCannotBeWrittenEndsTheDownloadAtOnce_data();
    void aDatabaseThatCannotBeWrittenEndsTheDownloadAtOnce();
};

void TestSystemGetData::completeDownload()
{
    DownloadBench b;
    b.Settings(1)->SetNumberOfSegments(3);
    b.download.AddStartedUnit(1);
    QSignalSpy all(&b.download, &SystemGetData::AllCapturesDone);
    b.download.EndOfCapture(1, 3);
    QCOMPARE(all.size(), 1);
    QCOMPARE(b.closeRequests, QList<uint>{1});
    QVERIFY(b.download.IsBusy());
    QCOMPARE(b.view.unit, 2u);
    QCOMPARE(b.view.total, 12u);
    b.Push(Stream(1, 3, 4));
    QVERIFY(b.WaitEnds(1));
    QCOMPARE(b.ends.first(), qMakePair(1u, true));
    QVERIFY(!b.download.IsBusy());
    {
        QMutexLocker lock(&b.view.mutex);
        QCOMPARE(b.view.statuses, QList<int>{DownloadProgressView::Complete});
        QCOMPARE(b.view.deleted, 1);
    }
    QCOMPARE(SamplesIn(b.SdfFile(1)), 12u);
    QVERIFY(b.SdfFile(1).startsWith(b.dir.path() + "/proj/CU1."));
    // The transfer was started for unit 1 only after everything was ready.
    b.registers.Take();
    quint16 v = 0;
    b.link.mmr->Read(72, &v);
    QCOMPARE(b.link.probe->Register(65), quint16(1u << 1));
    QCOMPARE(b.link.probe->Register(64) & CaptureSetup::TransferStartBit, int(CaptureSetup::TransferStartBit));
    QVERIFY2(b.logs.isEmpty(), qPrintable(b.logs.join('\n')));
}

void TestSystemGetData::unitsDownloadOneAfterTheOther()
{
    DownloadBench b;
    b.download.AddStartedUnit(0);
    b.download.AddStartedUnit(1);
    b.download.EndOfCapture(1, 1);
    b.download.EndOfCapture(0, 1);
    QCOMPARE(b.closeRequests, QList<uint>{1});
    b.Push(Stream(1, 1, 4));
    QVERIFY(b.WaitEnds(1));
    QVERIFY(QTest::qWaitFor([&] { return b.closeRequests.size() == 2; }, kWait));
    b.Push(Stream(0, 1, 4));
    QVERIFY(b.WaitEnds(2));
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{1, true}, {0, true}}));
    QCOMPARE(b.closeRequests, (QList<uint>{1, 0}));
    QCOMPARE(SamplesIn(b.SdfFile(0)), 4u);
    QCOMPARE(SamplesIn(b.SdfFile(1)), 4u);
}

void TestSystemGetData::releasedManualCaptureFollowsTheRunningDownload()
{
    // A (unit 0) waits for a manual download; B (unit 1) ends and downloads; A is released while
    // B runs. B's end must take B's entry, not A's.
    DownloadBench b;
    b.Settings(0)->SetManualDataDownload(true);
    b.download.EndOfCapture(0, 1);
    QVERIFY(b.closeRequests.isEmpty());
    b.download.EndOfCapture(1, 1);
    QCOMPARE(b.closeRequests, QList<uint>{1});
    b.download.ReleaseDownload(0);
    QCOMPARE(b.closeRequests, QList<uint>{1});
    b.Push(Stream(1, 1, 4));
    QVERIFY(b.WaitEnds(1));
    QVERIFY(QTest::qWaitFor([&] { return b.closeRequests.size() == 2; }, kWait));
    b.Push(Stream(0, 1, 4));
    QVERIFY(b.WaitEnds(2));
    QTest::qWait(50);
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{1, true}, {0, true}}));
    QCOMPARE(b.closeRequests, (QList<uint>{1, 0}));
}

void TestSystemGetData::surplusDataIsReportedAndTheFileClosedOnce()
{
    DownloadBench b;
    b.download.EndOfCapture(0, 1);
    QVector<PacketType> packets = Stream(0, 2, 4); // one block more than the capture holds
    b.Push(packets);
    QVERIFY(b.WaitEnds(1));
    QVERIFY(QTest::qWaitFor([&] { return b.logs.join('\n').contains("Too many data"); }, kWait));
    QTest::qWait(50);
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{0, true}}));
    QVERIFY(b.logs.join('\n').contains("0x80020c01"));
    QCOMPARE(SamplesIn(b.SdfFile(0)), 4u);
}

// The data stop coming (the last packet never comes) or a packet is lost on the way (the rest of
// the download is left out): after the stall time the download ends, not ok, with the rows before
// and why, said exactly: the run that stored it fails with that reason, also one stopped before.
void TestSystemGetData::lostPacketEndsTheDownloadAfterTheStallTime_data()
{
    QTest::addColumn<int>("lost"); // the packet that never comes
    QTest::addColumn<int>("kept"); // the samples before it
    QTest::addColumn<QString>("why");
    QTest::newRow("the last packet never comes")
        << 2 << 8 << "The download stalled: no data came for 150 ms after 8 of 12 samples.";
    QTest::newRow("a packet lost on the way")
        << 1 << 4 << "The download lost sample data: 1 packet(s) missing after 4 of 12 samples.";
}

void TestSystemGetData::lostPacketEndsTheDownloadAfterTheStallTime()
{
    QFETCH(int, lost);
    QFETCH(int, kept);
    QFETCH(QString, why);
    DownloadBench b;
    b.download.SetStallTimeoutMs(150);
    QSignalSpy failed(&b.download, &SystemGetData::StoreFailed);
    b.Settings(0)->SetNumberOfSegments(3);
    b.download.AddStartedUnit(0);
    b.download.AbortCaptures({0});
    b.download.EndOfCapture(0, 3);
    const QString file = b.SdfFile(0);
    QVector<PacketType> packets = Stream(0, 3, 4, 6); // blocks of 6 words: one per packet
    packets.removeAt(lost);
    b.Push(packets);
    QVERIFY(b.WaitEnds(1));
    QCOMPARE(b.ends.first(), qMakePair(0u, false));
    const QString all = b.logs.join('\n');
    QVERIFY2(all.contains("stalled") && all.contains(QStringLiteral("%1 of 12 samples received in 2 packets").arg(kept)),
             qPrintable(all));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][1].toString(),
             QStringLiteral("%1 The database %2 keeps the first %3 of 12 samples.").arg(why, file).arg(kept));
    // The rows received are kept; the page no longer points at the file.
    QCOMPARE(SamplesIn(file), quint64(kept));
    QVERIFY(b.SdfFile(0).isEmpty());
    QVERIFY(!b.download.IsBusy());
    // Its progress window goes with it.
    QCOMPARE(b.view.deleted, 1);
    // The abort write goes out without waiting for the probe.
    QTRY_COMPARE_WITH_TIMEOUT(b.link.probe->Register(64) & CaptureSetup::TransferAbortBit,
                              int(CaptureSetup::TransferAbortBit), kWait);
}

void TestSystemGetData::abortAmidPacketsRemovesTheFile()
{
    DownloadBench b;
    b.Settings(0)->SetNumberOfSegments(100);
    b.download.EndOfCapture(0, 100);
    const QString file = b.SdfFile(0);
    const QVector<PacketType> packets = Stream(0, 100, 4, 5);
    // The abort lands while the worker converts the queued packets; the rest arrive after it.
    std::atomic<bool> half{false};
    std::atomic<bool> aborted{false};
    std::thread feeder([&] {
        for (int i = 0; i < packets.size(); ++i) {
            if (i == packets.size() / 2) {
                half.store(true);
                while (!aborted.load())
                    QThread::yieldCurrentThread();
            }
            b.download.GetSampleQueue()->Push(new PacketType(packets.at(i)));
        }
    });
    QVERIFY(QTest::qWaitFor([&] { return half.load(); }, kWait));
    b.download.AbortDownload();
    b.download.AbortDownload(); // a second press changes nothing
    aborted.store(true);
    feeder.join();
    QVERIFY(b.WaitEnds(1));
    QTest::qWait(50);
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{0, false}}));
    QCOMPARE(b.view.deleted, 1);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(b.SdfFile(0).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(b.link.probe->Register(64) & CaptureSetup::TransferAbortBit,
                              int(CaptureSetup::TransferAbortBit), kWait);
}

void TestSystemGetData::stoppedCaptureWithoutCapturesIsNotQueued()
{
    DownloadBench b;
    QSignalSpy aborted(&b.download, &SystemGetData::CaptureAborted);
    b.download.AddStartedUnit(0);
    b.download.AddStartedUnit(1);
    b.download.AbortCaptures({0, 1});
    QSignalSpy all(&b.download, &SystemGetData::AllCapturesDone);
    b.download.EndOfCapture(0, 0);
    QCOMPARE(all.size(), 0);
    b.download.EndOfCapture(1, 1); // stopped, but with a capture found: still downloaded
    QCOMPARE(aborted.size(), 2);
    QCOMPARE(all.size(), 1);
    QCOMPARE(b.closeRequests, QList<uint>{1});
    b.Push(Stream(1, 1, 4));
    QVERIFY(b.WaitEnds(1));
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{1, true}}));
}

void TestSystemGetData::emptyCaptureAndRestartedUnit()
{
    DownloadBench b;
    b.Settings(0)->SetManualDataDownload(true);
    b.download.EndOfCapture(0, 1);
    b.download.AddStartedUnit(0); // started again: the waiting capture is lost
    b.download.ReleaseDownload(0);
    QVERIFY(b.closeRequests.isEmpty());

    // A capture that ended with none found: the page closes the database and hears of a failure.
    b.download.EndOfCapture(1, 0);
    QVERIFY(b.WaitEnds(1));
    QCOMPARE(b.closeRequests, QList<uint>{1});
    QCOMPARE(b.ends, (QList<QPair<uint, bool>>{{1, false}}));
}

void TestSystemGetData::unansweredCloseRequestDoesNotHang()
{
    // Nobody listens: the download goes ahead at once.
    {
        QTemporaryDir dir;
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), dir.path());
        CaptureTestProject project(1, {8, 8});
        project.Settings(0)->CaptureSettings()->SetSamplesPerSegmentBurst(4);
        SimLink link;
        QCOMPARE(link.Open(), 0);
        SystemGetData download(&project.core, &project.debugging, link.mmr.get());
        QSignalSpy ends(&download, &SystemGetData::SdfEncodingDone);
        download.EndOfCapture(0, 1);
        QVERIFY(download.IsBusy());
        for (const PacketType &p : Stream(0, 1, 4))
            download.GetSampleQueue()->Push(new PacketType(p));
        QVERIFY(QTest::qWaitFor([&] { return ends.size() == 1; }, kWait));
    }
    // A listener on another thread that never answers: the wait ends with a warning.
    DownloadBench b;
    QObject other;
    QThread thread;
    other.moveToThread(&thread);
    thread.start();
    QObject::connect(&b.download, &SystemGetData::CloseSdfDataBase, &other, [](uint, bool *) {},
                     Qt::QueuedConnection);
    b.download.SetCloseDatabaseTimeoutMs(30);
    QObject::disconnect(&b.download, &SystemGetData::CloseSdfDataBase, nullptr, nullptr);
    QObject::connect(&b.download, &SystemGetData::CloseSdfDataBase, &other, [](uint, bool *) {},
                     Qt::QueuedConnection);
    b.download.EndOfCapture(0, 1);
    QVERIFY(b.download.IsBusy());
    QVERIFY2(b.logs.join('\n').contains("did not close the database of capture unit 0"), qPrintable(b.logs.join('\n')));
    b.Push(Stream(0, 1, 4));
    QVERIFY(b.WaitEnds(1));
    thread.quit();
    thread.wait();
}

// The stop reaches the download at some point of a unit's run (the steps); the end of the capture
// that follows is told as aborted only when the stop came while that capture ran on the probe.
void TestSystemGetData::aStopMarksOnlyACaptureStillRunning_data()
{
    QTest::addColumn<QStringList>("steps"); // start, stop, end (of the capture, with none found)
    QTest::addColumn<int>("aborted");       // ends told as aborted
    QTest::newRow("a stop while the capture runs") << QStringList{"start", "stop", "end"} << 1;
    QTest::newRow("a stop told twice") << QStringList{"start", "stop", "stop", "end", "start", "end"} << 1;
    QTest::newRow("a stop after the end, then the next run")
        << QStringList{"start", "end", "stop", "start", "end"} << 0;
    QTest::newRow("a stop before any start") << QStringList{"stop", "start", "end"} << 0;
    QTest::newRow("a start after the stop, before the end") << QStringList{"start", "stop", "start", "end"} << 0;
}

void TestSystemGetData::aStopMarksOnlyACaptureStillRunning()
{
    QFETCH(QStringList, steps);
    QFETCH(int, aborted);
    DownloadBench b;
    QSignalSpy told(&b.download, &SystemGetData::CaptureAborted);
    for (const QString &step : steps) {
        if (step == "start")
            b.download.AddStartedUnit(0);
        else if (step == "stop")
            b.download.AbortCaptures({0});
        else
            b.download.EndOfCapture(0, 0);
    }
    QCOMPARE(told.size(), aborted);
}

// The project changed under a capture waiting for its download: the unit is gone, so nothing takes
// its data; the download ends, not ok, and says why.
void TestSystemGetData::aCaptureOfAUnitTheProjectNoLongerHasFailsWithWhy()
{
    DownloadBench b;
    QSignalSpy failed(&b.download, &SystemGetData::StoreFailed);
    b.download.EndOfCapture(5, 1);
    QVERIFY(b.WaitEnds(1));
    QCOMPARE(b.ends.first(), qMakePair(5u, false));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][1].toString(), QStringLiteral("The captures of capture unit 5 could not be stored: the project no "
                                                     "longer has that capture unit."));
    QVERIFY(!b.download.IsBusy());
}

// The unit's database cannot be written (its folder cannot be made): at the first packet the
// download ends, not ok, the transfer is stopped and why is said; the rest of the transfer is not
// waited for. With the viewer off, an automatic export that can keep every row holds the capture:
// the download goes on to its end, every row goes to the export, and the download is ok.
void TestSystemGetData::aDatabaseThatCannotBeWrittenEndsTheDownloadAtOnce_data()
{
    QTest::addColumn<bool>("viewerOff"); // with the automatic export on
    QTest::newRow("the database keeps the capture") << false;
    QTest::newRow("the viewer off, the export keeps it") << true;
}

void TestSystemGetData::aDatabaseThatCannotBeWrittenEndsTheDownloadAtOnce()
{
    QFETCH(bool, viewerOff);
    DownloadBench b;
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), QStringLiteral("/proc/veldrix-none"));
    b.download.SetStallTimeoutMs(600000);
    QSignalSpy failed(&b.download, &SystemGetData::StoreFailed);
    CountingExport::Record exported;
    b.Settings(0)->SetAutoExportEnable(viewerOff);
    b.Settings(0)->SetDisableWaveViewer(viewerOff);
    b.download.Converter()->SetExportMaker([&exported] { return new CountingExport(&exported); });
    b.Settings(0)->SetNumberOfSegments(50);
    b.download.AddStartedUnit(0);
    b.download.EndOfCapture(0, 50);
    const QString file = b.SdfFile(0);
    b.Push(Stream(0, viewerOff ? 50 : 2, 4, 6));
    QVERIFY(b.WaitEnds(1));
    QVERIFY(!b.download.IsBusy());
    if (viewerOff) {
        QCOMPARE(b.ends.first(), qMakePair(0u, true));
        QCOMPARE(exported.rows.load(), 200);
        QCOMPARE(exported.closes.load(), 1);
        QCOMPARE(exported.partials.load(), 0);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(b.link.probe->Register(64) & CaptureSetup::TransferAbortBit, 0);
        return;
    }
    QCOMPARE(b.ends.first(), qMakePair(0u, false));
    QTRY_COMPARE_WITH_TIMEOUT(b.link.probe->Register(64) & CaptureSetup::TransferAbortBit,
                              int(CaptureSetup::TransferAbortBit), kWait);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][1].toString(), QStringLiteral("The database %1 could not be written: %2. Nothing of the capture "
                                                     "could be kept.")
                                          .arg(file, qt_error_string(ENOENT)));
}

QTEST_GUILESS_MAIN(TestSystemGetData)
#include "tst_SystemGetData.moc"
