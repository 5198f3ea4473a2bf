// Derived signals appended to a database file, read back through the decoder and checked by
// sdfdump.

#include "sigdb/actions/SdfActionsEngine.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include "SdfRowsFixture.h"
#include "support/SmallSdf.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using Entries = QVector<QPair<quint64, quint64>>;

// One stored row of the small table. In the written database its columns become signals 1 (bus, 8
// bits), 2 (data, 4 bits), 3 (a) and 4 (b), so the first id free for a derived signal is 5.
struct Row
{
    quint64 sample;
    quint8 bus;
    quint8 data;
    quint8 a;
    quint8 b;
};

// a and b both change at sample 12.
const Row Small[] = {
    {0, 0x01, 0x5, 0, 0}, {3, 0x02, 0x5, 1, 0}, {5, 0x02, 0xA, 1, 1},
    {9, 0x80, 0xA, 0, 1}, {12, 0x80, 0x3, 1, 0},
};

bool WriteDatabase(const QString &path, const QVector<quint16> &rows, const QVector<quint64> &samples,
                   quint64 nrOfSamples)
{
    return SmallSdf::Write(path, rows, samples, nrOfSamples);
}

// Packs the table into one 16-bit word per row, with the sample numbers in a parallel vector. The
// total of 20 samples lies beyond the last row at 12, so the last values hold for a while after
// their change.
bool WriteSmallDatabase(const QString &path)
{
    QVector<quint16> rows;
    QVector<quint64> samples;
    for (const Row &r : Small) {
        rows << SmallSdf::Row(r.bus, r.data, r.a, r.b);
        samples << r.sample;
    }
    return WriteDatabase(path, rows, samples, 20);
}

// An open database for one action (each action needs a decoder opened after the one before).
struct Opened
{
    // A failed open does not stop construction. The code stays in result, so a test should compare
    // it with 0 before it relies on the decoder.
    explicit Opened(const QString &path) : file(path) { result = decoder.Open(&file); }
    // Declared before the decoder because the decoder is opened on a pointer to it. Members are
    // destroyed in reverse order, so the file outlives its user.
    SdfFileLocal file;
    SignalDataBaseDecoder decoder;
    int result = -1;

    // Every level-0 value of the signal, as (sample, value up to 64 bits).
    Entries Values(quint32 id)
    {
        // GetValue positions on the first value and GetNextValue walks on until it returns null.
        // An unknown id gives an empty list instead of a failure, so a comparison with expected
        // entries still catches it.
        Entries out;
        const SignalDefinition *d = decoder.GetSignalDefinition(id);
        if (d == nullptr)
            return out;
        SignalValueRequest request;
        request.signalId = id;
        const qint64 noLimit = -1;
        for (SignalValue *v = decoder.GetValue(&request); v; v = decoder.GetNextValue(&noLimit)) {
            quint64 value = 0;
            // Assembles the value with the lowest byte first: bytes 0x34 0x12 give 0x1234. The cap
            // of 8 bytes keeps the shift below 64 for wider signals.
            for (int i = 0; i < qMin(8, d->GetWidthInBytes()); ++i)
                value |= quint64(v->GetDataPointer()[i]) << (8 * i);
            out.append({quint64(v->GetSample()), value});
        }
        return out;
    }
};

// The changes of a column of the small table.
Entries Column(quint64 (*pick)(const Row &))
{
    // Keeps a row only when the picked value differs from the last one kept, which is how the
    // database is expected to store a signal. For bus this gives (0, 0x01), (3, 0x02), (9, 0x80);
    // rows 5 and 12 repeat the value and drop out.
    Entries out;
    for (const Row &r : Small) {
        if (out.isEmpty() || out.last().second != pick(r))
            out.append({r.sample, pick(r)});
    }
    return out;
}

