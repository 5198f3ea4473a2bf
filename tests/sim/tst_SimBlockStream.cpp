// The probe's block stream of a download, read back by a decoder of the test's own: headers
// (checksum, index), column segments regrouped into rows, payload cuts at every place, and the
// fault switches.

#include "sim/probe/SimBlockStream.h"
#include "sim/bus/SimPacket.h"

#include <QtTest>

namespace {

// Plays invented blocks through SimBlockStream and checks the words that come out against the rows
// that went in. A test builds a Source, hands its callback to Start together with an optional set
// of faults, and Drain pulls payloads until one comes back empty. Decode then rebuilds rows, row
// counts and indices from the joined words alone, so it shares no code with the encoder and an
// error there cannot cancel itself out. The Source has to outlive the stream, which reads through
// pointers into it.
struct Decoded
{
    QVector<QVector<quint16>> rows;
    QVector<int> blockRows;
    QVector<int> indices;
    QVector<int> badChecksums; // block numbers
    int leftoverWords = 0;
};

// Reads a word stream as blocks of W columns.
Decoded Decode(const QVector<quint16> &words, int w)
{
    Decoded d;
    int pos = 0;
    while (pos + 2 <= words.size()) {
        // The low word comes first. Bits 0-12 hold the row count less one, so 0x3FF means 1024
        // rows and a block of zero rows cannot be expressed.
        const quint32 h = words[pos] | (quint32(words[pos + 1]) << 16);
        const int r = int(h & 0x1FFF) + 1;
        // An incomplete block is not consumed: its header and data stay behind pos and show up in
        // leftoverWords.
        if (pos + 2 + r * w > words.size())
            break;
        quint32 sum = 0;
        // The checksum is the sum of the seven lower nibbles modulo 16, and is compared with the
        // top nibble.
        for (int k = 0; k < 7; ++k)
            sum += (h >> (4 * k)) & 0xF;
        if ((sum & 0xF) != (h >> 28))
            d.badChecksums << d.blockRows.size();
        d.indices << int((h >> 16) & 0xFFF);
        d.blockRows << r;
        const int first = d.rows.size();
        d.rows.resize(first + r);
        // A block holds all of column 0, then all of column 1, and so on. With w = 2 and r = 3,
        // data word 4 is column 1 of row 1. Walking the columns outside appends each row's words
        // in column order.
        for (int c = 0; c < w; ++c)
            for (int i = 0; i < r; ++i)
                d.rows[first + i].append(words[pos + 2 + c * r + i]);
        pos += 2 + r * w;
    }
    d.leftoverWords = words.size() - pos;
    return d;
}

// Blocks of the given row counts; row n's word k is n * 16 + k.
struct Source
{
    // One flat vector per block, row after row; the stream has to regroup this into columns.
    QVector<QVector<quint16>> blocks;
    int w = 1;

    Source(const QVector<int> &rows, int words) : w(words)
    {
        int n = 0;
        for (int r : rows) {
            QVector<quint16> b;
            // n runs on across blocks, so a swapped block shows up in the rows. The value wraps at
            // 16 bits: row 4096 repeats row 0, which the 8192-row case reaches.
            for (int i = 0; i < r; ++i, ++n)
                for (int k = 0; k < w; ++k)
                    b << quint16(n * 16 + k);
            blocks << b;
        }
    }
    SimBlockStream::BlockSource Get()
    {
        // Captures this, so the Source must neither move nor die while a stream uses the callback.
        // Returning false past the last block is what ends the stream.
        return [this](quint64 index, SimBlockStream::Block *block) {
            if (index >= quint64(blocks.size()))
                return false;
            block->rows = blocks[int(index)].constData();
            block->rowCount = blocks[int(index)].size() / w;
            return true;
        };
    }
    QVector<QVector<quint16>> Rows() const
    {
        QVector<QVector<quint16>> out;
        for (const QVector<quint16> &b : blocks)
            for (int i = 0; i < b.size() / w; ++i)
                out << b.mid(i * w, w);
        return out;
    }
};

// Every payload until the stream stops; their sizes in *sizes.
QVector<quint16> Drain(SimBlockStream &s, QVector<int> *sizes = nullptr)
{
    QVector<quint16> all;
    quint16 p[SimBlockStream::MaxPayloadWords];
    // A payload of 0 words also means a stall or an unplug, so callers that care check Active,
    // Stalled or TakeUnplug afterwards.
    for (int n; (n = s.NextPayload(p)) > 0;) {
        for (int k = 0; k < n; ++k)
            all << p[k];
        if (sizes)
            *sizes << n;
    }
    return all;
}

} // namespace

