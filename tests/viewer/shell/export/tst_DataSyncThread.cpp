#include "viewer/shell/export/formats/DataSyncThread.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

class TestDataSyncThread : public QObject
{
    Q_OBJECT

private slots:
    void syncFailuresAreAnsweredOnce_data();
    void syncFailuresAreAnsweredOnce();
};

// A sync beside the writing runs once a step of bytes was written; what it failed with comes
// back from Stop, once: the kernel tells a failed write-back to the first sync only, so the
// commit's own sync would never see it. A file that cannot be synced at all is no failure.
void TestDataSyncThread::syncFailuresAreAnsweredOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<int>("error");
    QTest::newRow("regular file") << "file" << DataSyncThread::Step << 0;
    QTest::newRow("regular file, several steps") << "file" << 5 * DataSyncThread::Step << 0;
    QTest::newRow("closed descriptor") << "closed" << DataSyncThread::Step << EBADF;
    QTest::newRow("closed descriptor, less than a step") << "closed" << DataSyncThread::Step - 1 << 0;
    QTest::newRow("pipe") << "pipe" << DataSyncThread::Step << 0;
}

void TestDataSyncThread::syncFailuresAreAnsweredOnce()
{
    QFETCH(QString, file);
    QFETCH(qint64, written);
    QFETCH(int, error);
    QTemporaryDir dir;
    int fd = -1;
    int other = -1;
    if (file == QLatin1String("file")) {
        fd = ::open(qPrintable(dir.filePath(QStringLiteral("data"))), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "data", 4), ssize_t(4));
    } else if (file == QLatin1String("closed")) {
        fd = ::open("/dev/null", O_WRONLY);
        QVERIFY(fd >= 0);
        ::close(fd);
    } else {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        fd = ends[1];
        other = ends[0];
    }
    {
        DataSyncThread syncs;
        // Steps of bytes written one after the other; a sync under way takes the next one over.
        for (qint64 at = qMin(written, DataSyncThread::Step); at <= written; at += DataSyncThread::Step)
            syncs.Written(fd, at);
        QCOMPARE(syncs.Stop(), error);
        QCOMPARE(syncs.Stop(), 0);
        // After a Stop it counts from the start again.
        syncs.Written(fd, DataSyncThread::Step);
        QCOMPARE(syncs.Stop(), file == QLatin1String("closed") ? EBADF : 0);
    }
    if (file != QLatin1String("closed"))
        ::close(fd);
    if (other >= 0)
        ::close(other);
}

QTEST_APPLESS_MAIN(TestDataSyncThread)
#include "tst_DataSyncThread.moc"