// Independent model of the swap for 8-bit values: bit i moves to bit 7 - i, so 0x02 becomes 0x40
// and 0x80 becomes 0x01.
quint8 Reverse8(quint8 v)
{
    quint8 r = 0;
    for (int i = 0; i < 8; ++i)
        if (v & (1 << i))
            r |= quint8(1 << (7 - i));
    return r;
}

// Runs the dump over the file as a second opinion beside the decoder. The errors text is filled on
// success too, with at most 2000 characters of the summary, so that a failing check can print it.
bool DumpIsClean(const QString &path, QString *errors)
{
    const sdftest::Dump dump(path);
    *errors = dump.Errors() + dump.Summary().left(2000);
    return dump.ExitCode() == 0;
}

} // namespace

// The tests share one pattern: open the file, run an action in an inner scope, let the scope close
// everything, then open again and compare. The reopening matters, since it proves that the result
// is in the file and not just in the memory of the engine or decoder.
class TestSdfActionsEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void swapReversesTheBitsUnderANewId();
    void splitGivesOneBitSignalPerBit_data();
    void splitGivesOneBitSignalPerBit();
    void createMergesTheBitsChanges();
    void actionsWithAReopenBetweenAreAllListed();
    void refusedActionsLeaveTheFileUntouched_data();
    void refusedActionsLeaveTheFileUntouched();
    void aFailingWriteLeavesTheFileReadable();
    void seventyThousandChangesStayIntact();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSdfActionsEngine::init()
{
    // Qt Test runs init before each test function and again before each data row. Rows of one
    // function share this file name, so the removal and rewrite keep signals added by one row out
    // of the next.
    m_path = m_dir.filePath(QStringLiteral("%1.sdf").arg(QTest::currentTestFunction()));
    QFile::remove(m_path);
    QVERIFY(WriteSmallDatabase(m_path));
}

