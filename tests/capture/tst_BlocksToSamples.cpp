// Block streams of the probe turned into unit databases: blocks cut into packets at every place
// (headers too), block checks, surplus and missing data, abort, output file choice and derived
// signals from the viewer configuration. Databases are read back through the reader.

#include "BlockStream.h"
#include "FileSizeLimit.h"
#include "capture/download/BlocksToSamples.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include <QRandomGenerator>
#include <cerrno>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace BlockStream;

// Fills rows from the caller's generator, so a fixed seed gives the same data on each run and
// successive calls give different rows. bounded excludes its limit, so words take values from 0 to
// 0xFFFF.
QVector<Row> RandomRows(QRandomGenerator &rng, int count, int words)
{
    QVector<Row> rows(count, Row(words));
    for (Row &r : rows)
        for (quint16 &w : r)
            w = quint16(rng.bounded(0x10000));
    return rows;
}

// A unit whose data group is 2 W eight-bit buses "b0", "b1", ... (all Data), plus options.
struct Unit
{
    // The converter gets pointers to the group, the viewer and the settings, so they are declared
    // before it and live longer. The viewer also carries a result: after Open its SdfFile is the
    // path of the database.
    CfgDBDataGroup group;
    CfgDBWaveViewer viewer;
    CfgDBCaptureSettings settings;
    BlocksToSamples conv;
    QStringList logs;

    Unit(const QString &name, const QList<int> &widths)
    {
        group.SetNumber(0);
        group.SetName(name);
        for (int i = 0; i < widths.size(); ++i) {
            // Ids count from 1 while names count from 0: bus b2 is signal 3, which CheckDatabase
            // and the derived-signal test rely on.
            CfgDBProbe probe(QStringLiteral("b%1").arg(i), i + 1, widths[i]);
            auto *s = new CfgDBCaptureUnitSignal;
            s->SetProbe(&probe);
            s->SetData(true);
            group.AppendSignal(s);
        }
        conv.SetCaptureUnit(0);
        conv.SetCaptureSettings(&settings);
        conv.SetDataGroup(&group);
        conv.SetWaveViewer(&viewer);
        // Log is an overloaded signal, so each form is picked by its argument list; both end in
        // one list, which tests can check as a whole.
        QObject::connect(&conv, qOverload<QString, uint, bool>(&BlocksToSamples::Log),
                         [this](const QString &t, uint, bool) { logs << t; });
        QObject::connect(&conv, qOverload<QString, uint>(&BlocksToSamples::Log),
                         [this](const QString &t, uint) { logs << t; });
    }

    void Open(int words, quint64 expected, qint64 trigger = 0)
    {
        // The shape of the stream and the trigger are set before conv.Open and the expected count
        // after it. The 32 rows stay the same although the streams use blocks of 1 to 8192 rows,
        // as the row count of a block comes from its header. A failed QCOMPARE leaves this helper,
        // not the calling test.
        conv.SetSampleWords(words);
        conv.SetBlockRows(32);
        conv.SetNrOfCaptures(1);
        conv.SetTriggerPosition(trigger);
        QCOMPARE(conv.Open(), 0u);
        conv.SetExpectedSamples(expected);
    }

    QList<quint32> Feed(const QVector<PacketType> &packets)
    {
        // One status for each packet, in order; feeding goes on after a fault so that a test can
        // see how the converter recovers.
        QList<quint32> statuses;
        for (const PacketType &p : packets)
            statuses << conv.Packet_DDR3(&p);
        return statuses;
    }
};

QList<int> Bytes(int words)
{
    return QList<int>() << QVector<int>(2 * words, 8).toList();
}

// Every byte-wide signal at every sample against the rows.
void CheckDatabase(const QString &file, const QVector<Row> &rows, int words, qint64 trigger)
{
    // Opens the finished file anew through the reader, so the check covers what was written and
    // not the converter's own state. It suits groups made by Bytes, with two signals a word. A
    // failed check leaves this function and the caller goes on, though the test counts as failed.
    SdfFileLocal sdf(file);
    SignalDataBaseDecoder decoder;
    QCOMPARE(decoder.Open(&sdf), 0);
    QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(rows.size()));
    // A negative trigger means the capture has none, which the file stores as a marker value
    // instead of a position.
    QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(),
             trigger < 0 ? SdfFormat::kNoTrigger : quint64(trigger));
    QCOMPARE(decoder.GetSignalIds().size(), 2 * words);
    for (int k = 0; k < 2 * words; ++k) {
        const quint32 id = quint32(k + 1);
        QCOMPARE(decoder.GetSignalDefinition(id)->GetName(), QStringLiteral("b%1").arg(k));
        const int step = rows.size() > 2000 ? 7 : 1;
        for (int s = 0; s < rows.size(); s += step) {
            SignalValueRequest r;
            r.signalId = id;
            r.sample = quint64(s);
            SignalValue *v = decoder.GetValue(&r);
            QVERIFY(v);
            // Signal k is one byte of word k / 2, the low byte for even k and the high byte for
            // odd k: signal 5 is the high byte of word 2.
            const quint8 want = quint8(rows[s][k / 2] >> (8 * (k % 2)));
            if (v->GetData(0)[0] != want)
                QFAIL(qPrintable(QStringLiteral("signal %1 sample %2: %3, want %4").arg(k).arg(s).arg(v->GetData(0)[0]).arg(want)));
        }
    }
}

} // namespace

