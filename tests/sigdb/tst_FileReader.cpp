// Opening database files: the result of every header, section and SamplesInfo failure, and what
// the reader loads from a good file.

#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/FileReader.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SignalTable.h"

#include "MemoryFileService.h"
#include "SdfTestFile.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using SdfTest::Compact;

namespace {

// The leading byte of each record, and also the zero byte that closes the header, a section or
// SamplesInfo. The same number means different things in different places: 1 opens the identifier
// in the header, the definitions in a section, and the sample count in SamplesInfo.
QByteArray Tag(int t)
{
    return QByteArray(1, char(t));
}

// Passes Compact a field width of 4. Ids, flags, bit widths, name lengths, member counts and block
// entry counts are written this way.
QByteArray C4(quint64 v)
{
    return Compact(v, 4);
}

// Passes Compact a field width of 8. File offsets, start samples, index value counts and the
// SamplesInfo numbers are written this way.
QByteArray C8(quint64 v)
{
    return Compact(v, 8);
}

// One signal definition without a tag, since Definitions writes one tag and one count for the
// whole group. The between argument holds ids that stand after the flags and before the width, as
// flag 0x4 needs for its source id. A bus with flag 8 has a member list in place of the width, so
// the tests write that one by hand.
QByteArray Definition(quint32 id, quint32 flags, quint32 width, const QByteArray &name,
                      const QByteArray &between = QByteArray())
{
    return C4(id) + C4(flags) + between + C4(width) + C4(quint64(name.size())) + name;
}

// The count comes from the list, so it matches what follows. Tests that need a false count write
// the tag and the count themselves.
QByteArray Definitions(const QVector<QByteArray> &defs)
{
    QByteArray r = Tag(1) + C4(quint64(defs.size()));
    for (const QByteArray &d : defs)
        r += d;
    return r;
}

// One block as an index record lists it: its absolute position in the file, its first sample, and
// its number of entries.
struct Triple
{
    quint64 offset, start, count;
};

// The stored count is of single values, not of triples: two blocks give 6. A values argument of
// zero or more replaces that number while the triples stay as given, which is how a record claims
// more or fewer values than its blocks account for.
QByteArray IndexRecord(quint32 id, quint8 level, const QVector<Triple> &triples, qint64 values = -1)
{
    QByteArray r = Tag(2) + C4(id) + Compact(level, 1) + C8(values < 0 ? quint64(3 * triples.size()) : quint64(values));
    for (const Triple &t : triples)
        r += C8(t.offset) + C8(t.start) + C4(t.count);
    return r;
}

// Three tagged numbers and an end tag. The limits on samples and captures are not checked here, so
// the rows below can ask for pairs that the reader refuses.
QByteArray SamplesInfoBytes(quint64 samples, quint64 captures, quint64 trigger = 0)
{
    return Tag(1) + C8(samples) + Tag(2) + C8(captures) + Tag(3) + C8(trigger) + Tag(0);
}

// Position of the first block. The header area has this fixed size so that block offsets can be
// written as plain 64 and 68 in the index records, whatever the header holds. The two blocks take
// 8 bytes, so the first section starts at 72.
const int kBlocksAt = 64;
// Two one-bit blocks at 64 and 68: (0: 1, 3: 0) and (10: 1, 12: 0).
const QByteArray kBlocks("\x10\x01\x13\x00\x10\x01\x12\x00", 8);

// The smallest section that opens with data: signal 1 is defined and both of its blocks are
// indexed at level 0. The second block starts at sample 10 and its entries count from there, so a
// stored 2 is sample 12.
QByteArray GoodSection()
{
    return Definitions({Definition(1, 1, 1, "clk")}) + IndexRecord(1, 0, {{64, 0, 2}, {68, 10, 2}}) + Tag(0);
}

// Lays out a file: header area of 64 bytes, the blocks, the sections, the SamplesInfo section.
// header(sectionOffsets, samplesInfoOffset) gives the header bytes.
using HeaderFn = std::function<QByteArray(const QVector<qint64> &, qint64)>;

// Writes one record of tag 3 for each section, in the given order, between the version and the
// SamplesInfo offset.
QByteArray StandardHeader(const QVector<qint64> &sections, qint64 samplesInfo)
{
    QByteArray h = Tag(1) + SdfTest::Uuid() + Tag(2) + SdfTest::Version();
    for (qint64 s : sections)
        h += Tag(3) + C8(quint64(s));
    return h + Tag(4) + C8(quint64(samplesInfo)) + Tag(0);
}

// Puts a file together back to front: the sections and SamplesInfo are appended first, because the
// header needs their offsets, and the header is then written over the zeros at the start. With an
// empty section list, samplesInfoOffset is 72, just after the blocks.
QByteArray Layout(const QVector<QByteArray> &sections, const QByteArray &samplesInfo = SamplesInfoBytes(1000, 1),
                  const HeaderFn &header = StandardHeader)
{
    QByteArray file(kBlocksAt, '\0');
    file += kBlocks;
    QVector<qint64> offsets;
    for (const QByteArray &s : sections) {
        offsets.append(file.size());
        file += s;
    }
    const qint64 samplesInfoAt = file.size();
    file += samplesInfo;
    const QByteArray h = header(offsets, samplesInfoAt);
    // The replacement has the length of what it replaces, so nothing behind it moves and the
    // offsets stay right. A header over 64 bytes would run into the blocks, which would make a row
    // fail for another reason than the one it names.
    if (h.size() <= kBlocksAt)
        file.replace(0, h.size(), h);
    else
        qFatal("header too long for the test layout");
    return file;
}

} // namespace