class TestSimBlockStream : public QObject
{
    Q_OBJECT

private slots:
    void headerChecksumAndIndex()
    {
        // 1024 rows, block 3: bits 0-12 = 1023, index 3, nibbles 0xF+0xF+0x3+0x3 = 36 -> 4.
        QCOMPARE(SimBlockStream::Header(1024, 3), 0x400303FFu);
        // One row at index 0 stores zero in both fields, so the checksum is zero too.
        QCOMPARE(SimBlockStream::Header(1, 0), 0u);
        // 8192 rows at index 4095: low bits 0x0FFF1FFF, nibbles sum to 6 x 15 + 1 = 91 -> 11.
        QCOMPARE(SimBlockStream::Header(8192, 4095), 0xBFFF1FFFu);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QVector<int>>("blockRows");
        QTest::addColumn<QVector<int>>("payloads");
        QTest::newRow("W1 R1, a word a packet") << 1 << QVector<int>{1, 1, 1} << QVector<int>{1};
        // A block is 2 + 3 words, so each packet carries exactly one.
        QTest::newRow("W3 R1") << 3 << QVector<int>{1, 1} << QVector<int>{5};
        // Blocks are 36 words and the cuts repeat every 10. The third header sits at words 72 and
        // 73, and a payload ends right after word 72.
        QTest::newRow("W2 R17, headers straddle") << 2 << QVector<int>{17, 17, 17} << QVector<int>{3, 7};
        // No sizes given, which selects the default of 509.
        QTest::newRow("W8 R1024") << 8 << QVector<int>{1024, 1024} << QVector<int>{};
        // 8192 is the largest row count the 13-bit field can hold.
        QTest::newRow("W4 R8192, odd cuts") << 4 << QVector<int>{8192, 8192} << QVector<int>{300, 509, 1};
        QTest::newRow("W5 mixed") << 5 << QVector<int>{17, 1, 1024} << QVector<int>{2, 509, 11};
    }

    void roundTrip()
    {
        QFETCH(int, words);
        QFETCH(QVector<int>, blockRows);
        QFETCH(QVector<int>, payloads);
        Source src(blockRows, words);
        SimBlockStream s;
        SimBlockStream::Faults f;
        f.payloadWords = payloads;
        s.Start(words, src.Get(), f);
        QVector<int> sizes;
        const QVector<quint16> all = Drain(s, &sizes);
        QVERIFY(!s.Active());
        // Payload sizes follow the cycle (509 by default); only the last packet is shorter.
        const QVector<int> cycle = payloads.isEmpty() ? QVector<int>{509} : payloads;
        // Stops before the last packet, which may be cut short by the end of the data.
        for (int k = 0; k + 1 < sizes.size(); ++k)
            QCOMPARE(sizes[k], cycle[k % cycle.size()]);
        QVERIFY(sizes.last() <= cycle[(sizes.size() - 1) % cycle.size()]);
        const Decoded d = Decode(all, words);
        QCOMPARE(d.leftoverWords, 0);
        QCOMPARE(d.blockRows, blockRows);
        QVERIFY(d.badChecksums.isEmpty());
        for (int b = 0; b < d.indices.size(); ++b)
            QCOMPARE(d.indices[b], b);
        QCOMPARE(d.rows, src.Rows());
        QCOMPARE(s.BlocksMade(), qint64(blockRows.size()));
        QCOMPARE(s.PacketsMade(), qint64(sizes.size()));
    }

    void indexWrapsAfter4095()
    {
        // The index field has 12 bits; 4098 one-row blocks go two past the wrap.
        Source src(QVector<int>(4098, 1), 1);
        SimBlockStream s;
        s.Start(1, src.Get());
        const Decoded d = Decode(Drain(s), 1);
        QCOMPARE(d.indices.size(), 4098);
        QCOMPARE(d.indices[4095], 4095);
        QCOMPARE(d.indices[4096], 0);
        QCOMPARE(d.indices[4097], 1);
    }

    // Header faults touch one block each; the stream stays aligned.
    void headerFaults()
    {
        Source src({3, 3, 3, 3, 3, 3, 3}, 2);
        SimBlockStream s;
        SimBlockStream::Faults f;
        // Block 4 goes out with index 5 and block 5 keeps its own 5, so the number appears twice.
        // Block 4's checksum matches the altered index, which is why badChecksums lists just block
        // 5.
        f.skipIndexBlock = 4;
        f.badChecksumBlock = 5;
        s.Start(2, src.Get(), f);
        const Decoded d = Decode(Drain(s), 2);
        QCOMPARE(d.indices, (QVector<int>{0, 1, 2, 3, 5, 5, 6}));
        QCOMPARE(d.badChecksums, QVector<int>{5});
        QCOMPARE(d.rows, src.Rows());
    }

