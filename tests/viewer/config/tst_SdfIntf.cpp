/*
 * Exercises SdfIntf, the interface that holds an open signal database together with its
 * configuration file, against small databases written to a temporary directory. The tests write a
 * file, hand a new file object to Open and then ask for trigger samples, signal values or edit
 * jobs; the name table alone needs no file. Selecting a signal sets a read position inside the
 * interface, and the value calls move it, so their order matters. Jobs change the database on
 * disk, so Reopen follows each change before the new signals are used.
 */
#include "viewer/config/file/CfgFile.h"
#include "viewer/config/file/CfgFileLocal.h"
#include "viewer/config/SdfIntf.h"

#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include "support/SmallSdf.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// bus (id 1) 0x01, 0x02, 0x80 at samples 0, 3, 9; the others constant.
bool WriteBusDatabase(const QString &path, quint64 samples = 20, quint64 captures = 1,
                      quint64 trigger = 0)
{
    // The changes stay at 0, 3 and 9 however large samples is, so a database of 2000 samples is as
    // small as one of 20.
    return SmallSdf::Write(path,
                           {SmallSdf::Row(0x01, 5, 0, 1), SmallSdf::Row(0x02, 5, 0, 1),
                            SmallSdf::Row(0x80, 5, 0, 1)},
                           {0, 3, 9}, samples, captures, trigger);
}

} // namespace

class TestSdfIntf : public QObject
{
    Q_OBJECT

private slots:
    void configurationFileNames_data();
    void configurationFileNames();
    void aRejectedFileLeavesTheInterfaceClosed();
    void triggerNavigation_data();
    void triggerNavigation();
    void valueRequestsWalkASignal();
    void jobsRunOnlyWhenTheirResultIsMissing();

private:
    QTemporaryDir m_dir;
};

void TestSdfIntf::configurationFileNames_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("cfg");
    // The last "sdf" in lower case and what follows it give way to "cfg": CU1.2.sdf becomes
    // CU1.2.cfg, with the inner dot untouched.
    QTest::newRow("x.sdf") << "/d/x.sdf" << "/d/x.cfg";
    QTest::newRow("capture unit") << "D:/run/CU1.2.sdf" << "D:/run/CU1.2.cfg";
    QTest::newRow("x.sdf.old") << "/d/x.sdf.old" << "/d/x.cfg";
    // The match is case sensitive. Without a lower case "sdf" nothing is cut, and "cfg" is added
    // without a dot.
    QTest::newRow("upper case") << "/d/x.SDF" << "/d/x.SDFcfg";
}

void TestSdfIntf::configurationFileNames()
{
    QFETCH(QString, database);
    QFETCH(QString, cfg);
    QCOMPARE(SdfIntf::MakeCfgFileName(database), cfg);
}

void TestSdfIntf::aRejectedFileLeavesTheInterfaceClosed()
{
    const QString path = m_dir.filePath(QStringLiteral("junk.sdf"));
    QVERIFY(TestFiles::Write(path, QByteArray(300, 'x')));
    SdfIntf intf;
    auto *file = new SdfFileLocal(path);
    // A refused file is still kept: GetSdfFile returns the same object after the failure, while
    // the sample counts read 0 and there is no configuration file.
    QVERIFY(intf.Open(file) != 0);
    QVERIFY(!intf.IsOpen());
    QVERIFY(intf.GetCfgFile() == nullptr);
    QCOMPARE(intf.GetSdfFile(), file);
    QCOMPARE(intf.GetNrOfSamples(), quint64(0));
    QCOMPARE(intf.GetSamplesPerCapture(), quint64(0));

    // Without a name there is no configuration file.
    SdfIntf unnamed;
    QVERIFY(unnamed.Open(new SdfFileLocal(QString())) != 0);
    QVERIFY(unnamed.GetCfgFile() == nullptr);

    const QString good = m_dir.filePath(QStringLiteral("good.sdf"));
    QVERIFY(WriteBusDatabase(good));
    SdfIntf opened;
    QCOMPARE(opened.Open(new SdfFileLocal(good)), 0);
    // A local database gets a local configuration file beside it, named by the same rule as in the
    // name table.
    QVERIFY(dynamic_cast<CfgFileLocal *>(opened.GetCfgFile()) != nullptr);
    QCOMPARE(opened.GetCfgFile()->getFileName(), m_dir.filePath(QStringLiteral("good.cfg")));
    QCOMPARE(opened.Reopen(), 0);
    QVERIFY(opened.IsOpen());
}

