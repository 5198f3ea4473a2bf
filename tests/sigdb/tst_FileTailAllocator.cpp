#include "sigdb/write/FileTailAllocator.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_FileTailAllocator : public QObject
{
    Q_OBJECT

private slots:
    void tailAheadOfTheWrites_data();
    void tailAheadOfTheWrites();
};

namespace {

// Byte i of the data written.
char Pattern(qint64 i)
{
    return char('a' + (i * 7 + i / 4096) % 26);
}

qint64 DiskBytes(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

qint64 FileSize(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

} // namespace

void tst_FileTailAllocator::tailAheadOfTheWrites_data()
{
    // Calls to the allocation that succeed before it is refused (-1: never refused).
    QTest::addColumn<int>("allowed");
    QTest::newRow("tail allocated") << -1;
    QTest::newRow("allocation refused (file system without it)") << 0;
    QTest::newRow("allocation refused later (disk full)") << 2;
}

// A file written front to back in 1 MiB pieces: the allocator keeps the file extended ahead of the
// writes, allocated on the disk while allocation is allowed and sparse once it is refused (never
// asked again then), never cut below what was written, and Finish leaves exactly the bytes
// written.
void tst_FileTailAllocator::tailAheadOfTheWrites()
{
    QFETCH(int, allowed);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("tail.bin")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);

    const qint64 piece = qint64(1) << 20;
    const qint64 total = FileTailAllocator::kAhead / 2 + piece / 3;  // ends within a piece
    QByteArray bytes(int(piece), '\0');
    int calls = 0;
    qint64 end = 0;
    bool allocatedSeen = false;
    bool sparseSeen = false;
    {
        FileTailAllocator tail(fd);
        tail.SetAllocate([&](int file, qint64 offset, qint64 length) {
            ++calls;
            if (allowed >= 0 && calls > allowed)
                return -1;
            return fallocate(file, 0, off_t(offset), off_t(length)) == 0 ? 0 : -1;
        });
        while (end < total) {
            const qint64 n = qMin(piece, total - end);
            for (qint64 i = 0; i < n; ++i)
                bytes[int(i)] = Pattern(end + i);
            QCOMPARE(::pwrite(fd, bytes.constData(), size_t(n), off_t(end)), ssize_t(n));
            end += n;
            tail.Advance(end);
            if (end >= FileTailAllocator::kStart && tail.ExtendedTo() == 0)
                QSKIP("the file system here keeps no tails ahead of the writes");
            const qint64 size = FileSize(fd);
            QVERIFY2(size >= end, qPrintable(QStringLiteral("%1 < %2").arg(size).arg(end)));
            if (size > end + piece) {
                // The tail is on the disk while allocated; otherwise (part of) it is a hole.
                const qint64 disk = DiskBytes(fd);
                if (disk >= size)
                    allocatedSeen = true;
                else
                    sparseSeen = true;
                if (allowed == 0)
                    QVERIFY2(disk <= end + piece, qPrintable(QString::number(disk)));
            }
        }
        QCOMPARE(tail.AllocatedTo() > 0, allowed != 0 ? true : false);
        QVERIFY(tail.Finish(end));
    }
    if (allowed < 0) {
        QVERIFY(allocatedSeen);
        QVERIFY(!sparseSeen);
    } else {
        // Refused once, asked no more.
        QCOMPARE(calls, allowed + 1);
        QVERIFY(sparseSeen);
        QCOMPARE(allocatedSeen, allowed > 0);
    }
    QCOMPARE(FileSize(fd), end);
    ::close(fd);

    QFile file(QString::fromLocal8Bit(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(qint64(written.size()), total);
    for (qint64 i = 0; i < total; i += 4093) {
        if (written.at(int(i)) != Pattern(i))
            QFAIL(qPrintable(QStringLiteral("byte %1 differs").arg(i)));
    }
}

QTEST_GUILESS_MAIN(tst_FileTailAllocator)
#include "tst_FileTailAllocator.moc"
