/*
 * Exports a 300-sample database as raw bytes, CSV and VCD, and checks the output against values
 * the test works out from its own table of rows. The database is written once before the tests and
 * opened again for each export, so the tests share a path but no open database. ValuesAt gives the
 * expected signals of a sample, and RunExport sets up and runs one export job. Smaller tests check
 * range parsing, number texts, identifiers and headers without a database. The last tests make
 * exports fail by abort, unusable folder or file size limit, and check that older files survive
 * with nothing left beside them.
 */
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/formats/ExImFileIntfCsv.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"
#include "viewer/shell/export/formats/ExportHeaderWriter.h"
#include "viewer/shell/export/ExportSdf.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"
#include "viewer/shell/export/reading/SampleRangeList.h"

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SdfFileLocal.h"

#include "FstRoundTrip.h"
#include "import/VcdReference.h"
#include "support/FileSizeLimit.h"
#include "support/SmallSdf.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// Lets QTest carry a list of ranges as a data column for addColumn and QFETCH. It has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<SampleRange>)

namespace {

// Rows of the small database (bus, data, a, b) and the samples they begin at; 300 samples.
const QVector<quint16> Rows = {SmallSdf::Row(0x01, 5, 0, 1), SmallSdf::Row(0x02, 5, 1, 1),
                               SmallSdf::Row(0x80, 9, 1, 0), SmallSdf::Row(0x80, 3, 0, 0),
                               SmallSdf::Row(0xff, 3, 1, 0), SmallSdf::Row(0x11, 0, 1, 1)};
// One start per entry of Rows, ascending and beginning with 0. ValuesAt relies on this: it takes
// the last start that is not past n, and falls back to row 0.
const QVector<quint64> Starts = {0, 50, 120, 150, 210, 250};
const quint64 NrOfSamples = 300;

// The value of each signal (bus, data, a, b) at sample n.
QVector<int> ValuesAt(quint64 n)
{
    // Finds the row in force at n. For n = 130 the starts 0, 50 and 120 qualify and 150 does not,
    // so row 2 is used and the result is 128, 9, 1, 0.
    int row = 0;
    for (int i = 0; i < Starts.size(); ++i)
        if (Starts[i] <= n)
            row = i;
    const quint16 r = Rows[row];
    // A row packs bus into bits 0 to 7, data into bits 8 to 11, a into bit 12 and b into bit 13.
    // The order of the list is the column order that the CSV, raw and VCD checks index by.
    return {r & 0xff, (r >> 8) & 0xf, (r >> 12) & 1, (r >> 13) & 1};
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// in the caller.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExportSdf : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the other slots, and runs a test once for each row that the
    // slot of the same name ending in _data adds.
    void initTestCase();
    void rangeTexts_data();
    void rangeTexts();
    void refusedRangeTexts_data();
    void refusedRangeTexts();
    void valueTexts_data();
    void valueTexts();
    void namesAndIdentifiers();
    void csvRowsHoldTheDatabaseValues_data();
    void csvRowsHoldTheDatabaseValues();
    void vcdOfSeveralRangesRunsForwardAndHoldsTheValues();
    void rangesPastTheEndAreRefused();
    void failuresLeaveNoFileAndKeepTheOlderOne();
    void aFileSizeLimitFailsTheExport_data();
    void aFileSizeLimitFailsTheExport();

private:
    // Formats are 0 for raw bytes with a separate header file, 1 for CSV with each sample, 2 for
    // CSV with transitions only, and 3 for VCD. Returns the job's own result, or -100 when the
    // database does not open and -200 when the ranges are refused, so a broken setup cannot pass
    // for the -1 of a failed export.
    int RunExport(int format, int radix, const QList<SampleRange> &ranges, const QString &folder,
                  const QString &name = QStringLiteral("out"), bool abort = false);

    // Holds the database for the whole run and is deleted with the test object. Exports go to a
    // folder of their own in each test, which lets the tests list that folder exactly.
    QTemporaryDir m_dir;
    QString m_database;
};

void TestExportSdf::initTestCase()
{
    // No dialog may open during the run, since nobody is there to close it.
    VelMsgBox::SetShowDialogs(false);
    m_database = m_dir.filePath(QStringLiteral("small.sdf"));
    // A failure here makes Qt Test skip the remaining tests, which would have no database to read.
    QVERIFY(SmallSdf::Write(m_database, Rows, Starts, NrOfSamples));
}

int TestExportSdf::RunExport(int format, int radix, const QList<SampleRange> &ranges,
                             const QString &folder, const QString &name, bool abort)
{
    SdfIntf sdf;
    if (sdf.Open(new SdfFileLocal(m_database)) != 0)
        return -100;
    ExportSdf job;
    job.SetSdfIntf(&sdf);
    job.SetOutputFolder(folder);
    job.SetFileName(name);
    job.SetFileFormat(format);
    job.SetRadix(radix);
    if (job.CheckRanges(ranges) != 0)
        return -200;
    if (abort) {
        // Aborted while the first sample is being written.
        connect(&job, &ExportSdf::Progress, &job, &ExportSdf::Abort);
        job.Abort();
        // Gives -1 only if the run failed and the reason names the abort. Any other outcome
        // becomes 0, so a caller that expects -1 also notices a failure with the wrong reason.
        return job.Run() == -1 && job.ErrorText().contains(QStringLiteral("aborted")) ? -1 : 0;
    }
    return job.Execute();
}

void TestExportSdf::rangeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("multiplier");
    // The expected text is the sorted list without duplicates. In the first row 50 lies within
    // 0-99 and disappears, while 350-500 loses the part it shares with 300-400 and becomes
    // 401-500. Touching ranges stay separate.
    QTest::addColumn<QString>("ranges");
    QTest::newRow("example") << "300-400,0-99,250,350-500,50" << qint64(-1)
                             << "0-99,250,300-400,401-500";
    // A missing number counts as 0, so an empty text selects sample 0, and so does the gap in
    // "1,,2".
    QTest::newRow("empty") << "" << qint64(-1) << "0";
    QTest::newRow("empty part") << "1,,2" << qint64(-1) << "0,1,2";
    QTest::newRow("covered single") << "10-20,15" << qint64(-1) << "10-20";
    QTest::newRow("overlap") << "10-20,15-30" << qint64(-1) << "10-20,21-30";
    // The range with the lower start stays whole, whatever the order in the text: 5-12 is kept and
    // 10-20 shrinks to 13-20.
    QTest::newRow("overlap before") << "10-20,5-12" << qint64(-1) << "5-12,13-20";
    // Reversed bounds are swapped, giving 3-9, and "-5" has an empty start and so means 0-5. The
    // overlap then cuts 3-9 down to 6-9.
    QTest::newRow("reversed") << "9-3,-5" << qint64(-1) << "0-5,6-9";
    QTest::newRow("same single") << "7,7" << qint64(-1) << "7";
    QTest::newRow("single and range") << "7,7-9" << qint64(-1) << "7,8-9";
    QTest::newRow("emptied range dropped") << "5,5-5" << qint64(-1) << "5";
    // With a multiplier the numbers count captures of that many samples. Capture 2 of 1000 samples
    // covers 2000 to 2999, so even a single number turns into a range; -1 means no scaling.
    QTest::newRow("capture") << "2" << qint64(1000) << "2000-2999";
    QTest::newRow("captures") << "0-1" << qint64(1000) << "0-1999";
}