    void extraBlockAfterTheLast()
    {
        Source src({4, 5}, 3);
        SimBlockStream s;
        SimBlockStream::Faults f;
        f.extraBlock = true;
        s.Start(3, src.Get(), f);
        const Decoded d = Decode(Drain(s), 3);
        QCOMPARE(d.blockRows, (QVector<int>{4, 5, 5}));
        QCOMPARE(d.indices, (QVector<int>{0, 1, 2}));
        // The extra block copies the row count of the last one and takes the next index. What its
        // rows contain is left open, so the comparison covers just the 4 + 5 real rows.
        QCOMPARE(d.rows.mid(0, 9), src.Rows());
    }

    // A dropped packet is made and lost: its words are missing, the packet count goes on.
    void droppedPacket()
    {
        Source src({100, 100, 100}, 2);
        SimBlockStream s;
        SimBlockStream::Faults f;
        f.payloadWords = {50};
        // Packets count from 0: with 50 words each, packet 2 is words 100-149.
        f.dropPacket = 2;
        s.Start(2, src.Get(), f);
        QVector<int> sizes;
        const QVector<quint16> all = Drain(s, &sizes);
        QCOMPARE(all.size(), 3 * (2 + 200) - 50);
        // The dropped packet counts as made but Drain does not see it, hence the one more.
        QCOMPARE(s.PacketsMade(), qint64(sizes.size() + 1));
        // Words 100-149 of the full stream are gone: word 100 now is the old word 150.
        SimBlockStream whole;
        Source again({100, 100, 100}, 2);
        // Default packet sizes are fine here, as the cuts do not change the sequence of words.
        whole.Start(2, again.Get());
        const QVector<quint16> full = Drain(whole);
        QCOMPARE(all.mid(100), full.mid(150));
    }

    // A stall holds the rest back until it is released; an unplug ends the stream once.
    void stallAndUnplug()
    {
        Source src({509, 509}, 1);
        SimBlockStream s;
        SimBlockStream::Faults f;
        f.stallAfterPacket = 0;
        s.Start(1, src.Get(), f);
        quint16 p[SimBlockStream::MaxPayloadWords];
        QCOMPARE(s.NextPayload(p), 509);
        QCOMPARE(s.NextPayload(p), 0);
        // A stalled stream returns 0 just like a finished one; Active still being true tells them
        // apart.
        QVERIFY(s.Stalled() && s.Active());
        s.ReleaseStall();
        // Two blocks of 511 words make 1022, so 513 are left after the first packet.
        QCOMPARE(Drain(s).size(), 2 * (2 + 509) - 509);

        SimBlockStream u;
        SimBlockStream::Faults g;
        g.unplugAfterPacket = 1;
        // The callback looks blocks up by index and keeps no position, so the same Source can feed
        // a second stream.
        u.Start(1, src.Get(), g);
        QCOMPARE(u.NextPayload(p), 509);
        QVERIFY(!u.TakeUnplug());
        QCOMPARE(u.NextPayload(p), 509);
        // Reading the unplug clears it, so the next call returns false.
        QVERIFY(u.TakeUnplug());
        QVERIFY(!u.TakeUnplug());
        // Four of the 1022 words are still unsent, but nothing follows an unplug.
        QCOMPARE(u.NextPayload(p), 0);
    }

    void abortEndsTheStream()
    {
        Source src({1024}, 4);
        SimBlockStream s;
        s.Start(4, src.Get());
        quint16 p[SimBlockStream::MaxPayloadWords];
        // The block has 4098 words, so the abort comes with most of it outstanding.
        QCOMPARE(s.NextPayload(p), 509);
        s.Abort();
        QCOMPARE(s.NextPayload(p), 0);
        QVERIFY(!s.Active());
    }

    // A whole channel-7 packet for a feed without the probe.
    void sealedPacket()
    {
        Source src({3}, 2);
        SimBlockStream s;
        s.Start(2, src.Get());
        quint16 packet[SimPacket::Words] = {};
        // Two header words and 3 x 2 data words make 8; the second argument is the sequence number
        // that Inspect finds again below.
        QCOMPARE(s.NextPacket(packet, 5), 8);
        const SimPacket::Check c = SimPacket::Inspect(packet);
        QVERIFY(c.headerOk && c.sumOk);
        QCOMPARE(c.channel, 7);
        QCOMPARE(c.payloadWords, 8);
        QCOMPARE(c.sequence, 5);
        QCOMPARE(s.NextPacket(packet, 6), 0);
    }
};

QTEST_GUILESS_MAIN(TestSimBlockStream)
#include "tst_SimBlockStream.moc"
