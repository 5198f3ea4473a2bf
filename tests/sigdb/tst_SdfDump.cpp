/*
 * Runs the sdfdump program as a separate process and checks its exit code and printed text. The
 * input is the golden file as it stands, a damaged copy of it, or a database made here with
 * SdfFileWriter. The writer tests follow one order: set the file name and definitions, open, write
 * any blocks, finish, and only then dump. Blocks are built by hand, so their values need not agree
 * with each other; the tests pin how bytes are read, not how signals are derived.
 */
#include "SdfWriterTestSupport.h"

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/format/SdfFormat.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The dump tool decodes files on its own; these tests hold it to the golden file and to the
// format's rules, and let it read back what the writer produced.
namespace {

const QString kGolden = VEL_TEST_FIXTURES "/sigdb/one_signal.sdf";

struct Run
{
    // Stays -1 if the tool did not finish, and becomes -2 if it crashed, so neither can pass for a
    // real exit code expected by a test.
    int exitCode = -1;
    QString out;
    QString err;
};

Run dump(const QStringList &args)
{
    QProcess p;
    p.start(VEL_BINARY_DIR "/bin/sdfdump", args);
    Run r;
    // Also taken when the program could not be started. The output strings then stay empty, and
    // the exit code is what shows the failure.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The start sample, entry count and level are passed beside the bytes and are not derived from
// them, so a caller must keep them in step: three entries in the bytes need a count of 3.
int writeBlock(SdfFileWriter &writer, const QByteArray &bytes, const EncSignalDefinition *d, quint64 start,
               quint32 entries, int level)
{
    BlockRecord b = makeBlock(bytes, d, start, entries, level);
    return writer.WriteBlock(b);
}

} // namespace

class tst_SdfDump : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile_data();
    void goldenFile();
    void brokenFiles_data();
    void brokenFiles();
    void readsBackAppendedSection();
    void readsBackFoldedLevelAndNoTrigger();
    void readsBackADatabaseWithoutRows();
};

void tst_SdfDump::goldenFile_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("expected");
    QTest::newRow("contents") << QStringList() << QString("one_signal.txt");
    // The two numbers after --entries are the signal id and the level.
    QTest::newRow("entries") << QStringList{"--entries", "1", "0"} << QString("one_signal_entries.txt");
}

void tst_SdfDump::goldenFile()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, expected);
    const Run r = dump(QStringList{kGolden} + extra);
    // Checked before the exit code, so that a failure shows the message of the tool and not just a
    // number.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QString golden = QString::fromUtf8(readAll(VEL_TEST_FIXTURES "/sigdb/" + expected));
    // Any string ends with an empty one, so without this check a golden text that could not be
    // read would let the next comparison pass.
    QVERIFY(!golden.isEmpty());
    // Only the end of the output is held to the golden text; what the tool prints before it may
    // vary.
    QVERIFY2(r.out.endsWith(golden), qPrintable(r.out));
}

void tst_SdfDump::brokenFiles_data()
{
    // Each row changes the golden file: (offset, new bytes), or truncates it (negative offset).
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // Two failures are told apart: 2 for a file that is unfinished or lists no section, 3 for
    // content that breaks the format.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("new file being written") << 0 << QByteArray::fromHex("00") << 2 << "unfinished";
    QTest::newRow("append in progress") << 0 << QByteArray::fromHex("81") << 2 << "unfinished";
    QTest::newRow("foreign identifier") << 16 << QByteArray::fromHex("E5") << 3 << "identifier";
    QTest::newRow("unknown header tag") << 28 << QByteArray::fromHex("07") << 3 << "unknown header tag";
    QTest::newRow("no section record") << 22 << QByteArray::fromHex("04342200000000") << 2 << "no section";
    QTest::newRow("section past the end") << 23 << QByteArray::fromHex("3F") << 3 << "past the end";
    // The minus sign marks a length to keep: the first 1030 bytes stay, which ends the file before
    // the section at 1038. The next row keeps 1062 and so cuts into the samples info at 1058.
    QTest::newRow("truncated block") << -1030 << QByteArray() << 3 << "past the end";
    QTest::newRow("truncated SamplesInfo") << -1062 << QByteArray() << 3 << "past the end";
    QTest::newRow("index values not triples") << 1052 << QByteArray::fromHex("14") << 3 << "whole triples";
    QTest::newRow("compact not shortest") << 1039 << QByteArray::fromHex("01") << 3 << "shortest form";
    // The space is there for reading; fromHex skips it, so three bytes are replaced.
    QTest::newRow("repeated value") << 1027 << QByteArray::fromHex("13 0500") << 3 << "repeats";
    QTest::newRow("first offset not 0") << 1024 << QByteArray::fromHex("11") << 3 << "starts with time offset";
    QTest::newRow("no captures") << 1062 << QByteArray::fromHex("10") << 3 << "refused by readers";
    QTest::newRow("garbage after header end") << 500 << QByteArray::fromHex("01") << 3 << "not zero";
}