void TestSdfActionsEngine::swapReversesTheBitsUnderANewId()
{
    // Passing 0 as the destination asks the engine to choose an id, which it writes back here.
    // With 1 to 4 taken, it chooses 5.
    int copy = 0;
    {
        Opened db(m_path);
        QCOMPARE(db.result, 0);
        SdfActionsEngine engine(&db.decoder);
        const int source = 1;
        QCOMPARE(engine.SwapBus(&source, &copy, nullptr), 0);
        QCOMPARE(copy, 5);
    }
    int again = 0;
    {
        Opened db(m_path);
        QCOMPARE(db.result, 0);
        const SignalDefinition *d = db.decoder.GetSignalDefinition(5);
        QVERIFY(d != nullptr);
        QCOMPARE(d->GetName(), QStringLiteral("bus"));
        // Compare with the flags of signal 6 further down: swapping the swapped copy again gives
        // 0x0010, so the 0x2000 bit is set after one swap and gone after two.
        QCOMPARE(d->GetFlags(), 0x2010u);
        QCOMPARE(d->GetWidthInBits(), 8u);
        // The change samples are those of the source, and each byte is mirrored: 0x01 to 0x80,
        // 0x02 to 0x40, 0x80 to 0x01.
        QCOMPARE(db.Values(5), (Entries{{0, 0x80}, {3, 0x40}, {9, 0x01}}));
        QCOMPARE(db.Values(1), Column([](const Row &r) { return quint64(r.bus); }));
        SdfActionsEngine engine(&db.decoder);
        qint8 progress = -1;
        QCOMPARE(engine.SwapBus(&copy, &again, &progress), 0);
        // The exact progress value is left open; the check just holds it between the starting -1
        // and 100.
        QVERIFY(progress >= -1 && progress <= 100);
    }
    int nibble = 0;
    {
        Opened db(m_path);
        QCOMPARE(again, 6);
        QCOMPARE(db.decoder.GetSignalDefinition(6)->GetFlags(), 0x0010u);
        // Two reversals cancel out, so the copy of the copy must equal the captured bus.
        QCOMPARE(db.Values(6), db.Values(1));
        // A width that is no whole number of bytes: 0x5, 0xA, 0x3 become 0xA, 0x5, 0xC.
        SdfActionsEngine engine(&db.decoder);
        const int data = 2;
        QCOMPARE(engine.SwapBus(&data, &nibble, nullptr), 0);
    }
    Opened db(m_path);
    // The mirror runs over the 4 bits of the signal, not over its storage byte: 0x3 is 0011 and
    // becomes 1100, 0xC. Mirroring the whole byte would give 0xC0.
    QCOMPARE(db.Values(quint32(nibble)), (Entries{{0, 0xA}, {5, 0x5}, {12, 0xC}}));
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

void TestSdfActionsEngine::splitGivesOneBitSignalPerBit_data()
{
    QTest::addColumn<QVector<int>>("given");
    QTest::addColumn<QVector<int>>("ids");
    // The source is 4 bits wide. An empty list is filled with the next free ids, a list of four is
    // kept in the given order, and a list of the wrong length is replaced as a whole.
    QTest::newRow("none given") << QVector<int>{} << QVector<int>{5, 6, 7, 8};
    QTest::newRow("four given") << QVector<int>{40, 41, 30, 31} << QVector<int>{40, 41, 30, 31};
    QTest::newRow("three given: replaced") << QVector<int>{40, 41, 42} << QVector<int>{5, 6, 7, 8};
}

void TestSdfActionsEngine::splitGivesOneBitSignalPerBit()
{
    QFETCH(QVector<int>, given);
    QFETCH(QVector<int>, ids);
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        const int source = 2;
        QCOMPARE(engine.SplitBus(&source, &given, nullptr), 0);
        // The vector is both input and output: after the call it holds the ids really used, lowest
        // bit first.
        QCOMPARE(given, ids);
    }
    Opened db(m_path);
    QCOMPARE(db.result, 0);
    for (int i = 0; i < 4; ++i) {
        const SignalDefinition *d = db.decoder.GetSignalDefinition(quint32(ids[i]));
        QVERIFY(d != nullptr);
        QCOMPARE(d->GetName(), QStringLiteral("data[%1]").arg(i));
        QCOMPARE(d->GetFlags(), 0x04u);
        QCOMPARE(d->GetWidthInBits(), 1u);
        // Column takes a plain function pointer, so the lambda may not capture anything. A static
        // local can be used without a capture, and it is set anew in each pass.
        static int bit;
        bit = i;
        QCOMPARE(db.Values(quint32(ids[i])),
                 Column([](const Row &r) { return quint64((r.data >> bit) & 1); }));
    }
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

void TestSdfActionsEngine::createMergesTheBitsChanges()
{
    int bus = 0;
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        // The order of the sources fixes the bit positions: a (3) becomes bit 0 and b (4) bit 1.
        // At sample 5 both are 1, giving 3; at sample 9 a has dropped, leaving 2.
        const QVector<int> sources{3, 4};
        QCOMPARE(engine.CreateBus(&sources, &bus, nullptr), 0);
    }
    Opened db(m_path);
    QCOMPARE(bus, 5);
    const SignalDefinition *d = db.decoder.GetSignalDefinition(5);
    QCOMPARE(d->GetName(), QStringLiteral("a[1..0]"));
    QCOMPARE(d->GetFlags(), 0x08u);
    QCOMPARE(d->GetWidthInBits(), 2u);
    QCOMPARE(d->GetMemberList(), (QVector<quint32>{3, 4}));
    // One row where either bit changes; sample 12, where both change, only once.
    QCOMPARE(db.Values(5), (Entries{{0, 0}, {3, 1}, {5, 3}, {9, 2}, {12, 1}}));
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

// The second action takes the result of the first as its source, so it works only if the reopened
// file lists the appended signal. The 8-bit copy gets id 5 and its bits get 6 to 13.
void TestSdfActionsEngine::actionsWithAReopenBetweenAreAllListed()
{
    int swapped = 0;
    QVector<int> bits;
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        const int source = 1;
        QCOMPARE(engine.SwapBus(&source, &swapped, nullptr), 0);
    }
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        QCOMPARE(engine.SplitBus(&swapped, &bits, nullptr), 0);
    }
    Opened db(m_path);
    QCOMPARE(db.result, 0);
    // Four captured signals, one swapped bus and eight bits make 13.
    QCOMPARE(db.decoder.GetSignalIds().size(), 4 + 1 + 8);
    QCOMPARE(bits.first(), 6);
    QCOMPARE(db.Values(6), (Entries{{0, 0}, {9, 1}}));  // bit 0 of 0x80, 0x40, 0x01
    QCOMPARE(db.Values(13), (Entries{{0, 1}, {3, 0}}));  // bit 7
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

