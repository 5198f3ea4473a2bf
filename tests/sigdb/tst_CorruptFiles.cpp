// A corpus of damaged database files: every truncation of a small file, random byte changes, huge
// counts and malformed compact integers. Each must give an error result or a database whose every
// query answers without reading past a buffer (run under the address and undefined-behaviour
// sanitizers too), and whose streams end.

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include "MemoryFileService.h"
#include "SdfQueryAll.h"
#include "SdfStreamCheck.h"
#include "SdfTestFile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SdfTest::Entry Raw(quint64 sample, int value, int bytes)
{
    SdfTest::Entry e;
    e.sample = sample;
    e.first = QByteArray(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        e.first[i] = char(value >> (8 * i));
    e.last = e.minimum = e.maximum = e.first;
    return e;
}

// A small database with every kind of definition, blocks at two levels and two sections.
QByteArray BaseFile()
{
    SdfTest::Database db;
    db.headerReserve = 40;
    db.samples = 300;
    db.captures = 2;
    db.trigger = 17;
    db.sectionCount = 2;
    db.AddSignal({1, 0x1, 1, "a", 0, 0, {}, 0});
    db.AddSignal({2, 0x2, 12, "bus", 0, 0, {}, 0});
    db.AddSignal({3, 0x5, 1, "bus[3]", 2, 0, {}, 0});
    db.AddSignal({4, 0x8, 2, "pair", 0, 0, {1, 3}, 1});
    db.AddSignal({5, 0x2010, 12, "swapped", 0, 2, {}, 1});
    auto three = []() { return 3; };
    QVector<SdfTest::Entry> bits, bus, pair;
    for (int i = 0; i < 7; ++i) {
        bits.append(Raw(quint64(i * 40), i & 1, 1));
        bus.append(Raw(quint64(i * 33 + 1) - 1, 0x100 * i + 5, 2));
        pair.append(Raw(quint64(i * 20), i & 3, 1));
    }
    db.AddEntries(1, 0, bits, three);
    db.AddEntries(2, 0, bus, three);
    db.AddEntries(2, 1, SdfTest::Fold(bus, 1, 12), three);
    db.AddEntries(1, 1, SdfTest::Fold(bits, 1, 1), three);
    db.AddEntries(3, 0, bits, three);
    db.AddEntries(4, 0, pair, three, 1);
    db.AddEntries(5, 0, bus, three, 1);
    return db.Build();
}

const QSet<int> kResults{0, -1, -2, -3, -4, -5, -6, -10, -20};

} // namespace

class tst_CorruptFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_opened = 0;

    // Opens the bytes as a database, as a local file and through a remote service (whose windows
    // are exact copies), and when it opens asks every query of every signal.
    void Exercise(const QByteArray &bytes, const QByteArray &what)
    {
        const QString path = m_dir.filePath("corpus.sdf");
        QVERIFY(SdfTest::WriteFile(path, bytes));
        SdfFileLocal local(path);
        int localResult = 0;
        Query(&local, what, &localResult);
        MemoryFileService service;
        service.files["corpus.sdf"] = bytes;
        SdfFileRemote remote;
        remote.SetRemoteService(&service);
        remote.setFileName("corpus.sdf");
        int remoteResult = 0;
        Query(&remote, what, &remoteResult);
        QCOMPARE(remoteResult, localResult);
    }

    void Query(SdfFile *file, const QByteArray &what, int *result)
    {
        SignalDataBaseDecoder decoder;
        *result = decoder.Open(file);
        QVERIFY2(kResults.contains(*result), what.constData());
        if (*result != 0)
            return;
        ++m_opened;
        const QString problem = SdfQuery::AskEverything(decoder);
        QVERIFY2(problem.isEmpty(), (what + ": " + problem.toUtf8()).constData());
        const QString streamed = SdfStreamCheck::StreamsMatchTheDecoder(decoder, false);
        QVERIFY2(streamed.isEmpty(), (what + ": " + streamed.toUtf8()).constData());
    }

private slots:
    void theBaseFileIsGood()
    {
        const QByteArray base = BaseFile();
        SignalDataBaseDecoder decoder;
        const QString path = m_dir.filePath("base.sdf");
        QVERIFY(SdfTest::WriteFile(path, base));
        SdfFileLocal file(path);
        QCOMPARE(decoder.Open(&file), 0);
        QCOMPARE(decoder.GetSignalIds(), (QVector<quint32>{1, 2, 3, 4, 5}));
        QCOMPARE(int(decoder.GetMaxFoldingLevel(2)), 1);
    }

    void everyTruncation()
    {
        const QByteArray base = BaseFile();
        for (int size = 0; size < base.size(); ++size) {
            Exercise(base.left(size), "truncated to " + QByteArray::number(size));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void randomByteChanges()
    {
        const QByteArray base = BaseFile();
        QRandomGenerator rng(20261214);
        m_opened = 0;
        for (int variant = 0; variant < 2000; ++variant) {
            QByteArray bytes = base;
            const int changes = 1 + int(rng.bounded(3));
            QByteArray what = "changed";
            for (int c = 0; c < changes; ++c) {
                const int at = int(rng.bounded(bytes.size()));
                bytes[at] = char(rng.bounded(256));
                what += " " + QByteArray::number(at) + "=" + QByteArray::number(quint8(bytes[at]));
            }
            Exercise(bytes, what);
            if (QTest::currentTestFailed())
                return;
        }
        // Many damaged files still open (changed names, values, samples): their queries ran too.
        QVERIFY(m_opened > 100);
    }

    void malformedCompactIntegersAndHugeCounts()
    {
        const QByteArray base = BaseFile();
        // First bytes whose count or nibble overflow a 1- or 4-byte field, or run past the data.
        const QVector<quint8> badFirstBytes{0xFF, 0xF0, 0xE0, 0xB1, 0x91, 0x31, 0xA0};
        for (int at = 0; at < base.size(); ++at) {
            for (quint8 bad : badFirstBytes) {
                QByteArray bytes = base;
                bytes[at] = char(bad);
                Exercise(bytes, "byte " + QByteArray::number(at) + "=" + QByteArray::number(bad));
                if (QTest::currentTestFailed())
                    return;
            }
            // The largest 8-byte compact value (2^60 - 1) over whatever stood there.
            QByteArray huge = base;
            huge.replace(at, 8, QByteArray(8, '\xFF'));
            huge.truncate(qMax(base.size(), at + 8));
            Exercise(huge, "huge at " + QByteArray::number(at));
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(tst_CorruptFiles)
#include "tst_CorruptFiles.moc"