void tst_SdfDump::brokenFiles()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Each row starts from a fresh copy of the golden file. Replacements are as long as what they
    // overwrite, so all later offsets stay valid and the one change is the only damage.
    QByteArray file = readAll(kGolden);
    if (offset < 0)
        file.truncate(-offset);
    else
        file.replace(offset, bytes.size(), bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.sdf");
    QVERIFY(writeFile(path, file));
    // Entries are requested for each row, because some rows alter bytes inside the block of signal
    // 1.
    const Run r = dump({path, "--entries", "1", "0"});
    QCOMPARE(r.exitCode, exitCode);
    // Both streams are searched, so the test does not fix which one carries the message.
    QVERIFY2((r.out + r.err).contains(message), qPrintable(r.out + r.err));
}

void tst_SdfDump::readsBackAppendedSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("appended.sdf");
    QVERIFY(writeFile(path, readAll(kGolden)));

    // Holds just the two new signals. Signal 1 is already defined in the golden file and is not
    // written again.
    EncSignalDefinitionList derived;
    EncSignalDefinition bit = makeDefinition(2, SdfFormat::kFlagBit | SdfFormat::kFlagBitOfBus, 1, "count[4]");
    bit.SetSourceId(1);
    derived.Add(bit);
    EncSignalDefinition bus = makeDefinition(3, SdfFormat::kFlagBus | SdfFormat::kFlagBusOfBits, 2, "pair");
    // The same member twice is deliberate: the bus is two bits wide and must be listed as 2,2, so
    // a reader may not drop the repeat.
    bus.AddMember(2);
    bus.AddMember(2);
    derived.Add(bus);

    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&derived);
    // True appends to the existing file; the tests that create a new one pass false.
    QCOMPARE(writer.Open(true), 0);
    // Sample 300 does not fit in one byte, so this block also covers a larger time offset.
    QCOMPARE(writeBlock(writer, level0Block(1, {{0, 0}, {3, 1}, {300, 0}}), derived.Find(2), 0, 3, 0), 0);
    QCOMPARE(writeBlock(writer, level0Block(1, {{0, 0}, {3, 3}}), derived.Find(3), 0, 2, 0), 0);
    SdfCloseOptions options;
    // Clearing first leaves just the options set below. Samples info is not among them, since the
    // golden file has its own, and the listing accordingly shows one samples-info beside two
    // sections.
    options.Clear();
    options.SetWriteSignalSection(true);
    options.SetUpdateSectionList(true);
    // Header offset at which the new section is recorded. The listing checked below then has the
    // header end at 32.
    options.SetSectionListPosition(29);
    QCOMPARE(writer.Finish(options), 0);

    const Run r = dump({path, "--entries", "2", "0"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Both sections are listed, and reading both gives the captured and the derived signals.
    QVERIFY2(r.out.contains("  section 1038\n  samples-info 1058\n  section 1078\n  end 32\n"), qPrintable(r.out));
    // The captured signal must survive the append, so it is checked beside the new ones.
    QVERIFY(r.out.contains("  signal 1 flags 0x0002 width 12 name \"count\"\n"));
    // The printed flags are the two constants combined: 0x0001 for a bit and 0x0004 for a bit of a
    // bus.
    QVERIFY(r.out.contains("  signal 2 flags 0x0005 width 1 source 1 name \"count[4]\"\n"));
    QVERIFY(r.out.contains("  signal 3 flags 0x000a width 2 members 2,2 name \"pair\"\n"));
    QVERIFY(r.out.contains("entries signal 2 level 0:\n  block offset 1067 start 0 entries 3\n"
                           "    0 0x00\n    3 0x01\n    300 0x00\n"));
}

void tst_SdfDump::readsBackFoldedLevelAndNoTrigger()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("folded.sdf");
    EncSignalDefinitionList list;
    list.Add(makeDefinition(1, SdfFormat::kFlagBit, 1, "clk"));
    list.Add(makeDefinition(2, SdfFormat::kFlagBus, 16, "data"));
    SamplesInfo info;
    info.SetNrOfSamples(64);
    info.SetNrOfCaptures(1);
    info.SetTriggerPosition(quint64(qint64(-1))); // an immediate run
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    QCOMPARE(writer.Open(false), 0);
    QCOMPARE(writeBlock(writer, level0Block(1, {{0, 0}, {3, 1}, {20, 0}}), list.Find(1), 0, 3, 0), 0);
    // A single value at level 0, although the level 1 entries written below also mention 0x0001.
    // Each level is printed from its own block, so the mismatch does no harm here.
    QCOMPARE(writeBlock(writer, level0Block(2, {{0, 0x1234}}), list.Find(2), 0, 1, 0), 0);
    // Level 1 of the bit: [0, 16) went 0 -> 1 with a change, [20, ...) stays 0.
    QCOMPARE(writeBlock(writer, QByteArray::fromHex("10 06 14 00"), list.Find(1), 0, 2, 1), 0);
    // Level 1 of the bus: first, last, minimum, maximum. Two windows that went the same way give
    // equal entries, which a folded level may hold.
    QCOMPARE(writeBlock(writer, QByteArray::fromHex("10 3412 0100 0100 3412 2010 3412 0100 0100 3412"),
                        list.Find(2), 0, 2, 1),
             0);
    SdfCloseOptions options;
    // A new file has neither definitions nor samples info yet, so it is finished with the new-file
    // defaults and not with the narrow choice used for an append.
    options.SetNewFileDefaults();
    QCOMPARE(writer.Finish(options), 0);

    Run r = dump({path, "--entries", "1", "1"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("  trigger none\n"), qPrintable(r.out));
    QVERIFY(r.out.contains("    0 first 0 last 1 change 1\n    4 first 0 last 0 change 0\n"));
    r = dump({path, "--entries", "2", "1"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    // Values are stored with the low byte first, so 34 12 prints as 0x1234. The two windows carry
    // equal figures and must both appear; at level 0 a repeated value is an error.
    QVERIFY2(r.out.contains("    0 first 0x1234 last 0x0001 min 0x0001 max 0x1234\n"
                            "    16 first 0x1234 last 0x0001 min 0x0001 max 0x1234\n"),
             qPrintable(r.out));
}

void tst_SdfDump::readsBackADatabaseWithoutRows()
{
    // A capture of zero rows: definitions, no blocks, 0 samples. Readers open it; so does the tool.
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.sdf");
    EncSignalDefinitionList list;
    list.Add(makeDefinition(1, SdfFormat::kFlagBit, 1, "a"));
    list.Add(makeDefinition(2, SdfFormat::kFlagBus, 12, "b"));
    // The number of samples is left unset and must come out as 0. One capture is set because the
    // tool rejects a file with none.
    SamplesInfo info;
    info.SetNrOfCaptures(1);
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    // Finish follows directly after Open with no block between, which must still give a complete
    // file.
    QCOMPARE(writer.Open(false), 0);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    QCOMPARE(writer.Finish(options), 0);

    // Asks for the entries of a signal that is defined but has no block; the tool must answer with
    // success and not treat it as missing.
    const Run r = dump({path, "--entries", "2", "0"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY2(r.out.contains("samples 0") && r.out.contains("none"), qPrintable(r.out));
}

QTEST_GUILESS_MAIN(tst_SdfDump)
#include "tst_SdfDump.moc"
