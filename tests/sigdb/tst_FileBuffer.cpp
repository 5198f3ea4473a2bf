// The read window over a file and its chunk cache.

#include "foundation/files/VelFileLocal.h"
#include "sigdb/read/ChunkCache.h"
#include "sigdb/read/FileBuffer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_FileBuffer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A file of n bytes whose byte i is i % 251.
    std::unique_ptr<VelFileLocal> MakeFile(const QString &name, qint64 n)
    {
        QByteArray bytes(int(n), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != n)
            return nullptr;
        f.close();
        std::unique_ptr<VelFileLocal> file(new VelFileLocal);
        file->setFileName(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        return file;
    }

private slots:
    void seekAndAdvanceAtTheEnd()
    {
        auto file = MakeFile("100.bin", 100);
        QVERIFY(file);
        FileBuffer buffer(file.get());
        buffer.SetWindowSize(0x4000);
        QCOMPARE(buffer.FileSize(), qint64(100));
        QCOMPARE(buffer.Seek(40), 0);
        QCOMPARE(buffer.Available(), qint64(60));
        QVERIFY(buffer.AtEnd());
        QCOMPARE(int(buffer.Data()[0]), 40);
        QCOMPARE(buffer.Advance(60), 0);
        QCOMPARE(buffer.Position(), qint64(100));
        QCOMPARE(buffer.Advance(1), -1);
        QCOMPARE(buffer.Position(), qint64(100));
        QCOMPARE(buffer.Seek(101), -1);
        QCOMPARE(buffer.Position(), qint64(100));
        // The lowered window stays until it is set again.
        QCOMPARE(buffer.WindowSize(), qint64(60));
    }

    void refillsBelowTheThreshold()
    {
        auto file = MakeFile("big.bin", 0x3000);
        QVERIFY(file);
        FileBuffer buffer(file.get());
        buffer.SetWindowSize(0x100);
        buffer.SetRefillThreshold(20);
        QCOMPARE(buffer.Seek(0), 0);
        QVERIFY(!buffer.AtEnd());
        // 21 bytes left: no refill yet.
        QCOMPARE(buffer.Advance(0x100 - 21), 0);
        QCOMPARE(buffer.Available(), qint64(21));
        // 19 left: the window is refilled from the new position.
        QCOMPARE(buffer.Advance(2), 0);
        QCOMPARE(buffer.Position(), qint64(0x100 - 19));
        QCOMPARE(buffer.Available(), qint64(0x100));
        QCOMPARE(int(buffer.Data()[0]), (0x100 - 19) % 251);
    }

    void chunksAreReusedAndOverlapsLoadAgain()
    {
        // A local file is served in aligned 1 MiB chunks: windows near each other share one.
        const qint64 mib = ChunkCache::kLocalChunkAlignment;
        auto file = MakeFile("chunks.bin", 3 * mib);
        QVERIFY(file);
        ChunkCache cache(file.get());
        const uchar *a = cache.Get(0x100, 0x200);
        QVERIFY(a);
        QCOMPARE(int(a[0]), 0x100 % 251);
        QCOMPARE(cache.ChunkCount(), 1);
        QCOMPARE(cache.Get(0x100, 0x200), a);
        QCOMPARE(cache.Get(0x180, 0x10), a + 0x80);
        QCOMPARE(cache.Get(mib - 0x10, 0x10), a + (mib - 0x10 - 0x100));
        QCOMPARE(cache.ChunkCount(), 1);
        QCOMPARE(cache.TotalBytes(), mib);
        // Over the end of a chunk: a second one, covering the whole range.
        const uchar *c = cache.Get(mib - 0x10, 0x20);
        QVERIFY(c);
        QCOMPARE(cache.ChunkCount(), 2);
        QCOMPARE(int(c[0x1F]), int((mib + 0x0F) % 251));
        QCOMPARE(cache.TotalBytes(), 3 * mib);
        // The last chunk ends with the file.
        const uchar *last = cache.Get(3 * mib - 1, 1);
        QVERIFY(last);
        QCOMPARE(int(*last), int((3 * mib - 1) % 251));
        // Beyond the file: nothing.
        QVERIFY(!cache.Get(3 * mib - 0x10, 0x20));
        QVERIFY(!cache.Get(3 * mib + 1, 0));
    }

    void holdsAtMost64MiBLeastRecentlyUsedFirst()
    {
        // A sparse file: three 30 MiB ranges fill the cache past its bound.
        const QString path = m_dir.filePath("sparse.bin");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(100) << 20));
        }
        VelFileLocal file;
        file.setFileName(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ChunkCache cache(&file);
        const qint64 mib30 = qint64(30) << 20;
        QVERIFY(cache.Get(0, mib30));
        QVERIFY(cache.Get(mib30, mib30));
        QVERIFY(cache.Get(0, 16)); // the first range is used again
        QVERIFY(cache.Get(2 * mib30, mib30));
        QCOMPARE(cache.TotalBytes(), 3 * mib30);
        // Above the bound: the least recently used (the second range) goes before the next look-up.
        QVERIFY(cache.Get(0, 16));
        QCOMPARE(cache.ChunkCount(), 2);
        QCOMPARE(cache.TotalBytes(), 2 * mib30);
        QVERIFY(cache.Get(2 * mib30, 16));
        QCOMPARE(cache.ChunkCount(), 2);
    }

    void requireMakesLongFieldsAvailable()
    {
        auto file = MakeFile("long.bin", 0x3000);
        QVERIFY(file);
        FileBuffer buffer(file.get());
        buffer.SetWindowSize(0x100);
        buffer.SetRefillThreshold(16);
        QCOMPARE(buffer.Seek(0x10), 0);
        QCOMPARE(buffer.Require(0x1000), 0);
        QVERIFY(buffer.Available() >= 0x1000);
        QCOMPARE(int(buffer.Data()[0x0FFF]), (0x10 + 0x0FFF) % 251);
        QCOMPARE(buffer.WindowSize(), qint64(0x100));
        QCOMPARE(buffer.Require(0x3000), -1);
        QCOMPARE(buffer.Position(), qint64(0x10));
    }

    // An exact window holds just the bytes asked for, leaves the chunk cache alone and is not
    // refilled; a field past its end still comes from the file. Ranges outside the file fail.
    void exactWindows()
    {
        auto file = MakeFile("exact.bin", 0x3000);
        QVERIFY(file);
        FileBuffer buffer(file.get());
        buffer.SetWindowSize(0x100);
        buffer.SetRefillThreshold(16);
        QCOMPARE(buffer.LoadExact(0x1234, 40), 0);
        QCOMPARE(buffer.Position(), qint64(0x1234));
        QCOMPARE(buffer.Available(), qint64(40));
        QCOMPARE(int(buffer.Data()[39]), (0x1234 + 39) % 251);
        QCOMPARE(buffer.Cache().ChunkCount(), 0);
        QCOMPARE(buffer.Advance(35), 0);
        QCOMPARE(buffer.Available(), qint64(5)); // below the threshold, yet not refilled
        quint8 field[8];
        QCOMPARE(buffer.ReadRaw(field, 8), 0);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(field[i]), (0x1234 + 35 + i) % 251);
        QCOMPARE(buffer.Position(), qint64(0x1234 + 43));

        // A larger block after a smaller one, and the file's last bytes.
        QCOMPARE(buffer.LoadExact(0x100, 0x2000), 0);
        QCOMPARE(int(buffer.Data()[0x1FFF]), (0x100 + 0x1FFF) % 251);
        QCOMPARE(buffer.LoadExact(0x2FF0, 0x10), 0);
        QVERIFY(buffer.AtEnd());
        QCOMPARE(int(buffer.Data()[15]), 0x2FFF % 251);

        struct Case
        {
            qint64 pos;
            qint64 size;
        };
        const Case outside[] = {{-1, 4}, {0x2FF0, 0x11}, {0x3001, 1}, {0, 0}, {0x10, -5}};
        for (const Case &c : outside) {
            QCOMPARE(buffer.LoadExact(c.pos, c.size), -1);
            QCOMPARE(buffer.Position(), qint64(0x2FF0));
            QCOMPARE(buffer.Available(), qint64(0x10));
        }
    }

    void compactFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fieldSize");
        QTest::addColumn<int>("result");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<qint64>("consumed");

        QTest::newRow("5 in 4") << QByteArray("\x15", 1) << 4 << 0 << quint64(5) << qint64(1);
        QTest::newRow("0x1234 in 4") << QByteArray("\x40\x12\x34", 3) << 4 << 0 << quint64(0x1234) << qint64(3);
        QTest::newRow("100000 in 8") << QByteArray("\x51\x86\xA0", 3) << 8 << 0 << quint64(100000) << qint64(3);
        QTest::newRow("16 in 1") << QByteArray("\x20\x10", 2) << 1 << 0 << quint64(16) << qint64(2);
        QTest::newRow("2^60-1 in 8") << QByteArray(8, '\xFF') << 8 << 0 << quint64((Q_UINT64_C(1) << 60) - 1)
                                     << qint64(8);
        // Value bytes wider than the field.
        QTest::newRow("two bytes into 1") << QByteArray("\x31\x00", 2) << 1 << -1 << quint64(0) << qint64(0);
        QTest::newRow("five bytes into 4") << QByteArray("\xA0\x01\x02\x03\x04\x05", 6) << 4 << -1 << quint64(0) << qint64(0);
        QTest::newRow("four bytes and a nibble into 4")
            << QByteArray("\x91\x01\x02\x03\x04", 5) << 4 << -1 << quint64(0) << qint64(0);
        // Cut off by the end of the file.
        QTest::newRow("cut short") << QByteArray("\x40\x12", 2) << 4 << -1 << quint64(0) << qint64(0);
        QTest::newRow("count of seven, nothing follows") << QByteArray("\xE0", 1) << 8 << -1 << quint64(0) << qint64(0);
    }

    void compactFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fieldSize);
        QFETCH(int, result);
        QFETCH(quint64, value);
        QFETCH(qint64, consumed);
        const QString path = m_dir.filePath(QStringLiteral("compact-%1.bin").arg(QTest::currentDataTag()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        VelFileLocal file;
        file.setFileName(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        FileBuffer buffer(&file);
        buffer.SetWindowSize(0x4000);
        buffer.SetRefillThreshold(16);
        QCOMPARE(buffer.Seek(0), 0);
        quint64 read = 0;
        int r = 0;
        if (fieldSize == 1) {
            quint8 v = 0;
            r = buffer.ReadCompact(&v);
            read = v;
        } else if (fieldSize == 4) {
            quint32 v = 0;
            r = buffer.ReadCompact(&v);
            read = v;
        } else {
            r = buffer.ReadCompact(&read);
        }
        QCOMPARE(r, result);
        QCOMPARE(buffer.Position(), consumed);
        if (result == 0)
            QCOMPARE(read, value);
    }
};

QTEST_GUILESS_MAIN(tst_FileBuffer)
#include "tst_FileBuffer.moc"