static QString RangesText(const QList<SampleRange> &ranges)
{
    QStringList parts;
    for (const SampleRange &r : ranges)
        parts << (r.IsSingle() ? QString::number(r.Start())
                               : QStringLiteral("%1-%2").arg(r.Start()).arg(r.End()));
    return parts.join(QLatin1Char(','));
}

void TestExportSdf::rangeTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, multiplier);
    QFETCH(QString, ranges);
    SampleRangeList list;
    list.SetMultiplier(multiplier);
    QVERIFY(list.Parse(text));
    QCOMPARE(RangesText(list.Ranges()), ranges);
}

void TestExportSdf::refusedRangeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("multiplier");
    // The number is 2 to the power of 63, one more than a qint64 can hold.
    QTest::newRow("past 63 bits") << "0-9223372036854775808" << qint64(-1);
    // The start still fits after scaling, at 9223372036854775000. The last sample of that capture,
    // 999 further on, passes the limit of 9223372036854775807, so the end of the capture has to be
    // checked too.
    QTest::newRow("scaled past 63 bits") << "9223372036854775" << qint64(1000);
    QTest::newRow("no captures") << "1" << qint64(0);
}

void TestExportSdf::refusedRangeTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, multiplier);
    SampleRangeList list;
    list.SetMultiplier(multiplier);
    QVERIFY(!list.Parse(text));
    // A refused text must leave no ranges behind, not even those read before the bad part.
    QVERIFY(list.Ranges().isEmpty());
    QVERIFY(!list.ErrorText().isEmpty());
}