// Each test builds its bytes with Layout, stores them and opens them with a reader whose table,
// index and info are its own. Qt Test runs the private slots, and a slot whose name ends in _data
// supplies the rows for the slot without that ending.
class tst_FileReader : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed, so the tests need not delete
    // their files.
    QTemporaryDir m_dir;
    int m_files = 0;

    // Gives each call a new name through m_files, so a test can hold two files at once and no row
    // sees the bytes of an earlier one.
    QString Write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.sdf").arg(++m_files));
        // QVERIFY returns from the calling function without a value, which a function returning
        // QString cannot do, so a failure here ends the program.
        if (!SdfTest::WriteFile(path, bytes))
            qFatal("cannot write a test file");
        return path;
    }

private slots:
    // The expected results fall into groups: 0 for an opened file, -2 to -5 for a header field cut
    // short, -6 for a strange tag after a section record, -10 for another identifier, and -20 for
    // most other refusals. Rows that differ by one detail stand close together, so that a changed
    // result points at the rule behind it.
    void results_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");

        const QByteArray good = Layout({GoodSection()});
        QTest::newRow("good") << good << 0;
        QTest::newRow("empty file") << QByteArray() << -1;
        // This row and the next two change just the first byte, which in the good file is tag 1.
        // The rest stays readable, so the refusal can come from that byte alone.
        QByteArray newFile = good;
        newFile[0] = 0x00;
        QTest::newRow("unfinished new file") << newFile << -20;
        QByteArray appending = good;
        appending[0] = char(0x81);
        QTest::newRow("unfinished append") << appending << -20;
        QByteArray otherByte = good;
        otherByte[0] = 0x05;
        QTest::newRow("starts with another tag") << otherByte << -20;

        // Starts the header with a section record and no identifier. The strange tag that follows
        // gives -6, whereas a strange first byte, as in the row above, gives -20.
        auto headerWith = [](const QByteArray &tail) {
            return [tail](const QVector<qint64> &s, qint64) { return Tag(3) + C8(quint64(s[0])) + tail; };
        };
        QTest::newRow("tag after a section record") << Layout({GoodSection()}, SamplesInfoBytes(1000, 1), headerWith(Tag(7)))
                                                    << -6;
        // Each fixture of the unfinished mark is a good file but for the mark: nothing else
        // could refuse it.
        QTest::newRow("unfinished mark after every record")
            << Layout({GoodSection()}, SamplesInfoBytes(1000, 1),
                      [](const QVector<qint64> &s, qint64 si) {
                          // The end tag is taken off and put back behind the mark, since a mark
                          // after the end tag would lie outside the header.
                          return StandardHeader(s, si).chopped(1) + Tag(0x81) + Tag(0);
                      })
            << -20;
        QTest::newRow("unfinished mark between records")
            << Layout({GoodSection()}, SamplesInfoBytes(1000, 1),
                      [](const QVector<qint64> &s, qint64 si) {
                          return Tag(1) + SdfTest::Uuid() + Tag(0x81) + Tag(3) + C8(quint64(s[0])) + Tag(4)
                                 + C8(quint64(si)) + Tag(0);
                      })
            << -20;
        QTest::newRow("no section record")
            << Layout({GoodSection()}, SamplesInfoBytes(1000, 1),
                      [](const QVector<qint64> &, qint64 si) {
                          return Tag(1) + SdfTest::Uuid() + Tag(2) + SdfTest::Version() + Tag(4) + C8(quint64(si)) + Tag(0);
                      })
            << -20;
        QTest::newRow("no SamplesInfo record")
            << Layout({GoodSection()}, SamplesInfoBytes(1000, 1),
                      [](const QVector<qint64> &s, qint64) {
                          return Tag(1) + SdfTest::Uuid() + Tag(3) + C8(quint64(s[0])) + Tag(0);
                      })
            << -20;

        // Header records cut off by the end of the file (the file is only its header).
        const QByteArray section = Tag(3) + C8(100);
        QTest::newRow("cut after a record") << (Tag(1) + SdfTest::Uuid()) << -20;
        // The section record in front decides the result: the same five bytes of identifier
        // without it give -20, as the last row of this group shows.
        QTest::newRow("identifier cut short") << (section + Tag(1) + SdfTest::Uuid().left(5)) << -2;
        // The length is passed because the bytes contain a zero, at which a QByteArray made from a
        // plain string would end.
        QTest::newRow("version cut short") << (section + Tag(2) + QByteArray("\x01\x00", 2)) << -3;
        QTest::newRow("section offset cut short") << (section + Tag(3) + QByteArray("\x40\x01", 2)) << -4;
        QTest::newRow("SamplesInfo offset cut short") << (section + Tag(4) + QByteArray("\x40", 1)) << -5;
        QTest::newRow("identifier cut before any section") << (Tag(1) + SdfTest::Uuid().left(5)) << -20;

        // The identifier is compared last.
        auto otherUuid = [](const QByteArray &si) {
            return Layout({GoodSection()}, si, [](const QVector<qint64> &s, qint64 at) {
                QByteArray uuid = SdfTest::Uuid();
                // Changes the last of the 16 bytes, so a comparison that stops early would miss
                // it.
                uuid[15] = 0x00;
                return Tag(1) + uuid + Tag(3) + C8(quint64(s[0])) + Tag(4) + C8(quint64(at)) + Tag(0);
            });
        };
        QTest::newRow("other identifier") << otherUuid(SamplesInfoBytes(1000, 1)) << -10;
        // Both faults are present: 1001 captures in 1000 samples, and a foreign identifier. The
        // result is -20 and not -10, which pins the order of the checks.
        QTest::newRow("other identifier, bad SamplesInfo") << otherUuid(SamplesInfoBytes(1000, 1001)) << -20;
        // The version is read but not compared: four bytes of 9 still open.
        QTest::newRow("other version") << Layout({GoodSection()}, SamplesInfoBytes(1000, 1),
                                                 [](const QVector<qint64> &s, qint64 at) {
                                                     return Tag(1) + SdfTest::Uuid() + Tag(2) + QByteArray("\x09\x09\x09\x09", 4)
                                                            + Tag(3) + C8(quint64(s[0])) + Tag(4) + C8(quint64(at)) + Tag(0);
                                                 })
                                       << 0;

        // The rows from here fix the range of captures for a file with blocks: at least 1 and at
        // most the number of samples. 1000 of 1000 and 999 of 1000 open, so the samples need not
        // divide evenly among the captures; 11 of 10 is refused.
        QTest::newRow("one sample per capture") << Layout({GoodSection()}, SamplesInfoBytes(1000, 1000)) << 0;
        QTest::newRow("one capture of one sample") << Layout({GoodSection()}, SamplesInfoBytes(1, 1)) << 0;
        QTest::newRow("one capture fewer") << Layout({GoodSection()}, SamplesInfoBytes(1000, 999)) << 0;
        QTest::newRow("more captures than samples") << Layout({GoodSection()}, SamplesInfoBytes(10, 11)) << -20;
        QTest::newRow("no captures") << Layout({GoodSection()}, SamplesInfoBytes(1000, 0)) << -20;
        QTest::newRow("no samples") << Layout({GoodSection()}, SamplesInfoBytes(0, 0)) << -20;
        QTest::newRow("SamplesInfo cut short") << Layout({GoodSection()}, Tag(1) + C8(1000) + Tag(2)) << -20;
        // Tags 9 and 0x55 are passed over one byte at a time. There is no trigger record either,
        // so a file opens without one.
        QTest::newRow("SamplesInfo with unknown tags")
            << Layout({GoodSection()}, Tag(9) + Tag(1) + C8(1000) + Tag(0x55) + Tag(2) + C8(2) + Tag(0)) << 0;

        // A capture of zero rows: definitions, no blocks, no samples.
        QTest::newRow("empty database") << Layout({Definitions({Definition(1, 1, 1, "a")}) + Tag(0)}, SamplesInfoBytes(0, 1))
                                        << 0;
        // Zero samples and zero captures are refused above, where the section has blocks, but
        // accepted here, where it has none.
        QTest::newRow("empty database without captures")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + Tag(0)}, SamplesInfoBytes(0, 0)) << 0;
        QTest::newRow("no blocks but samples") << Layout({Definitions({Definition(1, 1, 1, "a")}) + Tag(0)}) << 0;
        // A record without triples adds no block, so the database still counts as empty, even
        // though the record names level 1.
        QTest::newRow("empty database with an empty index record")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + IndexRecord(1, 1, {}) + Tag(0)}, SamplesInfoBytes(0, 1))
            << 0;
        // Unlike the row above, the level 1 record holds a block. Once a signal has blocks at a
        // higher level, the missing level 0 is an error.
        QTest::newRow("signal without level-0 blocks")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + IndexRecord(1, 1, {{64, 0, 2}}) + Tag(0)}) << -20;
        // Layout gets neither sections nor SamplesInfo, so both header offsets are 72, the end of
        // its output. The four bytes appended afterwards land exactly there and break off inside
        // the definitions.
        QTest::newRow("section cut short") << Layout({}, QByteArray(), [](const QVector<qint64> &, qint64 at) {
                                                  return Tag(1) + SdfTest::Uuid() + Tag(3) + C8(quint64(at)) + Tag(4)
                                                         + C8(quint64(at)) + Tag(0);
                                              }) + Definitions({Definition(1, 1, 1, "a")}).left(4)
                                           << -20;
        // Adds a second section record that points at 100000, far behind the end of these small
        // files. The first section is intact, and the two rows using this header differ in whether
        // it indexes its signal.
        auto beyond = [](const QVector<qint64> &s, qint64 at) {
            return Tag(1) + SdfTest::Uuid() + Tag(3) + C8(quint64(s[0])) + Tag(3) + C8(100000) + Tag(4)
                   + C8(quint64(at)) + Tag(0);
        };
        QTest::newRow("section beyond the end, all indexed") << Layout({GoodSection()}, SamplesInfoBytes(1000, 1), beyond)
                                                             << -1;
        QTest::newRow("section beyond the end, not all indexed")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + Tag(0)}, SamplesInfoBytes(1000, 1), beyond) << -20;
        // The two strange bytes stand before the definitions, so the reader has to step over them
        // and still find the tag of the first real record.
        QTest::newRow("unknown section tags are passed over")
            << Layout({Tag(0x33) + Tag(0x44) + GoodSection()}) << 0;
        QTest::newRow("definitions only, no signals") << Layout({Definitions({}) + Tag(0)}) << 0;
        // The index record comes after the 40000 bytes of name, so the row also needs the reader
        // to go on at the right place once the name is read.
        QTest::newRow("name longer than the window")
            << Layout({Definitions({Definition(1, 1, 1, QByteArray(40000, 'n'))}) + IndexRecord(1, 0, {{64, 0, 2}}) + Tag(0)})
            << 0;

        // Counts and lengths the file cannot hold.
        QTest::newRow("huge definition count") << Layout({Tag(1) + C4(0xFFFFFFF) + GoodSection()}) << -20;
        // The fields are count, id, flags and width, each 1, and then the name length. 0x7FFFFFFF
        // is the largest 32-bit signed value, so adding a position to it in that type would
        // overflow.
        QTest::newRow("huge name length")
            << Layout({Tag(1) + C4(1) + C4(1) + C4(1) + C4(1) + C4(0x7FFFFFFF) + Tag(0)}) << -20;
        QTest::newRow("huge member count")
            << Layout({Definitions({C4(2) + C4(8) + C4(0xFFFFFFF) + C4(1) + C4(1)}) + Tag(0)}) << -20;
        // The record claims 2^48 - 1 values but holds one triple. The count has to be held against
        // the size of the file before memory is set aside for it.
        QTest::newRow("huge index value count")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + IndexRecord(1, 0, {{64, 0, 2}}, 0xFFFFFFFFFFFFLL) + Tag(0)})
            << -20;
        QTest::newRow("block entry count beyond the file")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + IndexRecord(1, 0, {{64, 0, 0xFFFFFFF}}) + Tag(0)}) << -20;
        // 2^50 does not fit into 32 bits; cut down to them it would become 0, an offset inside the
        // file.
        QTest::newRow("block offset beyond the file")
            << Layout({Definitions({Definition(1, 1, 1, "a")}) + IndexRecord(1, 0, {{1ULL << 50, 0, 1}}) + Tag(0)}) << -20;
        // 4000000 bits are 500000 bytes for each value, so two entries cannot fit into a file of
        // this size, though the entry count by itself looks harmless.
        QTest::newRow("wide values beyond the file")
            << Layout({Definitions({Definition(1, 2, 4000000, "a")}) + IndexRecord(1, 0, {{64, 0, 2}}) + Tag(0)}) << -20;
        QTest::newRow("count wider than its field")
            << Layout({Tag(1) + QByteArray("\x91\x00\x00\x00\x01", 5) + Tag(0)}) << -20;
        QTest::newRow("level wider than its field")
            << Layout({Definitions({}) + Tag(2) + C4(1) + QByteArray("\x31\x00", 2) + C8(0) + Tag(0)}) << -20;
        // A bit taken from a bus that does not exist.
        QTest::newRow("member without its source")
            << Layout({Definitions({Definition(6, 4, 1, "orphan", C4(5))}) + IndexRecord(6, 0, {{64, 0, 2}}) + Tag(0)})
            << -20;
    }

    // The state of the reader must agree with the result: it is open and has a buffer exactly when
    // Open returned 0. A refused file therefore leaves no half-open reader behind.
    void results()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        const QString path = Write(bytes);
        const QByteArray before = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal file(path);
        QCOMPARE(reader.Open(&file), result);
        QCOMPARE(reader.IsOpen(), result == 0);
        QCOMPARE(reader.GetBuffer() != nullptr, result == 0);
        // The reader never changes the file.
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(check.readAll(), QCryptographicHash::Sha1), before);
    }

    // One reader meets all the failures in turn, so a failed Open must not keep the next call from
    // giving its own result.
    void filesThatCannotBeOpened()
    {
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal missing(m_dir.filePath("missing.sdf"));
        QCOMPARE(reader.Open(&missing), -1);
        SdfFileLocal folder(m_dir.path());
        QCOMPARE(reader.Open(&folder), -1);
        // The path leads to a good file, so the -1 comes from using the base class SdfFile itself
        // and not from the content.
        SdfFile plain;
        plain.setFileName(Write(Layout({GoodSection()})));
        QCOMPARE(reader.Open(&plain), -1);
        QCOMPARE(reader.Open(nullptr), -1);
    }

    void loadsDefinitionsIndexAndSamplesInfo()
    {
        // Six bytes but five characters, as the last letter takes two bytes in UTF-8. The stored
        // name length counts bytes.
        const QByteArray name("bus \xC3\xA4", 6);
        // Signal 3 is written by hand: id, flags 8, member count 2, the members 10 and 11, and a
        // name length of 0. The empty second group of definitions must not drop the first. Signal
        // 1 is indexed in two records with the later block first, so the order in the file is not
        // the order expected in the list.
        const QByteArray section =
            Definitions({Definition(1, 1, 1, "clk"), Definition(2, 2, 12, name), C4(3) + C4(8) + C4(2) + C4(10) + C4(11) + C4(0),
                         Definition(5, 0x14, 1, QByteArray("cut\0tail", 8), C4(2) + C4(1))})
            + Definitions({}) + IndexRecord(1, 0, {{68, 10, 2}})
            // N = 7: two blocks; the seventh value (0 = byte 10) is then taken as a tag and passed over.
            + IndexRecord(2, 0, {{64, 0, 2}, {68, 10, 2}}, 7) + C4(0)
            + IndexRecord(1, 0, {{64, 0, 2}}) + IndexRecord(3, 0, {{64, 0, 2}}) + IndexRecord(5, 0, {{64, 0, 2}})
            + IndexRecord(2, 2, {{64, 0, 2}}) + Tag(0);
        const QString path = Write(Layout({section}, SamplesInfoBytes(5000, 3, SdfFormat::kNoTriggerStored)));
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal file(path);
        QCOMPARE(reader.Open(&file), 0);
        QCOMPARE(reader.GetFileName(), path);
        QVERIFY(reader.GetHeaderEnd() > 0);
        QCOMPARE(info.GetNrOfSamples(), quint64(5000));
        QCOMPARE(info.GetNrOfCaptures(), quint64(3));
        // The file holds kNoTriggerStored, and the reader hands it out as kNoTrigger, so callers
        // compare with the latter.
        QCOMPARE(info.GetTriggerPosition(), SdfFormat::kNoTrigger);

        // Ids 10 and 11 are named just as members of signal 3. Find returns them, as the checks
        // below show, but they are not listed among the defined ids.
        QCOMPARE(table.GetIds(), (QVector<quint32>{1, 2, 3, 5}));
        QCOMPARE(table.Find(2)->GetName(), QString::fromUtf8(name));
        // 12 bits round up to 2 whole bytes.
        QCOMPARE(table.Find(2)->GetWidthInBytes(), 2);
        // A bus built from bits: one member id per bit, held as placeholders.
        QCOMPARE(table.Find(3)->GetMemberList(), (QVector<quint32>{10, 11}));
        QVERIFY(table.Find(3)->GetName().isEmpty());
        QCOMPARE(table.Find(11)->GetFlags(), 0u);
        QCOMPARE(table.Find(11)->GetWidthInBits(), 1u);
        // Flags 0x4 | 0x10: the source id, then the copy-source id, then the width.
        const SignalDefinition *copy = table.Find(5);
        QVERIFY(copy);
        QCOMPARE(copy->GetSourceId(), 2u);
        QCOMPARE(copy->GetCopySourceId(), 1u);
        QCOMPARE(copy->GetWidthInBits(), 1u);
        // The stored name is 8 bytes long with a zero in the middle, and it ends at that zero.
        QCOMPARE(copy->GetName(), QString("cut"));
        QVERIFY(!copy->IsSwapped());

        // Two records of signal 1 merge into one list sorted by start sample.
        SignalValueRequest r;
        r.signalId = 1;
        QCOMPARE(index.FindBlock(&r)->GetStartSample(), quint64(0));
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(10));
        r.signalId = 2;
        QCOMPARE(index.FindBlock(&r)->GetOffset(), quint64(64));
        QCOMPARE(index.NextBlock()->GetOffset(), quint64(68));
        // The count of 7 makes two triples, and the value left over does not become a third block.
        QVERIFY(!index.NextBlock());
        // Signal 2 has records for levels 0 and 2 but none for level 1, so this is the highest
        // level present and not a number of levels.
        QCOMPARE(int(index.GetMaxFoldingLevel(2)), 2);
        QCOMPARE(int(index.GetMaxFoldingLevel(1)), 0);

        reader.Close();
        QVERIFY(!reader.IsOpen());
        QVERIFY(reader.GetFileName().isEmpty());
        // Closing a reader that is already closed must do no harm.
        reader.Close();
    }

    // The first file holds signal 1 at block 64, signal 2 at blocks 64 and 68, then signal 1 at
    // block 68. Each row gives the records of a second file and says whether its index ends up
    // using the first one's lists.
    void takesTheListsOfAnotherReaderOnlyWhenTheyMatch_data()
    {
        // Records of the second file against those of the first: signal 1 in two records, signal 2
        // with two blocks.
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<quint32>("pageBlocks");
        QTest::addColumn<bool>("taken");
        const QByteArray one = IndexRecord(1, 0, {{64, 0, 2}});
        const QByteArray oneLater = IndexRecord(1, 0, {{68, 10, 2}});
        const QByteArray two = IndexRecord(2, 0, {{64, 0, 2}, {68, 10, 2}});
        const QByteArray merged = IndexRecord(1, 0, {{64, 0, 2}, {68, 10, 2}}) + two;
        // Sorting by start sample gives signal 1 the same list as before, 0 and then 10, although
        // its records have changed places.
        const QByteArray reordered = oneLater + one + two;
        const quint32 whole = FileIndex::DefaultPageBlocks;
        QTest::newRow("the same records") << one + two + oneLater << whole << true;
        QTest::newRow("the same records, lists in the file") << one + two + oneLater << 1u << true;
        QTest::newRow("the same blocks, records merged") << merged << whole << true;
        QTest::newRow("the same blocks, records in another order") << reordered << whole << true;
        // Lists left in the file are read where their records stood: elsewhere they do not match.
        QTest::newRow("records merged, lists in the file") << merged << 1u << false;
        QTest::newRow("records in another order, lists in the file") << reordered << 1u << false;
        QTest::newRow("a block fewer") << one + two << whole << false;
        QTest::newRow("a block more") << one + two + oneLater + IndexRecord(2, 0, {{64, 20, 2}}) << whole << false;
        QTest::newRow("a block more, lists in the file")
            << one + two + oneLater + IndexRecord(2, 0, {{64, 20, 2}}) << 1u << false;
        QTest::newRow("a list more") << one + two + oneLater + IndexRecord(2, 1, {{64, 0, 2}}) << whole << false;
    }

    // Both files have the same definitions, so the index records alone decide whether the lists
    // match.
    void takesTheListsOfAnotherReaderOnlyWhenTheyMatch()
    {
        QFETCH(QByteArray, records);
        QFETCH(quint32, pageBlocks);
        QFETCH(bool, taken);
        const QByteArray definitions = Definitions({Definition(1, 1, 1, "clk"), Definition(2, 2, 12, "bus")});
        const QString firstPath = Write(Layout({definitions + IndexRecord(1, 0, {{64, 0, 2}})
                                                + IndexRecord(2, 0, {{64, 0, 2}, {68, 10, 2}})
                                                + IndexRecord(1, 0, {{68, 10, 2}}) + Tag(0)}));
        SignalTable firstTable;
        FileIndex firstIndex;
        // Has to come before Open, which loads the lists. With a page size of 1 they stay in the
        // file, as the rows with that value name it.
        firstIndex.SetPageBlocks(pageBlocks);
        SamplesInfo firstInfo;
        FileReader first(&firstTable, &firstIndex, &firstInfo);
        SdfFileLocal firstFile(firstPath);
        QCOMPARE(first.Open(&firstFile), 0);
        const std::shared_ptr<const FileIndexLists> lists = firstIndex.Share();
        QVERIFY(lists);
        QVERIFY(!firstIndex.GetOrCreateList(1, 0)); // shared lists no longer change

        const QString secondPath = Write(Layout({definitions + records + Tag(0)}));
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader second(&table, &index, &info);
        SdfFileLocal secondFile(secondPath);
        // The result is 0 in each row: lists that do not match are no error, and the reader then
        // builds its own from the file.
        QCOMPARE(second.Open(&secondFile, lists), 0);
        // Compares pointers, not contents. Equal lists built a second time would not count as
        // taken.
        QCOMPARE(index.Share() == lists, taken);
        QCOMPARE(table.GetIds(), (QVector<quint32>{1, 2}));
        // The bytes read to open the file are let go of.
        QCOMPARE(second.GetBuffer()->Cache().ChunkCount(), 0);

        // Whichever lists it reads, they are the second file's blocks, with positions of its own.
        SignalValueRequest r;
        r.signalId = 2;
        QCOMPARE(index.FindBlock(&r)->GetStartSample(), quint64(0));
        r.signalId = 1;
        QCOMPARE(firstIndex.FindBlock(&r)->GetStartSample(), quint64(0));
        r.signalId = 2;
        // Goes back to signal 2 without a new search. The position found above, at sample 0, is
        // still there, so the next block is the one at 10, although the other index has been used
        // in between.
        index.Select(&r);
        const BlockIndexEntry *next = index.NextBlock();
        QVERIFY(next);
        QCOMPARE(next->GetStartSample(), quint64(10));
        QCOMPARE(firstIndex.NextBlock()->GetStartSample(), quint64(10)); // signal 1, not moved by the other

        // The first reader opening again (or another file) leaves the lists taken as they were.
        QCOMPARE(first.Open(&firstFile), 0);
        // Opening again gives the first index new lists instead of refilling the shared ones,
        // which the second index may still be reading. The old object keeps its two lists, level 0
        // of signals 1 and 2.
        QVERIFY(firstIndex.Share() != lists);
        QCOMPARE(lists->lists.size(), size_t(2));
    }

    void headerEndIsJustAfterTheEndTag()
    {
        const QByteArray bytes = Layout({GoodSection()});
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal file(Write(bytes));
        QCOMPARE(reader.Open(&file), 0);
        const int end = reader.GetHeaderEnd();
        QCOMPARE(int(bytes[end - 1]), 0);
        // The terms follow StandardHeader: tag and 16 bytes of identifier, tag and 4 bytes of
        // version, tag and section offset 72, tag and a SamplesInfo offset that takes 2 bytes, and
        // the end tag.
        QCOMPARE(end, 1 + 16 + 1 + 4 + 1 + C8(72).size() + 1 + 2 + 1);
    }

    // The service knows the file as db.sdf while the test asks for db.rsdf, so opening works only
    // because setFileName changes the ending. The spy is connected before the first Open to show
    // that a good file logs nothing.
    void remoteFiles()
    {
        MemoryFileService service;
        service.files["remote/db.sdf"] = Layout({GoodSection()}, SamplesInfoBytes(1000, 7));
        SignalTable table;
        FileIndex index;
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        QSignalSpy logs(&reader, &FileReader::Log);
        SdfFileRemote file;
        file.SetRemoteService(&service);
        file.setFileName("remote/db.rsdf");
        QCOMPARE(reader.Open(&file), 0);
        QCOMPARE(info.GetNrOfCaptures(), quint64(7));
        QCOMPARE(table.Find(1)->GetName(), QString("clk"));
        QVERIFY(service.maps > 0);
        QCOMPARE(logs.count(), 0);

        // The service's failure reaches the reader's Log; the file gives an error result.
        service.failMap = true;
        // The same reader and file are opened again without a Close in between, and this time the
        // mapping fails.
        QVERIFY(reader.Open(&file) != 0);
        QVERIFY(logs.count() > 0);
        QVERIFY(logs.first().at(0).toString().contains("map failed"));
        SdfFileRemote missing;
        missing.SetRemoteService(&service);
        missing.setFileName("remote/none.sdf");
        QCOMPARE(reader.Open(&missing), -1);
    }

    // The replacement is case-sensitive and applies to every .rsdf in the name, not just the one
    // at the end.
    void fileNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rsdf") << "/a/CU1.0.rsdf" << "/a/CU1.0.sdf";
        QTest::newRow("upper case stays") << "/a/b.RSDF" << "/a/b.RSDF";
        QTest::newRow("every occurrence") << "x.rsdf.rsdf" << "x.sdf.sdf";
        QTest::newRow("sdf") << "c.sdf" << "c.sdf";
    }

    void fileNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        SdfFileRemote remote;
        remote.setFileName(given);
        QCOMPARE(remote.getFileName(), stored);
        // Clone returns a pointer that the caller owns. The casts check that the copy keeps its
        // own class, since a plain SdfFile could not be opened by the reader.
        std::unique_ptr<SdfFile> copy(remote.Clone());
        QVERIFY(dynamic_cast<SdfFileRemote *>(copy.get()));
        QCOMPARE(copy->getFileName(), stored);
        // The name goes in through the constructor here, and the local class changes the ending
        // just as the remote one does.
        SdfFileLocal local(given);
        std::unique_ptr<SdfFile> localCopy(local.Clone());
        QVERIFY(dynamic_cast<SdfFileLocal *>(localCopy.get()));
        QCOMPARE(localCopy->getFileName(), stored);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FileReader)
#include "tst_FileReader.moc"
