/*
 * Builds small ZIP archives in memory and checks that ZipDirectory reads whole ones and refuses
 * bad ones with the expected message. Archive lays out the bytes and reports through Layout where
 * each header starts, so that a test can overwrite one field at a fixed offset from it. The data
 * function prepares one bad archive per row, and the test of the same name reads it and compares
 * the error, the entries and NoArchive.
 */
#include "foundation/files/ZipDirectory.h"

#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

struct Source
{
    QByteArray name;
    QByteArray data;
    bool deflate;
};

// Only the low 16 bits of v are kept, least significant byte first: 0x0314 becomes the bytes 14
// 03.
QByteArray Le16(quint32 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray RawDeflate(const QByteArray &data)
{
    z_stream stream{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, which is
    // the form a ZIP entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is large enough for the whole result, so the single deflate call with Z_FINISH can
    // end the stream; the buffer is then cut to total_out.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Positions of the fields a test damages.
struct Layout
{
    QList<int> local;     // local header of each entry
    QList<int> directory; // central directory record of each entry
    int end = 0;          // end of central directory record
};

// A one-part archive of the entries, as ZIP writers lay it out.
QByteArray Archive(const QList<Source> &sources, Layout *layout = nullptr)
{
    QByteArray archive;
    QByteArray directory;
    Layout positions;
    for (const Source &source : sources) {
        const QByteArray stored = source.deflate ? RawDeflate(source.data) : source.data;
        // The checksum is taken over the unpacked data, even when the entry is stored deflated.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(source.data.constData()),
                                          uInt(source.data.size())));
        const quint32 method = source.deflate ? 8 : 0;
        positions.local << archive.size();
        // These 26 bytes stand in both headers. They start at offset 4 of the local header and,
        // after the extra "made by" field, at offset 6 of the directory record, so a shared field
        // lies two bytes further on there: the unpacked size is at 22 and at 24.
        const QByteArray common = Le16(20) + Le16(0) + Le16(method) + Le16(0) + Le16(0) + Le32(crc)
                                  + Le32(quint32(stored.size())) + Le32(quint32(source.data.size()))
                                  + Le16(quint32(source.name.size())) + Le16(0);
        const int offset = archive.size();
        archive += Le32(0x04034b50) + common + source.name + stored;
        positions.directory << directory.size();
        directory += Le32(0x02014b50) + Le16(0x0314) + common + Le16(0) + Le16(0) + Le16(0) + Le32(0)
                     + Le32(quint32(offset)) + source.name;
    }
    const int directoryOffset = archive.size();
    // Until here the positions count from the start of the directory; its place in the archive is
    // known only once all entries are written.
    for (int &at : positions.directory)
        at += directoryOffset;
    archive += directory;
    positions.end = archive.size();
    archive += Le32(0x06054b50) + Le16(0) + Le16(0) + Le16(quint32(sources.size())) + Le16(quint32(sources.size()))
               + Le32(quint32(directory.size())) + Le32(quint32(directoryOffset)) + Le16(0);
    if (layout != nullptr)
        *layout = positions;
    return archive;
}

// Overwrites four bytes in place, so the length and every position in Layout stay valid. Two
// neighbouring 16-bit fields are written together.
void Put32(QByteArray &bytes, int at, quint32 v)
{
    bytes.replace(at, 4, Le32(v));
}

// The rows for too many entries and for a large entry go just one past these bounds: 65 entries
// against 64, and (1 << 20) + 1 bytes against 1 << 20.
const ZipDirectory::Limits Generous{64, 1 << 20, 4 << 20, 20};

} // namespace

class TestZipDirectory : public QObject
{
    Q_OBJECT

private slots:
    void entriesOfAWholeArchive();
    void damagedArchivesAreRefused_data();
    void damagedArchivesAreRefused();
};

void TestZipDirectory::entriesOfAWholeArchive()
{
    const QByteArray text = QByteArray("settings ").repeated(500);
    ZipDirectory directory;
    QVERIFY2(directory.Read(Archive({{"a/", {}, false}, {"a/plain.txt", "plain", false}, {"a/packed.txt", text, true}}),
                            Generous),
             qPrintable(directory.Error()));
    QCOMPARE(directory.Entries().size(), 3);
    QVERIFY(directory.Entries()[0].directory);
    QCOMPARE(directory.Entries()[1].data, QByteArray("plain"));
    QCOMPARE(directory.Entries()[2].name, QStringLiteral("a/packed.txt"));
    QCOMPARE(directory.Entries()[2].data, text);
    // Archive writes 0x0314 as "made by"; its high byte, 3, stands for Unix.
    QCOMPARE(directory.Entries()[2].madeBy >> 8, 3u);
    QVERIFY(!directory.Entries()[1].link);

    // Made on Unix with a link's mode (0120777) or a file's (0100644) in the high half.
    Layout layout;
    QByteArray archive = Archive({{"link", "target", false}, {"file", "text", false}}, &layout);
    // Offset 38 of a directory record holds the external attributes, whose high half carries the
    // Unix mode. The same object reads again here, so its entries must be replaced by those of the
    // new archive.
    Put32(archive, layout.directory[0] + 38, 0120777u << 16);
    Put32(archive, layout.directory[1] + 38, 0100644u << 16);
    QVERIFY2(directory.Read(archive, Generous), qPrintable(directory.Error()));
    QVERIFY(directory.Entries()[0].link);
    QVERIFY(!directory.Entries()[1].link);
}

