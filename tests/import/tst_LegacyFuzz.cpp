// The legacy reader's fuzz harness under a seeded mutator, a bounded number of rounds: headers,
// single blocks and whole conversions grown from valid seeds by byte flips, long codes, cuts and
// splices. Under the sanitizers this is the corrupt-input run of every normal build.

#include "../fuzz/LegacyFuzzHarness.h"
#include "tools/LegacyDatabaseWriter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace W = LegacyDatabaseWriter;

class TestLegacyFuzz : public QObject
{
    Q_OBJECT

private slots:
    void seededMutations();
};

void TestLegacyFuzz::seededMutations()
{
    QTemporaryDir scratch;
    QList<QByteArray> seeds;
    // Headers.
    seeds << QByteArray(1, 0) + LegacyFuzz::Header("<FileFormat BlockSize=\"1\"/><Samples Nr=\"900\" Captures=\"1\"/>"
                                                   "<Signals Folding=\"2\"><Signal Marker=\"64\" Name=\"a\" Width=\"9\" "
                                                   "Files=\"{a-0.wdf,a-1.wdf}\"/><Signal Marker=\"65\" Width=\"1\" "
                                                   "Parent=\"64\" Files=\"{a-1.wdf}\"/></Signals>").toUtf8();
    // Blocks: width, encoding, id, then the stream.
    seeds << QByteArray::fromHex("0107000002e80300000000000005ff0103040304405a8001") +
                 QByteArray::fromHex("0305404180810305");
    seeds << QByteArray::fromHex("01400101") + QByteArray::fromHex("020100000000000000") + QByteArray(9, '\x5a') +
                 QByteArray::fromHex("030441") + QByteArray(9, '\x11');
    // Conversions: writer-made data files of the harness's two signals.
    W::Options o;
    o.samples = 5000;
    const W::Signal a{"a", 64, 5, -1, 1, W::RandomChanges(5, 5000, 0.2, 1)};
    const W::Signal b{"b", 200, 70, -1, 1, W::RandomChanges(70, 5000, 0.05, 2)};
    QByteArray fa = W::RawFile(a, o), fb = W::RawFile(b, o);
    const int size = qMax(fa.size(), fb.size());
    fa.append(QByteArray(size - fa.size(), 0));
    fb.append(QByteArray(size - fb.size(), 0));
    seeds << QByteArray(1, 2) + fa + fb;
    for (const QByteArray& seed : seeds)
        QCOMPARE(LegacyFuzz::Run(seed, scratch.path()), QString());

    std::mt19937 rng(2024);
    const int rounds = 240;
    for (int round = 0; round < rounds; ++round) {
        QByteArray bytes = seeds.at(round % seeds.size());
        const int edits = 1 + int(rng() % 8);
        for (int k = 0; k < edits && bytes.size() > 1; ++k) {
            const int at = 1 + int(rng() % quint32(bytes.size() - 1));
            switch (rng() % 5) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes[at] = char(quint8(bytes.at(at)) ^ (1u << (rng() % 8))); break;
            case 2: bytes.replace(at, 4, QByteArray::fromHex("ffffff7f")); break;
            case 3: bytes.truncate(at); break;
            default: bytes.insert(at, bytes.mid(int(rng() % quint32(bytes.size())), 1 + int(rng() % 16))); break;
            }
        }
        const QString problem = LegacyFuzz::Run(bytes, scratch.path());
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problem)));
    }
}

QTEST_MAIN(TestLegacyFuzz)
#include "tst_LegacyFuzz.moc"