void TestSdfIntf::triggerNavigation_data()
{
    QTest::addColumn<quint64>("captures");
    QTest::addColumn<qint64>("sample");
    QTest::addColumn<qint64>("previous");
    QTest::addColumn<qint64>("next");
    QTest::addColumn<quint64>("trigger");
    // -1 means that there is no trigger on that side. The trigger position counts from the start
    // of a capture: 2000 samples in two captures give 1000 each, so trigger 100 lies at samples
    // 100 and 1100.
    QTest::newRow("one capture, after its trigger") << quint64(1) << qint64(500) << qint64(100) << qint64(-1) << quint64(100);
    QTest::newRow("one capture, before its trigger") << quint64(1) << qint64(5) << qint64(-1) << qint64(100) << quint64(100);
    // The search is strict on both sides: a sample that is itself a trigger is neither its own
    // previous nor its own next one.
    QTest::newRow("one capture, on its trigger") << quint64(1) << qint64(100) << qint64(-1) << qint64(-1) << quint64(100);
    QTest::newRow("on the first trigger") << quint64(2) << qint64(100) << qint64(-1) << qint64(1100) << quint64(100);
    QTest::newRow("after the first trigger") << quint64(2) << qint64(101) << qint64(100) << qint64(1100) << quint64(100);
    QTest::newRow("on the last trigger") << quint64(2) << qint64(1100) << qint64(100) << qint64(-1) << quint64(100);
    QTest::newRow("before any trigger") << quint64(2) << qint64(5) << qint64(-1) << qint64(100) << quint64(100);
    // Captures of an immediate run have no trigger to go to.
    QTest::newRow("no trigger, two captures") << quint64(2) << qint64(1500) << qint64(-1) << qint64(-1) << SdfFormat::kNoTrigger;
    QTest::newRow("no trigger, one capture") << quint64(1) << qint64(0) << qint64(-1) << qint64(-1) << SdfFormat::kNoTrigger;
}

void TestSdfIntf::triggerNavigation()
{
    QFETCH(quint64, captures);
    QFETCH(qint64, sample);
    QFETCH(qint64, previous);
    QFETCH(qint64, next);
    QFETCH(quint64, trigger);
    const QString path = m_dir.filePath(QStringLiteral("captures.sdf"));
    // The rows share one file name, so the database of the row before is removed first.
    QFile::remove(path);
    QVERIFY(WriteBusDatabase(path, 2000, captures, trigger));
    SdfIntf intf;
    QCOMPARE(intf.Open(new SdfFileLocal(path)), 0);
    // The check for 0 keeps the expected value from dividing by zero.
    QCOMPARE(intf.GetSamplesPerCapture(), captures == 0 ? quint64(0) : 2000 / captures);
    QCOMPARE(intf.PreviousTriggerSample(sample), previous);
    QCOMPARE(intf.NextTriggerSample(sample), next);
}