void TestExportSdf::valueTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("radix");
    QTest::addColumn<QByteArray>("text");
    // Values lie in memory with the low byte first. The lengths are given explicitly because a
    // QByteArray made from a plain literal would stop at the first zero byte.
    QTest::newRow("1 bit hex") << QByteArray("\x01", 1) << 1 << 1 << QByteArray("1");
    // Hex writes two digits for each byte, so 12 bits give four digits, "0a34". The single bit
    // above is the exception, with one digit.
    QTest::newRow("12 bit hex") << QByteArray("\x34\x0a", 2) << 12 << 1 << QByteArray("0a34");
    QTest::newRow("9 bit bin") << QByteArray("\x05\x01", 2) << 9 << 0 << QByteArray("100000101");
    QTest::newRow("uint") << QByteArray("\xff\x0f", 2) << 12 << 2 << QByteArray("4095");
    // Radix 3 reads 12 set bits as two's complement, hence -1. Radix 4 in the next row takes bit
    // 11 as the sign and the rest as the magnitude, so 0x801 is also -1.
    QTest::newRow("twos") << QByteArray("\xff\x0f", 2) << 12 << 3 << QByteArray("-1");
    QTest::newRow("sign bit") << QByteArray("\x01\x08", 2) << 12 << 4 << QByteArray("-1");
    // 2 to the power of 64 does not fit a 64-bit integer, so this row fails if the conversion goes
    // through one.
    QTest::newRow("65 bit uint")
        << QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00\x01", 9) << 65 << 2
        << QByteArray("18446744073709551616");
    QTest::newRow("other radix") << QByteArray("\x01", 1) << 8 << 7 << QByteArray();
}

void TestExportSdf::valueTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, radix);
    QFETCH(QByteArray, text);
    BigNumberText numbers;
    QCOMPARE(ExImFileIntfCsv::ValueText(numbers, reinterpret_cast<const uchar *>(bytes.constData()),
                                        width, radix),
             text);
    // No value yet reads as 0.
    if (radix == 2)
        QCOMPARE(ExImFileIntfCsv::ValueText(numbers, nullptr, width, radix), QByteArray("0"));
}

void TestExportSdf::namesAndIdentifiers()
{
    // Identifiers are numbers in base 26 with a as the digit 0, highest digit first. 26 is 1 * 26
    // + 0 and gives "ba"; 675 is 25 * 26 + 25 and gives "zz".
    const QList<QPair<int, QByteArray>> ids = {{0, "a"}, {25, "z"}, {26, "ba"}, {675, "zz"}, {676, "baa"}};
    for (const auto &id : ids)
        QCOMPARE(ExImFileIntfVcd::Identifier(id.first), id.second);
    QCOMPARE(ExImFileIntfVcd::VariableName(QStringLiteral("a b\tc")), QByteArray("a_b_c"));

    ExportSignalList list;
    list.Append(new ExportSignal(QStringLiteral("x,y"), 1, 0, 1));
    list.Append(new ExportSignal(QStringLiteral("q\"t"), 9, 1, 3));
    list.Append(new ExportSignal(QStringLiteral("w"), 16, 10, 2));
    QByteArray text;
    ExportHeaderWriter header(&list, &text);
    header.SetFlags(ExportHeaderWriter::Names | ExportHeaderWriter::Widths |
                    ExportHeaderWriter::ByteOffsets | ExportHeaderWriter::RadixNames);
    header.Write();
    // Names with a comma or a quote are quoted, with inner quotes doubled. Byte offsets add up
    // whole bytes: 1 bit takes one byte and 9 bits take two, so the third signal begins at byte 3.
    // Radix 3 leaves its cell empty.
    QCOMPARE(text, QByteArray("# Sample Nr,\"x,y\",\"q\"\"t\",w\n# -,1,9,16\n# -,0,1,3\n"
                              "# -,hex,,uint\n\n"));
}