void TestSdfActionsEngine::refusedActionsLeaveTheFileUntouched_data()
{
    // The other columns depend on this one. For a swap, ids holds the source; for a split, the
    // source followed by the destination ids; for a create, the sources. The destination column is
    // not used by a split.
    QTest::addColumn<int>("action");  // 0 swap, 1 split, 2 create
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<int>("destination");
    QTest::addColumn<bool>("dataSplit"); // data (2) split into bits 5 to 8 before
    QTest::newRow("swap of a missing source") << 0 << QVector<int>{9} << 0 << false;
    QTest::newRow("swap onto an existing id") << 0 << QVector<int>{1} << 4 << false;
    QTest::newRow("swap onto a negative id") << 0 << QVector<int>{1} << -5 << false;
    // Four destinations are given on purpose. They match the width of data, so the list is really
    // used and the clash with signal 3 counts; a list of another length would be replaced by free
    // ids.
    QTest::newRow("split onto an existing id") << 1 << QVector<int>{2, 10, 11, 3, 12} << 0 << false;
    QTest::newRow("split onto a repeated id") << 1 << QVector<int>{2, 10, 11, 10, 12} << 0 << false;
    QTest::newRow("split onto id 0") << 1 << QVector<int>{2, 10, 0, 11, 12} << 0 << false;
    // Written, but the reader cannot hang a bit on a signal that is a bit itself: undone.
    QTest::newRow("split of a bit of a bus") << 1 << QVector<int>{5} << 0 << true;
    // The source is one bit wide, so the single destination 0 has the right count and is taken as
    // an id, not replaced.
    QTest::newRow("split of a bit of a bus onto id 0") << 1 << QVector<int>{5, 0} << 0 << true;
    QTest::newRow("create from nothing") << 2 << QVector<int>{} << 0 << false;
    QTest::newRow("create from a missing bit") << 2 << QVector<int>{3, 9} << 0 << false;
    QTest::newRow("create onto an existing id") << 2 << QVector<int>{3, 4} << 2 << false;
    // One source more than the limit. Signal 3 is repeated to reach that count, so each source
    // exists and the width is what remains to refuse.
    QTest::newRow("create wider than the widest bus")
        << 2 << QVector<int>(SdfActionsEngine::MaxCreatedBusWidth + 1, 3) << 0 << false;
}

void TestSdfActionsEngine::refusedActionsLeaveTheFileUntouched()
{
    QFETCH(int, action);
    QFETCH(QVector<int>, ids);
    QFETCH(int, destination);
    QFETCH(bool, dataSplit);
    if (dataSplit) {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        const int data = 2;
        QVector<int> bits;
        QCOMPARE(engine.SplitBus(&data, &bits, nullptr), 0);
        QCOMPARE(bits, (QVector<int>{5, 6, 7, 8}));
    }
    // Taken after the optional split, so the comparison covers just the refused action.
    const QByteArray before = TestFiles::Read(m_path);
    {
        Opened db(m_path);
        QCOMPARE(db.result, 0);
        SdfActionsEngine engine(&db.decoder);
        int result = 0;
        if (action == 0) {
            result = engine.SwapBus(&ids[0], &destination, nullptr);
        } else if (action == 1) {
            QVector<int> destinations = ids.mid(1);
            result = engine.SplitBus(&ids[0], &destinations, nullptr);
        } else {
            result = engine.CreateBus(&ids, &destination, nullptr);
        }
        QCOMPARE(result, -1);
    }
    // Compared byte for byte after the engine and decoder are gone, so anything written while they
    // are destroyed would show up as well.
    QCOMPARE(TestFiles::Read(m_path), before);
    QCOMPARE(Opened(m_path).result, 0);
}