class tst_BlocksToSamples : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_project;

private slots:
    void init()
    {
        // Qt Test calls this before each test and each data row. It matters because some tests
        // point the project path to a folder that cannot be made, and outputFileChoice deletes the
        // project folder at its end; both are put right here.
        m_project = m_dir.path() + QStringLiteral("/proj");
        QDir().mkpath(m_project);
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), m_dir.path());
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
    }

    void streamToDatabase_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QVector<int>>("blockRows");
        QTest::addColumn<QVector<int>>("payloads");
        QTest::addColumn<qint64>("trigger");
        // A block of one row and one word is 3 stream words, so with one word a packet the two
        // halves of each header arrive in different packets.
        QTest::newRow("W1 R1, a word a packet") << 1 << QVector<int>{1, 1, 1} << QVector<int>{1} << qint64(0);
        QTest::newRow("W3 R1, five words a block") << 3 << QVector<int>{1, 1} << QVector<int>{5} << qint64(1);
        // A block takes 2 + 2 x 17 = 36 words, and packets end after 3, 10, 13, 20 words and so
        // on. The third block starts at word 72 and a packet ends right after that word, which
        // splits the header.
        QTest::newRow("W2 R17, headers split") << 2 << QVector<int>{17, 17, 17} << QVector<int>{3, 7} << qint64(20);
        QTest::newRow("W5 mixed rows") << 5 << QVector<int>{17, 1, 1024} << QVector<int>{2, 509, 11} << qint64(-1);
        QTest::newRow("W8 R1024 full packets") << 8 << QVector<int>{1024, 1024} << QVector<int>{509} << qint64(1000);
        // 8192 rows is the most a header can announce, since its 13-bit field holds the count less
        // one. The trigger is on the last row of the first block.
        QTest::newRow("W4 R8192") << 4 << QVector<int>{8192, 8192} << QVector<int>{300, 509} << qint64(8191);
        QTest::newRow("W6 R8192 one block") << 6 << QVector<int>{8192} << QVector<int>{1, 509} << qint64(4096);
    }

    void streamToDatabase()
    {
        QFETCH(int, words);
        QFETCH(QVector<int>, blockRows);
        QFETCH(QVector<int>, payloads);
        QFETCH(qint64, trigger);
        QRandomGenerator rng(quint32(words * 131 + blockRows.size()));
        QVector<Row> all;
        QVector<quint16> stream;
        for (int b = 0; b < blockRows.size(); ++b) {
            const QVector<Row> rows = RandomRows(rng, blockRows[b], words);
            AppendBlock(stream, Header(quint32(b), quint32(rows.size())), rows, words);
            all += rows;
        }
        Unit unit(QStringLiteral("grp"), Bytes(words));
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        unit.Open(words, quint64(all.size()), trigger);
        for (quint32 s : unit.Feed(Packets(stream, payloads)))
            QCOMPARE(s, 0u);
        QVERIFY(unit.conv.AllSamplesReceived());
        QCOMPARE(unit.conv.Finish(false), 0u);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), true);
        QCOMPARE(unit.viewer.SdfFile(), m_project + QStringLiteral("/CU0.grp.sdf"));
        CheckDatabase(unit.viewer.SdfFile(), all, words, trigger);
        QVERIFY2(unit.logs.isEmpty(), qPrintable(unit.logs.join('\n')));
    }

    // Index and checksum faults are reported and conversion goes on with the expected numbering.
    void blockHeaderChecks()
    {
        QRandomGenerator rng(7);
        const int words = 2;
        QVector<quint16> stream;
        QVector<Row> all;
        // The expected index counts blocks and is not taken from the header received. The fifth
        // block says 5 where 4 is due and fails; the sixth says 5 as due, but its checksum is 8
        // where the nibbles give 5 + 2 = 7; the seventh fits again. Had the count jumped to the
        // received index, the sixth would have failed on its index too.
        const QVector<quint32> headers{Header(0, 3), Header(1, 3), Header(2, 3), Header(3, 3), Header(5, 3),
                                       Header(5, 3, true), Header(6, 3)};
        for (quint32 h : headers) {
            const QVector<Row> rows = RandomRows(rng, 3, words);
            AppendBlock(stream, h, rows, words);
            all += rows;
        }
        Unit unit(QStringLiteral("g"), Bytes(words));
        unit.Open(words, quint64(all.size()));
        // One block a packet, so each status belongs to one header.
        const QList<quint32> statuses = unit.Feed(Packets(stream, {2 + 3 * words}));
        QVERIFY2(statuses == (QList<quint32>{0, 0, 0, 0, 0x80020C02, 0x80020C03, 0}), qPrintable(unit.logs.join("\n---\n")));
        QVERIFY(unit.logs.at(0).endsWith(QStringLiteral("\nReceived index is 5, expectedchecksum is 4.")));
        QVERIFY(unit.logs.at(0).startsWith(QStringLiteral("Data stream error. Slice header has an invalid index.")));
        QVERIFY(unit.logs.at(1).contains(QStringLiteral("\nReceived checksum is")));
        QCOMPARE(unit.logs.size(), 2);
        QCOMPARE(unit.conv.Finish(false), 0u);
        // The rows of both faulty blocks are in the database as well: 7 blocks of 3 rows give 21
        // samples.
        CheckDatabase(unit.viewer.SdfFile(), all, words, 0);
    }

    void blockIndexWrapsAfter4095()
    {
        QVector<quint16> stream;
        // Header keeps 12 bits of the index, so block 4096 says 0 and block 4097 says 1. The two
        // blocks past the wrap show that the converter's own count wraps at the same place.
        for (quint32 b = 0; b < 4098; ++b)
            AppendBlock(stream, Header(b, 1), {Row{quint16(b)}}, 1);
        Unit unit(QStringLiteral("g"), {16});
        unit.Open(1, 4098);
        for (quint32 s : unit.Feed(Packets(stream, {509})))
            QCOMPARE(s, 0u);
        QCOMPARE(unit.conv.Finish(false), 0u);
        QVERIFY(unit.logs.isEmpty());
    }

    // More rows than expected: the surplus is dropped with a stream error, the file still closes
    // with exactly the expected rows.
    void surplusRowsDropped()
    {
        QRandomGenerator rng(3);
        QVector<quint16> stream;
        const QVector<Row> a = RandomRows(rng, 10, 1);
        const QVector<Row> b = RandomRows(rng, 10, 1);
        AppendBlock(stream, Header(0, 10), a, 1);
        AppendBlock(stream, Header(1, 10), b, 1);
        AppendBlock(stream, Header(2, 10), b, 1);
        Unit unit(QStringLiteral("g"), Bytes(1));
        unit.Open(1, 15);
        const QList<quint32> statuses = unit.Feed(Packets(stream, {12}));
        // With one 12-word block a packet, the first gives 10 rows, the second 5 of its 10 and the
        // third none. Both that lose rows return the stream error, yet Finish succeeds because the
        // 15 expected rows are there.
        QCOMPARE(statuses, (QList<quint32>{0, 0x80020C01, 0x80020C01}));
        QCOMPARE(unit.conv.SamplesProduced(), quint64(15));
        QCOMPARE(unit.conv.Finish(false), 0u);
        CheckDatabase(unit.viewer.SdfFile(), a + b.mid(0, 5), 1, 0);
    }

    // A payload length past the packet's end is refused before any word is read.
    void oversizedPayloadIsStreamError()
    {
        Unit unit(QStringLiteral("g"), Bytes(1));
        unit.Open(1, 1);
        PacketType p(PacketWords, 0xFFFF);
        // The length field holds the payload less one, so 511 claims 512 words, while the full
        // packets in these tests carry 509.
        p[0] = quint16((7u << 13) | (511u << 4));
        QCOMPARE(unit.conv.Packet_DDR3(&p), 0x80020C01u);
        PacketType shortPacket(10, 0);
        // This packet claims 101 words but is 10 words long in all, so the length must be checked
        // against the packet given and not just against the largest payload.
        shortPacket[0] = quint16(100u << 4);
        QCOMPARE(unit.conv.Packet_DDR3(&shortPacket), 0x80020C01u);
        QCOMPARE(unit.conv.SamplesProduced(), quint64(0));
    }

    // Random words as block stream: whatever the headers announce, nothing is read or written out
    // of bounds and no more rows than expected are produced.
    void garbageStream()
    {
        QRandomGenerator rng(11);
        for (int words : {1, 3, 8}) {
            Unit unit(QStringLiteral("g"), Bytes(words));
            unit.Open(words, 5000);
            for (int i = 0; i < 200; ++i) {
                PacketType p(PacketWords, 0);
                // The packet's own header words are random too, so the length field also takes
                // values that do not fit the packet.
                for (quint16 &w : p)
                    w = quint16(rng.bounded(0x10000));
                unit.conv.Packet_DDR3(&p);
            }
            QVERIFY(unit.conv.SamplesProduced() <= 5000);
            // Even after such a stream the file must open in the reader and hold just as many
            // samples as the converter says it produced.
            unit.conv.Finish(false);
            SdfFileLocal sdf(unit.viewer.SdfFile());
            SignalDataBaseDecoder decoder;
            QCOMPARE(decoder.Open(&sdf), 0);
            QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), unit.conv.SamplesProduced());
        }
    }

    // A lost packet leaves a block unfinished: the rows before it are kept, the end reports failure.
    void missingDataEndsNotOk()
    {
        QRandomGenerator rng(5);
        QVector<quint16> stream;
        const QVector<Row> a = RandomRows(rng, 4, 2);
        AppendBlock(stream, Header(0, 4), a, 2);
        AppendBlock(stream, Header(1, 4), RandomRows(rng, 4, 2), 2);
        Unit unit(QStringLiteral("g"), Bytes(2));
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        unit.Open(2, 8);
        // Two blocks of 10 words are cut into packets of 10, 5 and 5. Without the last one the
        // second block has its header and 3 of 8 words, and as words come column by column not
        // even its first row is complete: 4 of 8 rows remain.
        QVector<PacketType> packets = Packets(stream, {10, 5});
        packets.removeLast();
        unit.Feed(packets);
        QCOMPARE(unit.conv.Finish(false), 0x80010304u);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), false);
        CheckDatabase(unit.viewer.SdfFile(), a, 2, 0);
    }

    void abortRemovesFileAndIgnoresLatePackets()
    {
        QRandomGenerator rng(9);
        QVector<quint16> stream;
        AppendBlock(stream, Header(0, 100), RandomRows(rng, 100, 1), 1);
        Unit unit(QStringLiteral("g"), Bytes(1));
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        unit.Open(1, 100);
        // The block's 102 words make packets of 50, 50 and 2, so the abort comes in the middle of
        // the block.
        const QVector<PacketType> packets = Packets(stream, {50});
        unit.conv.Packet_DDR3(&packets[0]);
        const QString file = unit.viewer.SdfFile();
        QVERIFY(QFileInfo::exists(file));
        // An abort is no error for Finish, but the signal says not ok. Afterwards the converter is
        // closed: a late packet returns 0 and adds no samples, and a second Finish returns an
        // error.
        QCOMPARE(unit.conv.Finish(true), 0u);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), false);
        QCOMPARE(unit.conv.Packet_DDR3(&packets[1]), 0u);
        QCOMPARE(unit.conv.SamplesProduced(), quint64(0));
        QCOMPARE(unit.conv.Finish(false), 0x80010302u);
    }

    // Automatic export gets every row the database gets, also with the viewer switched off (then
    // the database stands in for the export until the export is written whole, and is removed
    // then). Switching the viewer off belongs to the export: without it the database is written
    // as always. An export that was not written is told, with its reason and the database that
    // keeps the capture, before the end of the download; only when the database cannot be written
    // either is the capture lost. An aborted download drops its export. A download cut short (it
    // ends before its last sample) is not the capture: its export is kept as a partial one, and
    // what each file keeps of it is said exactly.
    void automaticExportGetsEveryRow_data()
    {
        QTest::addColumn<bool>("exportOn");
        QTest::addColumn<bool>("viewerDisabled");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("databaseFails"); // the project folder cannot be made
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QString>("cut"); // the download ends after 20 of its 40 rows, why ("-": none given)
        QTest::addColumn<bool>("ok");
        // The messages are listed in the order they must come. The database path stays open as %1
        // because Qt Test builds the rows before init chooses the project folder.
        QTest::addColumn<QStringList>("ends"); // %1: the database
        const QStringList done{"done"};
        const QStringList keptThenDone{"export failed: disk full\nThe capture is kept in %1, from where the wave viewer "
                                       "exports it again.",
                                       "done"};
        const QString notWritten = "store failed: The database %1 could not be written: " + qt_error_string(ENOENT);
        const QStringList failedThenDone{"export failed: disk full",
                                         notWritten + ". Nothing of the capture could be kept.", "done"};
        const QStringList exportOnly{notWritten + ". Only the automatic export keeps the capture.", "done"};
        const QString whole;
        QTest::newRow("with the database") << true << false << true << false << false << whole << true << done;
        QTest::newRow("viewer disabled") << true << true << true << false << false << whole << true << done;
        QTest::newRow("viewer disabled, export not written")
            << true << true << false << false << false << whole << true << keptThenDone;
        QTest::newRow("export not written, database kept")
            << true << false << false << false << false << whole << true << keptThenDone;
        // The result is ok although no database exists, because with the viewer disabled the
        // written export is enough. With the viewer on, as in the row "database not written,
        // export written", the same loss is not ok.
        QTest::newRow("viewer disabled, database not written")
            << true << true << true << true << false << whole << true << done;
        QTest::newRow("viewer disabled, neither written")
            << true << true << false << true << false << whole << false << failedThenDone;
        QTest::newRow("database not written, export written")
            << true << false << true << true << false << whole << false << exportOnly;
        QTest::newRow("viewer off without the export") << false << true << true << false << false << whole << true << done;
        QTest::newRow("aborted download") << true << false << true << false << true << whole << false << done;

        const QString stalled = QStringLiteral("The download stalled.");
        const QString partly = "export failed: The download was cut short: /exports/part.csv keeps the first 20 of 40 "
                               "samples.";
        const QString inPart = "The automatic export /exports/part.csv keeps the first 20 of 40 samples.";
        const QString databasePart = "The database %1 keeps the first 20 of 40 samples.";
        QTest::newRow("cut short") << true << false << true << false << false << stalled << false
                                   << QStringList{partly, "store failed: " + stalled + " " + databasePart + " " + inPart,
                                                  "done"};
        QTest::newRow("cut short, viewer disabled")
            << true << true << true << false << false << stalled << false
            << QStringList{partly, "store failed: " + stalled + " " + databasePart + " " + inPart, "done"};
        QTest::newRow("cut short, without a reason") << true << false << true << false << false << "-" << false
                                                     << QStringList{partly,
                                                                    "store failed: The download ended after 20 of 40 "
                                                                    "samples. " + databasePart + " " + inPart,
                                                                    "done"};
        // mid(14) takes off "store failed: ", which is 14 characters long, so that the sentence
        // can follow the reason.
        QTest::newRow("cut short, database not written")
            << true << false << true << true << false << stalled << false
            << QStringList{partly, "store failed: " + stalled + " " + notWritten.mid(14) + ". " + inPart, "done"};
        QTest::newRow("cut short, the partial export not written")
            << true << false << false << false << false << stalled << false
            << QStringList{"export failed: disk full\n" + databasePart,
                           "store failed: " + stalled + " " + databasePart, "done"};
        QTest::newRow("cut short, nothing written")
            << true << false << false << true << false << stalled << false
            << QStringList{"export failed: disk full",
                           "store failed: " + stalled + " " + notWritten.mid(14) + ". Nothing of the capture could be kept.",
                           "done"};
        QTest::newRow("cut short, without the export")
            << false << false << true << false << false << stalled << false
            << QStringList{"store failed: " + stalled + " " + databasePart, "done"};
        QTest::newRow("cut short, aborted") << true << false << true << false << true << stalled << false << done;
    }
    void automaticExportGetsEveryRow()
    {
        QFETCH(bool, exportOn);
        QFETCH(bool, viewerDisabled);
        QFETCH(bool, written);
        QFETCH(bool, databaseFails);
        QFETCH(bool, abort);
        QFETCH(QString, cut);
        QFETCH(bool, ok);
        QFETCH(QStringList, ends);
        if (databaseFails)
            AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), QStringLiteral("/proc/veldrix-none"));
        struct Export : CaptureExport
        {
            // The export object is made when the converter calls the maker, so it records through
            // pointers into buffers of the test; these can be read after the download whatever has
            // become of the object.
            QByteArray *rows;
            QStringList *calls;
            bool written;
            quint32 Open(quint32 unit, const CfgDBCaptureSettings *, const CfgDBDataGroup *group,
                         int rowBytes) override
            {
                *calls << QStringLiteral("open %1 %2 %3").arg(unit).arg(group->Name()).arg(rowBytes);
                return 0;
            }
            void WriteSamples(const quint8 *data, int count) override
            {
                // A row is two 16-bit words, so 4 bytes; the test checks the same number in the
                // open call.
                rows->append(reinterpret_cast<const char *>(data), count * 4);
            }
            bool Close() override
            {
                *calls << QStringLiteral("close");
                return written;
            }
            // An empty path tells the converter that the partial export could not be kept;
            // ErrorText then gives the reason.
            QString KeepPartial() override
            {
                *calls << QStringLiteral("keep part");
                return written ? QStringLiteral("/exports/part.csv") : QString();
            }
            void Cancel() override { *calls << QStringLiteral("cancel"); }
            QString ErrorText() const override { return written ? QString() : QStringLiteral("disk full"); }
        };
        QByteArray exported;
        QStringList calls;
        Unit unit(QStringLiteral("g"), Bytes(2));
        unit.settings.SetAutoExportEnable(exportOn);
        unit.settings.SetDisableWaveViewer(viewerDisabled);
        unit.conv.SetExportMaker([&] {
            auto *e = new Export;
            e->rows = &exported;
            e->calls = &calls;
            e->written = written;
            return e;
        });
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        // All three signals write into one list, so the comparison below checks their order too:
        // the failures must come before the end of the download.
        QStringList told;
        connect(&unit.conv, &BlocksToSamples::AutoExportFailed, this, [&told](uint unit, const QString &reason) {
            QCOMPARE(unit, 0u);
            told << "export failed: " + reason;
        });
        connect(&unit.conv, &BlocksToSamples::StoreFailed, this, [&told](uint unit, const QString &reason) {
            QCOMPARE(unit, 0u);
            told << "store failed: " + reason;
        });
        connect(&unit.conv, &BlocksToSamples::SdfEncodingDone, this, [&told] { told << "done"; });
        unit.Open(2, 40);
        QRandomGenerator rng(5);
        const QVector<Row> rows = RandomRows(rng, 40, 2);
        const QVector<Row> sent = cut.isEmpty() ? rows : rows.mid(0, 20);
        QVector<quint16> stream;
        AppendBlock(stream, Header(0, 20), rows.mid(0, 20), 2);
        if (cut.isEmpty())
            AppendBlock(stream, Header(1, 20), rows.mid(20), 2);
        unit.Feed(Packets(stream, {13}));
        // Finish returns 0 even when rows are missing, since the cut falls between two blocks; the
        // loss shows in the signal's flag and in the messages. In missingDataEndsNotOk, where a
        // block is left half received, Finish returns an error. The "-" becomes an empty reason,
        // for which the converter supplies its own text.
        QCOMPARE(unit.conv.Finish(abort, cut == "-" ? QString() : cut), 0u);
        // The export gets plain rows, word by word with the low byte first, and not the column
        // order of the stream.
        QByteArray want;
        for (const Row &r : sent)
            for (quint16 w : r)
                want.append(char(w & 0xFF)).append(char(w >> 8));
        if (exportOn) {
            // One open and one ending, with no other call recorded: whole data is closed, a cut
            // keeps the part, and an abort cancels even if the download was cut as well.
            QCOMPARE(calls, (QStringList{"open 0 g 4", abort ? "cancel" : cut.isEmpty() ? "close" : "keep part"}));
            QCOMPARE(exported, want);
        } else {
            QVERIFY(calls.isEmpty());
        }
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), ok);
        QCOMPARE(told, ends.replaceInStrings("%1", unit.viewer.SdfFile()));
        // The database is missing in three cases: the download was aborted, the folder could not
        // be made, or a whole export with the viewer off made it unneeded. Otherwise it holds just
        // the rows sent.
        if (abort || databaseFails || (exportOn && viewerDisabled && written && cut.isEmpty()))
            QVERIFY(!QFileInfo::exists(unit.viewer.SdfFile()));
        else
            CheckDatabase(unit.viewer.SdfFile(), sent, 2, 0);
        QCOMPARE(unit.logs.join('\n').contains(QStringLiteral("no file holds this capture")), databaseFails && !written);
    }

    // Signals that do not fit the unit's sample words, or a file that cannot be created: the
    // download ends not ok.
    void encoderFailureEndsNotOk()
    {
        // Signals of 16 and 8 bits need 24 bits, while one sample word gives 16.
        Unit unit(QStringLiteral("g"), {16, 8});
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        unit.Open(1, 1);
        QVector<quint16> stream;
        AppendBlock(stream, Header(0, 1), {Row{1}}, 1);
        unit.Feed(Packets(stream, {509}));
        unit.conv.Finish(false);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), false);
        QVERIFY(unit.logs.join('\n').contains(QStringLiteral("Sdf encoder failed to create output file.")));

        // A project folder nobody can create (not even root, under /proc): the encoder cannot
        // open its file, the rows are taken and dropped, and the end still comes, not ok.
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), QStringLiteral("/proc/veldrix-none"));
        Unit nowhere(QStringLiteral("g"), Bytes(1));
        QSignalSpy nowhereDone(&nowhere.conv, &BlocksToSamples::SdfEncodingDone);
        // Open returns 0 here as well, which the helper checks: the missing file shows in the flag
        // of the end signal and in the log, not in a status of Open, the packets or Finish.
        nowhere.Open(1, 1);
        for (quint32 s : nowhere.Feed(Packets(stream, {509})))
            QCOMPARE(s, 0u);
        QCOMPARE(nowhere.conv.Finish(false), 0u);
        QCOMPARE(nowhereDone.size(), 1);
        QCOMPARE(nowhereDone[0][1].toBool(), false);
        const QString logs = nowhere.logs.join('\n');
        QVERIFY2(logs.contains(QStringLiteral("could not be created")) &&
                     logs.contains(QStringLiteral("Sdf encoder failed to create output file.")),
                 qPrintable(logs));
    }

    // The disk fills up while the database is written: its blocks no longer fit (the encoder's
    // Flush fails), or only its closing sections do not (Close fails). The download ends not ok
    // and leaves no file that would never open.
    void fullDiskLeavesNoFile_data()
    {
        QTest::addColumn<bool>("blocksFit");
        QTest::newRow("blocks do not fit") << false;
        QTest::newRow("closing sections do not fit") << true;
    }

    void fullDiskLeavesNoFile()
    {
        QFETCH(bool, blocksFit);
        QRandomGenerator rng(23);
        const int words = 2;
        const QVector<Row> rows = RandomRows(rng, 2000, words);
        QVector<quint16> stream;
        AppendBlock(stream, Header(0, quint32(rows.size())), rows, words);
        const QVector<PacketType> packets = Packets(stream, {509});

        // The whole file, written once without a limit.
        qint64 whole = 0;
        {
            Unit unit(QStringLiteral("g"), Bytes(words));
            unit.Open(words, quint64(rows.size()));
            unit.Feed(packets);
            QCOMPARE(unit.conv.Finish(false), 0u);
            whole = QFileInfo(unit.viewer.SdfFile()).size();
        }
        Unit unit(QStringLiteral("g"), Bytes(words));
        QSignalSpy done(&unit.conv, &BlocksToSamples::SdfEncodingDone);
        QSignalSpy failed(&unit.conv, &BlocksToSamples::StoreFailed);
        unit.Open(words, quint64(rows.size()));
        const QString file = unit.viewer.SdfFile();
        {
            // With whole - 1 everything fits but the last byte, so the failure is put off until
            // the file is closed. Otherwise the limit is the size the file has right after Open,
            // and the first write that makes it longer fails. The limit covers the whole process,
            // so the inner scope ends it before the checks.
            FileSizeLimit limit(blocksFit ? whole - 1 : QFileInfo(file).size());
            QVERIFY(limit.IsSet());
            for (quint32 s : unit.Feed(packets))
                QCOMPARE(s, 0u);
            unit.conv.Finish(false);
        }
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][1].toBool(), false);
        // The file was made: what failed is its writing.
        QVERIFY2(unit.logs.contains(QStringLiteral("Sdf encoder failed to write output file.\n%1\n%2")
                                        .arg(file, qt_error_string(EFBIG))),
                 qPrintable(unit.logs.join('\n')));
        QVERIFY(!QFileInfo::exists(file));
        // Said plainly, in the system's words (a file size limit here, where a full disk says "No
        // space left on device").
        QVERIFY2(unit.logs.join('\n').contains(qt_error_string(EFBIG)), qPrintable(unit.logs.join('\n')));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][1].toString(), QStringLiteral("The database %1 could not be written: %2. Nothing of the "
                                                         "capture could be kept.")
                                              .arg(file, qt_error_string(EFBIG)));
    }

    void outputFileChoice_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<QString>("expected");
        // Slashes and backslashes in the group name become underscores while dots stay, so "../x"
        // gives "CU0." + ".._x" and cannot lead out of the project folder.
        QTest::newRow("group with ..") << "../x" << "" << "CU0..._x.sdf";
        QTest::newRow("group with separators") << "a/b\\c" << "" << "CU0.a_b_c.sdf";
        QTest::newRow("file in folder reused") << "g" << "@/mine.sdf" << "mine.sdf";
        // An old file outside the project folder is not written to: the standard name inside the
        // folder is used instead.
        QTest::newRow("file outside replaced") << "g" << "@/../other/CU0.g.sdf" << "CU0.g.sdf";
    }

    void outputFileChoice()
    {
        QFETCH(QString, group);
        QFETCH(QString, oldFile);
        QFETCH(QString, expected);
        // Rows are built before init sets m_project, so they use @ in its place.
        oldFile.replace(QLatin1Char('@'), m_project);
        if (!oldFile.isEmpty()) {
            QDir().mkpath(QFileInfo(oldFile).absolutePath());
            QFile f(oldFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            QFile c(oldFile.left(oldFile.size() - 3) + QStringLiteral("cfg"));
            QVERIFY(c.open(QIODevice::WriteOnly));
            c.write("<SdbCfg/>");
        }
        Unit unit(group, Bytes(1));
        unit.viewer.SetSdfFile(oldFile);
        // No samples are expected, so Finish can succeed at once and leave a database without
        // samples.
        unit.Open(1, 0);
        QCOMPARE(unit.viewer.SdfFile(), m_project + QLatin1Char('/') + expected);
        QCOMPARE(unit.conv.Finish(false), 0u);
        QVERIFY(QFileInfo::exists(unit.viewer.SdfFile()));
        // A name with ".." must not have put a file one level above the project folder.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("CU*")}), QStringList());
        if (oldFile.contains(QStringLiteral("other"))) {
            // The test wrote the configuration beside the old database alone, so finding one under
            // the new name shows that it was carried over. The old database stays where it was.
            QVERIFY(QFileInfo::exists(m_project + QStringLiteral("/CU0.g.cfg")));
            QVERIFY(QFileInfo::exists(oldFile));
        }
        // The temporary folder is shared by all rows, so the files of this row must go before the
        // next one looks for its own.
        QDir(m_project).removeRecursively();
        QDir(m_dir.path() + QStringLiteral("/other")).removeRecursively();
    }

    // Derived signals from the configuration beside the database; broken actions are skipped.
    void derivedSignals()
    {
        // The configuration lies beside the coming database under the same base name and is
        // written before the converter opens. Its source ids count from 1, so 3, 4 and 5 are b2,
        // b3 and b4.
        QFile cfg(m_project + QStringLiteral("/CU0.g.cfg"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("<?xml version=\"1.0\"?>\n<SdbCfg>\n<SdfActionList>\n"
                  "<SdfAction Type=\"CreateBus\" SrcIds=\"3,4,5\" DstId=\"9\"/>\n"
                  "<SdfAction Type=\"CreateBus\" SrcIds=\"1,2\" DstId=\"11\"/>\n"
                  "<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"20,21\"/>\n"
                  "<SdfAction Type=\"SplitBus\" SrcId=\"1\" DstIds=\"30,31,32,33\"/>\n"
                  "</SdfActionList>\n</SdbCfg>\n");
        cfg.close();
        // b0: 4 bits, b1: 3 bits, b2..b4: single bits.
        Unit unit(QStringLiteral("g"), {4, 3, 1, 1, 1});
        unit.Open(1, 2);
        QVector<quint16> stream;
        // The signals are packed from bit 0 up: b0 in bits 0 to 3, b1 in 4 to 6, b2 to b4 in 7, 8
        // and 9. So 0x0380 sets the three single bits, whose bus reads 7, while 0x5 gives b0 the
        // bits 1, 0, 1, 0 from bit 0 up.
        AppendBlock(stream, Header(0, 2), {Row{0x0000}, Row{0x0380 | 0x5}}, 1);
        for (quint32 s : unit.Feed(Packets(stream, {509})))
            QCOMPARE(s, 0u);
        QCOMPARE(unit.conv.Finish(false), 0u);

        SdfFileLocal sdf(unit.viewer.SdfFile());
        SignalDataBaseDecoder decoder;
        QCOMPARE(decoder.Open(&sdf), 0);
        const SignalDefinition *bus = decoder.GetSignalDefinition(9);
        QVERIFY(bus);
        QCOMPARE(bus->GetName(), QStringLiteral("b2[2..0]"));
        QCOMPARE(bus->GetWidthInBits(), 3u);
        QVERIFY(!decoder.GetSignalDefinition(11));  // sources wider than a bit
        QVERIFY(!decoder.GetSignalDefinition(20));  // two destinations for three bits
        for (quint32 i = 0; i < 4; ++i)
            QCOMPARE(decoder.GetSignalDefinition(30 + i)->GetName(), QStringLiteral("b0[%1]").arg(i));
        SignalValueRequest r;
        r.signalId = 9;
        r.sample = 1;
        QCOMPARE(decoder.GetValue(&r)->GetData(0)[0], quint8(0x7));
        // Destination ids follow the bits upwards: 30 is bit 0, so 32 is bit 2 of 0101 and reads
        // 1, and 31 is bit 1 and reads 0.
        r.signalId = 32;
        QCOMPARE(decoder.GetValue(&r)->GetData(0)[0], quint8(1));
        r.signalId = 31;
        QCOMPARE(decoder.GetValue(&r)->GetData(0)[0], quint8(0));
        // One log for each of the two broken actions; the two good ones beside them still took
        // effect.
        QCOMPARE(unit.logs.size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_BlocksToSamples)
#include "tst_BlocksToSamples.moc"