void TestExportSdf::csvRowsHoldTheDatabaseValues_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<SampleRange>>("ranges");
    const QList<SampleRange> whole = {SampleRange(0, 299)};
    const QList<SampleRange> middle = {SampleRange(100, 199)};
    const QList<SampleRange> two = {SampleRange(0, 99), SampleRange(200, 299)};
    QTest::newRow("all samples, whole") << 1 << whole;
    QTest::newRow("all samples, 100-199") << 1 << middle;
    QTest::newRow("all samples, two ranges") << 1 << two;
    QTest::newRow("transitions, whole") << 2 << whole;
    QTest::newRow("transitions, 100-199") << 2 << middle;
    QTest::newRow("transitions, two ranges") << 2 << two;
    QTest::newRow("raw, two ranges") << 0 << two;
}

void TestExportSdf::csvRowsHoldTheDatabaseValues()
{
    QFETCH(int, format);
    QFETCH(QList<SampleRange>, ranges);
    QTemporaryDir out;
    QCOMPARE(RunExport(format, 2, ranges, out.path()), 0);
    if (format == 0) {
        const QByteArray header = ReadAll(out.filePath(QStringLiteral("out.hdr")));
        QCOMPARE(header, QByteArray("# Sample Nr,bus,data,a,b\n# -,8,4,1,1\n# -,0,1,2,3\n\n"));
        const QByteArray raw = ReadAll(out.filePath(QStringLiteral("out.raw")));
        // Counts the bytes expected so far. Each sample takes four, one per signal, even for the
        // 1-bit ones, and the ranges follow each other without a gap, so two ranges of 100 samples
        // make 800 bytes.
        int at = 0;
        for (const SampleRange &r : ranges) {
            for (qint64 n = r.Start(); n <= r.Last(); ++n, at += 4) {
                const QVector<int> v = ValuesAt(quint64(n));
                for (int s = 0; s < 4; ++s)
                    QCOMPARE(int(quint8(raw.at(at + s))), v[s]);
            }
        }
        QCOMPARE(raw.size(), at);
        return;
    }
    const QList<QByteArray> lines = ReadAll(out.filePath(QStringLiteral("out.csv"))).split('\n');
    QCOMPARE(lines.mid(0, 4), (QList<QByteArray>{"# Sample Nr,bus,data,a,b", "# -,8,4,1,1",
                                                 "# -,uint,uint,uint,uint", ""}));
    int line = 4;
    for (const SampleRange &r : ranges) {
        // Begins empty for each range, because a range opens with a full row even if nothing
        // changed since the range before.
        QVector<int> previous;
        for (qint64 n = r.Start(); n <= r.Last(); ++n) {
            const QVector<int> v = ValuesAt(quint64(n));
            // For 100-199 only samples 100, 120 and 150 remain, written as 0, 20 and 50 since the
            // sample number counts from the start of its range.
            if (format == 2 && n != r.Start() && v == previous)
                continue;
            previous = v;
            const QByteArray expected = QByteArray::number(n - r.Start()) + ',' +
                                        QByteArray::number(v[0]) + ',' + QByteArray::number(v[1]) +
                                        ',' + QByteArray::number(v[2]) + ',' +
                                        QByteArray::number(v[3]);
            QCOMPARE(lines.value(line++), expected);
        }
    }
    QCOMPARE(lines.size(), line + 1); // the last row ends the file with its line end
}