void TestSdfActionsEngine::aFailingWriteLeavesTheFileReadable()
{
    // A bus with many changes, so that its swapped copy cannot fit under the size limit.
    QVector<quint16> rows;
    QVector<quint64> samples;
    for (int i = 0; i < 200000; ++i) {
        // The step 7919 leaves 239 modulo 256, so neighbouring rows always differ in the low byte
        // and each of the 200000 rows is a change of the bus.
        rows << quint16((i * 7919) & 0xFF);
        samples << quint64(i);
    }
    QVERIFY(WriteDatabase(m_path, rows, samples, 200000));
    const qint64 size = QFileInfo(m_path).size();
    const Entries original = Opened(m_path).Values(1);
    QCOMPARE(original.size(), 200000);

    int copy = 0;
    int result = 0;
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        // Leaves 4096 bytes of growth, enough for the append to begin but not for the copy.
        // Lowering just the soft limit lets the process raise it again afterwards.
        small.rlim_cur = rlim_t(size + 4096);
        // Crossing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write fails with an error that the engine can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int source = 1;
        result = engine.SwapBus(&source, &copy, nullptr);
        // Closed while the limit still holds, so the recovery has to work under the same shortage
        // of space as the failed write.
        engine.CloseEncoder();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    QCOMPARE(result, -1);
    // Finished again (byte 0), without the copy, the old signals intact.
    QCOMPARE(quint8(TestFiles::Read(m_path).at(0)), quint8(0x01));
    Opened db(m_path);
    QCOMPARE(db.result, 0);
    QVERIFY(db.decoder.GetSignalDefinition(quint32(copy)) == nullptr);
    QCOMPARE(db.Values(1), original);
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

void TestSdfActionsEngine::seventyThousandChangesStayIntact()
{
    QVector<quint16> rows;
    QVector<quint64> samples;
    for (int i = 0; i < 70000; ++i) {
        // The low byte runs from 1 to 255 and starts over, so it changes on every row and is never
        // 0. Bit 12 flips on each row and bit 13 on every third, which gives the other signals
        // changes too.
        rows << quint16(((i % 255) + 1) | ((i & 1) << 12) | (((i / 3) & 1) << 13));
        // Samples are two apart, so a sample number cannot be mistaken for a row index. The last
        // is 139998, inside the 140000 written.
        samples << quint64(i) * 2;
    }
    QVERIFY(WriteDatabase(m_path, rows, samples, 140000));
    int copy = 0;
    {
        Opened db(m_path);
        SdfActionsEngine engine(&db.decoder);
        const int source = 1;
        qint8 progress = -1;
        QCOMPARE(engine.SwapBus(&source, &copy, &progress), 0);
    }
    Opened db(m_path);
    const Entries swapped = db.Values(quint32(copy));
    QCOMPARE(swapped.size(), 70000);
    for (int i = 0; i < 70000; i += 997)
        QCOMPARE(swapped[i], qMakePair(quint64(i) * 2, quint64(Reverse8(quint8((i % 255) + 1)))));
    // The stride of 997 ends at index 69790, so the last entry needs its own check: 69999 % 255 +
    // 1 is 130, or 0x82, which mirrors to 0x41 at sample 139998.
    QCOMPARE(swapped.last(), qMakePair(quint64(69999) * 2, quint64(Reverse8(quint8((69999 % 255) + 1)))));
    QString errors;
    QVERIFY2(DumpIsClean(m_path, &errors), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestSdfActionsEngine)
#include "tst_SdfActionsEngine.moc"
