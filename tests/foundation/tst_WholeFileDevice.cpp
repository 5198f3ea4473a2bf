// A whole file written as a device through a text stream: the target takes the new text only at
// the commit, once all of it is written and synced; a full disk or a failed sync at any point
// leaves the earlier file byte for byte and no other file, and says the system's reason.

#include "foundation/files/WholeFileDevice.h"

#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cerrno>

class TestWholeFileDevice : public QObject
{
    Q_OBJECT

private slots:
    void aStreamIsWrittenWholeOrNotAtAll_data();
    void aStreamIsWrittenWholeOrNotAtAll();
    void aDeviceDroppedUncommittedLeavesTheEarlierFile();
};

namespace {

const QByteArray kOld("the earlier script\n");

} // namespace

void TestWholeFileDevice::aStreamIsWrittenWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("lines"); // a few lines stay in the stream's buffer up to the commit
    QTest::addColumn<QString>("reason");

    QTest::newRow("written") << "" << 3 << "";
    QTest::newRow("full disk at the last flush") << "write" << 3 << "No space left on device";
    QTest::newRow("full disk part way") << "write" << 20000 << "No space left on device";
    QTest::newRow("the sync fails") << "fsync" << 3 << "Input/output error";
}

void TestWholeFileDevice::aStreamIsWrittenWholeOrNotAtAll()
{
    QFETCH(QString, fault);
    QFETCH(int, lines);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("run.tcl");
    QVERIFY(TestFiles::Write(path, kOld));

    SystemCallFaults::Scope faults;
    if (fault == "write")
        SystemCallFaults::LimitWrites(dir.path(), 10, ENOSPC);
    else if (fault == "fsync")
        SystemCallFaults::FailSync(dir.path(), EIO);

    QByteArray expected;
    WholeFileDevice device(path);
    QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        QTextStream out(&device);
        out.setCodec("UTF-8");
        for (int i = 0; i < lines; ++i) {
            out << "puts " << i << '\n';
            expected += "puts " + QByteArray::number(i) + '\n';
        }
    }
    const bool committed = device.Commit();
    SystemCallFaults::Clear();
    QCOMPARE(committed, reason.isEmpty());
    QCOMPARE(TestFiles::Read(path), reason.isEmpty() ? expected : kOld);
    if (!reason.isEmpty())
        QCOMPARE(device.errorString(), reason);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"run.tcl"});
    QVERIFY(!device.isOpen());
}

void TestWholeFileDevice::aDeviceDroppedUncommittedLeavesTheEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.tcl");
    QVERIFY(TestFiles::Write(path, kOld));
    {
        WholeFileDevice device(path);
        QVERIFY(device.open(QIODevice::WriteOnly));
        QCOMPARE(device.write("half of a script"), qint64(16));
    }
    WholeFileDevice closed(path);
    QVERIFY(closed.open(QIODevice::WriteOnly));
    closed.write("another half");
    closed.close();
    QVERIFY(!closed.Commit());
    QCOMPARE(TestFiles::Read(path), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"run.tcl"});

    // Reading is not what it is for.
    WholeFileDevice reader(path);
    QVERIFY(!reader.open(QIODevice::ReadWrite));
    QVERIFY(!reader.open(QIODevice::ReadOnly));
}

QTEST_MAIN(TestWholeFileDevice)
#include "tst_WholeFileDevice.moc"