void TestExportSdf::vcdOfSeveralRangesRunsForwardAndHoldsTheValues()
{
    QTemporaryDir out;
    const QList<SampleRange> ranges = {SampleRange(0, 99), SampleRange(200, 299)};
    QCOMPARE(RunExport(3, 1, ranges, out.path()), 0);
    const QString vcd = out.filePath(QStringLiteral("out.vcd"));
    const QByteArray text = ReadAll(vcd);
    qint64 last = -1;
    for (const QByteArray &l : text.split('\n')) {
        if (l.startsWith('#')) {
            // Times must rise strictly across the join of the two ranges, where the sample number
            // jumps from 99 to 200.
            QVERIFY2(l.mid(1).toLongLong() > last, l.constData());
            last = l.mid(1).toLongLong();
        }
    }
    // The last change is sample 250, at time 150. The file must still end with time 199, or the
    // length of the export would be lost.
    QCOMPARE(last, qint64(199));

    // The file passes the converter and its round trip holds every value at every time.
    const QByteArray back = FstRoundTrip::Run(vcd);
    QVERIFY(!back.isEmpty());
    for (const QByteArray &source : {text, back}) {
        const QMap<QString, VcdReference::Signal> read = VcdReference::Read(source);
        const QStringList names = {"bus", "data", "a", "b"};
        for (int s = 0; s < names.size(); ++s) {
            const VcdReference::Signal sig = read.value(QStringLiteral("/DUT/") + names[s]);
            QVERIFY(!sig.changes.isEmpty());
            for (quint64 t = 0; t < 200; ++t) {
                // The second range follows the first directly in time, so time 100 is sample 200
                // and time 110 is sample 210.
                const quint64 n = t < 100 ? t : t + 100;
                QByteArray value;
                for (const VcdReference::Change &c : sig.changes)
                    if (c.time <= t)
                        value = c.value;
                // The loop above keeps the last change not later than t, which needs the changes
                // in time order and a first one at time 0. The widest signal has 8 bits, so the
                // first byte holds the whole value.
                QCOMPARE(int(quint8(value.at(0))), ValuesAt(n)[s]);
            }
        }
    }
}

void TestExportSdf::rangesPastTheEndAreRefused()
{
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(m_database)), 0);
    ExportSdf job;
    job.SetSdfIntf(&sdf);
    QCOMPARE(job.CheckRanges({SampleRange(5, -1), SampleRange(10, 19)}), 0);
    // An end of -1 marks a single sample, so the total is 1 + 10.
    QCOMPARE(job.Total(), quint64(11));
    // The last sample is 299. A range that begins inside and ends at 300 gives -2, while the
    // single sample 300 below gives -1.
    QCOMPARE(job.CheckRanges({SampleRange(250, 300)}), -2);
    QCOMPARE(job.CheckRanges({SampleRange(300, -1)}), -1);
}