void TestZipDirectory::damagedArchivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("error");

    const QByteArray text = QByteArray("0123456789").repeated(300);
    Layout at;
    // One stored and one deflated entry, so that swapping their headers shows as differing
    // methods. Each row below starts from a fresh copy of this archive and carries only its own
    // damage.
    const QByteArray good = Archive({{"first.cfg", "one", false}, {"second.cfg", text, true}}, &at);
    QByteArray bytes;

    QTest::newRow("no end record") << QByteArray(3000, 'Q') << "no end of central directory";
    QTest::newRow("cut in half") << good.left(good.size() / 2) << "no end of central directory";
    bytes = good;
    // 0x80000000 is negative as a signed 32-bit number, so a size check made on an int would let
    // it through.
    Put32(bytes, at.directory[1] + 20, 0x80000000u);
    QTest::newRow("compressed size of 2 GiB") << bytes << "entry too large: second.cfg";
    bytes = good;
    Put32(bytes, at.directory[1] + 42, 0x80000000u);
    QTest::newRow("local header at 2 GiB") << bytes << "bad local header: second.cfg";
    bytes = good;
    Put32(bytes, at.directory[0] + 42, quint32(at.local[1]));
    QTest::newRow("local header of another entry") << bytes << "methods differ: first.cfg";
    bytes = good;
    // Both headers state 10 bytes, so they agree with each other, and only unpacking the 3000
    // bytes shows that the size is wrong.
    Put32(bytes, at.directory[1] + 24, 10);
    Put32(bytes, at.local[1] + 22, 10);
    QTest::newRow("data longer than stated") << bytes << "data longer than stated: second.cfg";
    bytes = good;
    Put32(bytes, at.directory[0] + 16, 0x12345678u);
    QTest::newRow("CRC differs") << bytes << "CRC mismatch: first.cfg";
    bytes = good;
    bytes[at.directory[0] + 8] = '\x01';
    QTest::newRow("encrypted") << bytes << "encrypted entry first.cfg";
    bytes = good;
    bytes[at.directory[1] + 6] = char(45);
    QTest::newRow("later version needed") << bytes << "later ZIP version needed: second.cfg";
    bytes = good;
    // The directory keeps its size but starts one byte later, so its last byte falls on the first
    // byte of the end record.
    Put32(bytes, at.end + 16, quint32(at.directory[0] + 1));
    QTest::newRow("directory reaching into the end record") << bytes << "central directory out of the file";
    bytes = good;
    // One byte more than lies between the first entry's data (after its 30 + 9 header bytes) and the
    // directory.
    Put32(bytes, at.directory[0] + 20, quint32(at.directory[0] - (30 + 9) + 1));
    QTest::newRow("data reaching into the directory") << bytes << "entry data out of the file: first.cfg";
    QList<Source> many;
    for (int i = 0; i < 65; ++i)
        many.append({"x", "1", false});
    QTest::newRow("more entries than allowed") << Archive(many) << "too many entries";
    QTest::newRow("entry larger than allowed")
        << Archive({{"big", QByteArray((1 << 20) + 1, 'b'), true}}) << "entry too large: big";
    bytes = good;
    // Sets the number of this part to 1 and leaves the part where the directory starts at 0.
    Put32(bytes, at.end + 4, 1);
    QTest::newRow("second part of many") << bytes << "multi-part archive";
}

void TestZipDirectory::damagedArchivesAreRefused()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, error);
    ZipDirectory directory;
    QVERIFY(!directory.Read(archive, Generous));
    QCOMPARE(directory.Error(), error);
    QVERIFY(directory.Entries().isEmpty());
    // NoArchive tells bytes without an end record, which are no ZIP at all, from an archive that
    // is there but refused.
    QCOMPARE(directory.NoArchive(), error == QLatin1String("no end of central directory"));
}

QTEST_GUILESS_MAIN(TestZipDirectory)
#include "tst_ZipDirectory.moc"