void TestSdfIntf::valueRequestsWalkASignal()
{
    const QString path = m_dir.filePath(QStringLiteral("walk.sdf"));
    QVERIFY(WriteBusDatabase(path));
    SdfIntf intf;
    QCOMPARE(intf.Open(new SdfFileLocal(path)), 0);
    intf.Lock(true);
    QVERIFY(intf.SelectSignal(99) == nullptr);
    QCOMPARE(intf.SelectSignal(1)->GetName(), QStringLiteral("bus"));
    // Sample 4 lies between the changes at 3 and 9. The value in force there began at 3, and that
    // is the sample it reports.
    SignalValue *v = intf.GetValue(4);
    QVERIFY(v != nullptr);
    QCOMPARE(v->GetSample(), qint64(3));
    QCOMPARE(intf.GetNextValue()->GetSample(), qint64(9));
    // Past the last change the walk returns null. GetValue then sets the position anew, and before
    // sample 0 there is nothing either.
    QVERIFY(intf.GetNextValue() == nullptr);
    QCOMPARE(intf.GetValue(0)->GetSample(), qint64(0));
    QVERIFY(intf.GetPreviousValue() == nullptr);
    // Another signal in between, then back to where the bus was left.
    intf.SelectSignal(2);
    QVERIFY(intf.GetValue(0) != nullptr);
    // Each signal keeps its own position: the bus was left at sample 0, so reselecting it returns
    // that value and the next one is at 3.
    QCOMPARE(intf.ReselectSignal(1)->GetSample(), qint64(0));
    QCOMPARE(intf.GetNextValue()->GetSample(), qint64(3));
    intf.Unlock();
    QVERIFY(intf.AllSignalsExist({1, 2, 3, 4}));
    QVERIFY(!intf.AllSignalsExist({1, 7}));
    // An empty list asks for nothing and therefore holds.
    QVERIFY(intf.AllSignalsExist({}));
}

void TestSdfIntf::jobsRunOnlyWhenTheirResultIsMissing()
{
    const QString path = m_dir.filePath(QStringLiteral("jobs.sdf"));
    QVERIFY(WriteBusDatabase(path));
    SdfIntf intf;
    QCOMPARE(intf.Open(new SdfFileLocal(path)), 0);

    quint32 copy = 0;
    bool changed = false;
    // An id of 0 leaves the choice to the job. The database uses 1 to 4, so the copy becomes 5.
    QCOMPARE(intf.SwapBus(1, copy, nullptr, &changed), 0);
    QVERIFY(changed);
    QCOMPARE(copy, 5u);
    QCOMPARE(intf.Reopen(), 0);

    // The copy exists: nothing runs, its id comes back; swapping the copy names its source.
    const QByteArray before = TestFiles::Read(path);
    quint32 again = 0;
    QCOMPARE(intf.SwapBus(1, again, nullptr, &changed), 0);
    QVERIFY(!changed);
    QCOMPARE(again, 5u);
    quint32 back = 0;
    QCOMPARE(intf.SwapBus(5, back, nullptr, &changed), 0);
    QVERIFY(!changed);
    QCOMPARE(back, 1u);
    QCOMPARE(TestFiles::Read(path), before);

    // A bus of a and b, then the same members asked for under another id: the engine runs again.
    quint32 bus = 0;
    QCOMPARE(intf.CreateBus({3, 4}, bus, nullptr, &changed), 0);
    QVERIFY(changed);
    QCOMPARE(intf.Reopen(), 0);
    quint32 same = 0;
    QCOMPARE(intf.CreateBus({3, 4}, same, nullptr, nullptr), 0);
    QCOMPARE(same, bus);
    // An id other than 0 asks for exactly that id, so the bus already made does not satisfy the
    // request and a second one is created.
    quint32 other = 50;
    QCOMPARE(intf.CreateBus({3, 4}, other, nullptr, &changed), 0);
    QVERIFY(changed);
    QCOMPARE(intf.Reopen(), 0);
    QVERIFY(intf.GetSignalDefinition(50) != nullptr);

    // The bits of the created bus are its members: no job.
    QVector<quint32> bits;
    QCOMPARE(intf.SplitBus(bus, bits, nullptr, &changed), 0);
    QVERIFY(!changed);
    QCOMPARE(bits, (QVector<quint32>{3, 4}));
    quint32 found = 0;
    QVERIFY(intf.FindBusOfMembers({3, 4}, found));
    QCOMPARE(found, bus);
    // An empty member list matches no bus, not even as a trivial case.
    QVERIFY(!intf.FindBusOfMembers({}, found));
}

QTEST_GUILESS_MAIN(TestSdfIntf)
#include "tst_SdfIntf.moc"