void TestExportSdf::failuresLeaveNoFileAndKeepTheOlderOne()
{
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("out.csv"));
    {
        QFile older(csv);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    // Aborted: nothing written over the older file, no other file left.
    QCOMPARE(RunExport(1, 1, {SampleRange(0, 299)}, out.path(), QStringLiteral("out"), true), -1);
    QCOMPARE(ReadAll(csv), QByteArray("older"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"out.csv"});

    // A folder that is a file, then a read-only folder (root writes into any folder).
    for (int format : {0, 1, 2, 3})
        QCOMPARE(RunExport(format, 1, {SampleRange(0, 299)}, csv), -1);
    QCOMPARE(ReadAll(csv), QByteArray("older"));

    // A read-only folder holding older files. Root writes into any folder: there the folder is
    // made immutable as well, where the file system allows it.
    QDir(out.path()).mkdir(QStringLiteral("ro"));
    const QString ro = out.filePath(QStringLiteral("ro"));
    // In name order, as entryList returns them for the comparison below. CSV and VCD exports aim
    // at these two files; the raw export has no older file, so anything it left would show as an
    // extra entry.
    const QStringList older = {QStringLiteral("out.csv"), QStringLiteral("out.vcd")};
    for (const QString &name : older) {
        QFile file(ro + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    // Without write permission files can still be listed and read, but not created, renamed or
    // removed in the folder.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    const bool immutable =
        ::geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), ro}) == 0;
    // A failed QCOMPARE returns from the test at once, so the folder is restored by a guard. The
    // guard runs before the temporary folder is deleted, which needs write access. The immutable
    // flag goes first, because permissions cannot change while it is set.
    const auto writable = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ro});
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (::geteuid() != 0 || immutable) {
        for (int format : {0, 1, 2, 3})
            QCOMPARE(RunExport(format, 1, {SampleRange(0, 299)}, ro), -1);
        // Hidden files are listed too, so that a leftover temporary file is noticed.
        QCOMPARE(QDir(ro).entryList(QDir::Files | QDir::Hidden), older);
        for (const QString &name : older)
            QCOMPARE(ReadAll(ro + QLatin1Char('/') + name), QByteArray("older"));
    } else {
        qInfo("read-only folder not tried: running as root without an immutable folder");
    }
}

// A disk that takes only part of the export (here a file size limit, whose writes fail as a full
// disk's do): the export fails with the system's reason, whether the write that meets the limit
// is taken in part or not at all, and the older file of that name stays.
void TestExportSdf::aFileSizeLimitFailsTheExport_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("percent"); // of the whole export's size
    for (int format : {0, 1, 2, 3}) {
        for (int percent : {10, 50})
            QTest::addRow("format %d, %d %% of it", format, percent) << format << percent;
    }
}

void TestExportSdf::aFileSizeLimitFailsTheExport()
{
    QFETCH(int, format);
    QFETCH(int, percent);
    QTemporaryDir whole;
    QCOMPARE(RunExport(format, 1, {SampleRange(0, 299)}, whole.path(), QStringLiteral("out")), 0);
    qint64 size = 0;
    // The limit applies to each file separately, so the largest one counts. For raw output that is
    // 300 samples of 4 bytes, 1200 bytes, which gives limits of 120 and 600.
    for (const QFileInfo &file : QDir(whole.path()).entryInfoList(QDir::Files))
        size = qMax(size, file.size());
    const rlim_t limit = rlim_t(size * percent / 100);

    QTemporaryDir out;
    // For format 3 this is the file the export would replace. For the others it is a bystander,
    // and the only file that may be left at the end.
    const QString vcd = out.filePath(QStringLiteral("out.vcd"));
    {
        QFile older(vcd);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    // The outcome comes back as one text, code and reason together, and is checked afterwards,
    // since the QTest macros return without a value and cannot be used in a function that returns
    // one.
    const FileSizeLimit::Answer answer = FileSizeLimit::RunLimited(limit, [&] {
        SdfIntf sdf;
        sdf.Open(new SdfFileLocal(m_database));
        ExportSdf job;
        job.SetSdfIntf(&sdf);
        job.SetOutputFolder(out.path());
        job.SetFileName(QStringLiteral("out"));
        job.SetFileFormat(format);
        job.CheckRanges({SampleRange(0, 299)});
        const int result = job.Run();
        return QByteArray::number(result) + ": " + job.ErrorText().toUtf8();
    });
    QVERIFY(answer.ended);
    QVERIFY2(answer.text.startsWith("-1: Cannot write "), answer.text.constData());
    // EFBIG is the error of a write past the file size limit. Finding its text at the end shows
    // that the reason of the failed write reached the user's message.
    QVERIFY2(answer.text.endsWith(": " + QByteArray(std::strerror(EFBIG))), answer.text.constData());
    QCOMPARE(ReadAll(vcd), QByteArray("older"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.vcd"});
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included here, after the definition.
QTEST_MAIN(TestExportSdf)
#include "tst_ExportSdf.moc"
