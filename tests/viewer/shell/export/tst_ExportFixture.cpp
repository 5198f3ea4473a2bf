// Exports of a database with signals of many widths, a late start and enough signals for
// three-letter VCD identifiers, checked against the rows it was written from.

#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/export/ExportSdf.h"

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/write/SdfCloseOptions.h"

#include "FstRoundTrip.h"
#include "import/VcdReference.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

Q_DECLARE_METATYPE(QList<SampleRange>)

namespace {

const QVector<int> Widths = {1, 3, 9, 12, 16, 64, 65, 100};
const int NrOfSignals = 700; // the rest are single bits
const quint64 NrOfSamples = 300;
const quint64 FirstSample = 50; // no signal has a value before it

struct Fixture
{
    QVector<int> widths;
    QVector<int> offsets;
    int rowSize = 0;
    QVector<QByteArray> rows;
    QVector<quint64> starts;

    int Width(int s) const { return widths[s]; }
    // The value of signal s at sample n; empty before the first row.
    QByteArray Value(int s, quint64 n) const
    {
        int row = -1;
        for (int i = 0; i < starts.size(); ++i)
            if (starts[i] <= n)
                row = i;
        if (row < 0)
            return QByteArray();
        QByteArray v((widths[s] + 7) / 8, '\0');
        for (int b = 0; b < widths[s]; ++b) {
            const int bit = offsets[s] + b;
            if (quint8(rows[row][bit / 8]) & (1u << (bit % 8)))
                v[b / 8] = char(quint8(v[b / 8]) | (1u << (b % 8)));
        }
        return v;
    }
};

Fixture MakeFixture()
{
    Fixture f;
    int offset = 0;
    for (int s = 0; s < NrOfSignals; ++s) {
        f.widths.append(s < Widths.size() ? Widths[s] : 1);
        f.offsets.append(offset);
        offset += f.widths.last();
    }
    f.rowSize = (offset + 7) / 8;
    std::mt19937 rng(7);
    for (quint64 n = FirstSample; n < NrOfSamples; n += 1 + rng() % 13) {
        QByteArray row(f.rowSize, '\0');
        for (char &c : row)
            c = char(rng());
        // Most single bits keep their value from the row before.
        if (!f.rows.isEmpty())
            for (int i = 40; i < f.rowSize; ++i)
                if (rng() % 4 != 0)
                    row[i] = f.rows.last()[i];
        f.rows.append(row);
        f.starts.append(n);
    }
    return f;
}

bool WriteFixture(const Fixture &f, const QString &path)
{
    EncSignalDefinitionList definitions;
    for (int s = 0; s < f.widths.size(); ++s) {
        EncSignalDefinition d;
        d.SetId(s + 1);
        d.SetFlags(f.widths[s] == 1 ? 1 : 2);
        d.SetWidth(f.widths[s]);
        d.SetBitOffset(f.offsets[s]);
        d.SetName(QStringLiteral("sig %1").arg(s)); // a space: VCD names become "sig_<n>"
        definitions.Add(d);
    }
    SamplesInfo info;
    info.SetNrOfSamples(NrOfSamples);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(f.rowSize);
    encoder.SetTimestamped(true);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    QByteArray all;
    for (const QByteArray &r : f.rows)
        all += r;
    bool ok = encoder.Open(false) == 0;
    ok = ok && encoder.WriteSamplesWithTimestamps(reinterpret_cast<const quint8 *>(all.constData()),
                                                  f.starts.constData(), quint32(f.rows.size())) == 0;
    ok = ok && encoder.Flush() == 0;
    return encoder.Close(&options) == 0 && ok;
}

QByteArray Binary(const QByteArray &value, int width)
{
    QByteArray text;
    for (int b = width - 1; b >= 0; --b)
        text += value.isEmpty() ? '0' : ((quint8(value[b / 8]) >> (b % 8)) & 1 ? '1' : '0');
    return text;
}

QByteArray Hex(const QByteArray &value, int width)
{
    if (width == 1)
        return Binary(value, 1);
    QByteArray bytes = value.isEmpty() ? QByteArray((width + 7) / 8, '\0') : value;
    std::reverse(bytes.begin(), bytes.end());
    return bytes.toHex();
}

// The decimal text of a value of up to 127 bits: unsigned (radix 2), two's complement (3) or
// sign and magnitude (4).
QByteArray Decimal(const QByteArray &value, int width, int radix)
{
    unsigned __int128 v = 0;
    for (int b = value.size() - 1; b >= 0; --b)
        v = (v << 8) | quint8(value[b]);
    const unsigned __int128 top = static_cast<unsigned __int128>(1) << (width - 1);
    bool negative = false;
    if (radix == 3 && (v & top) != 0) {
        v = (top << 1) - v;
        negative = true;
    } else if (radix == 4 && (v & top) != 0) {
        v &= top - 1;
        negative = v != 0;
    }
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return negative ? '-' + digits : digits;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A golden file of the fixture's exports.
QByteArray Golden(const char *name)
{
    return ReadAll(QStringLiteral(VEL_TEST_FIXTURES "/export/") + QLatin1String(name));
}

// A job exporting the database to folder/fx in the format, with the radix; runBudget: the VCD run
// budget, 0 for the default; readThreads: the VCD reading threads, -1 for the default.
void SetUp(ExportSdf &job, SdfIntf *sdf, const QString &folder, int format, int radix = 1,
           int runBudget = 0, int readThreads = -1)
{
    job.SetSdfIntf(sdf);
    job.SetOutputFolder(folder);
    job.SetFileName(QStringLiteral("fx"));
    job.SetFileFormat(format);
    job.SetRadix(radix);
    if (runBudget > 0)
        job.SetVcdRunBudget(size_t(runBudget));
    if (readThreads >= 0)
        job.SetVcdReadThreads(readThreads);
}

// A VCD export's text after its first line, which holds the time of day.
QByteArray VcdBody(const QString &folder)
{
    const QByteArray text = ReadAll(folder + QStringLiteral("/fx.vcd"));
    return text.mid(text.indexOf('\n'));
}

QList<quint64> Samples(const QList<SampleRange> &ranges)
{
    QList<quint64> samples;
    for (const SampleRange &r : ranges)
        for (qint64 n = r.Start(); n <= r.Last(); ++n)
            samples.append(quint64(n));
    return samples;
}

} // namespace

class TestExportFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exports_data();
    void exports();
    void wavesOfTheConfigurationInItsOrder_data();
    void wavesOfTheConfigurationInItsOrder();
    void vcdIsTheSameWhateverTheRunLength_data();
    void vcdIsTheSameWhateverTheRunLength();
    void vcdWriteFailureInTheMiddleEndsTheExport_data();
    void vcdWriteFailureInTheMiddleEndsTheExport();
    void vcdReadInPartsIsTheOneReaderText_data();
    void vcdReadInPartsIsTheOneReaderText();
    void vcdReadInPartsOfADamagedDatabase_data();
    void vcdReadInPartsOfADamagedDatabase();
    void vcdReadInPartsCancelledInTheMiddle();

private:
    // A wave of the signal, selected or not, appended below parent.
    struct Shown
    {
        quint32 id;
        bool selected;
        int parent; // index of an earlier wave, or -1 for the top level
    };
    // runBudget: the VCD run budget, 0 for the default; readThreads: the VCD reading threads,
    // -1 for the default.
    int Run(int format, int radix, const QList<SampleRange> &ranges, const QString &folder,
            int selection = 0, const QVector<Shown> &waves = {}, int runBudget = 0,
            int readThreads = -1);

    QTemporaryDir m_dir;
    QString m_database;
    Fixture m_fixture;
};

void TestExportFixture::initTestCase()
{
    VelMsgBox::SetShowDialogs(false);
    m_fixture = MakeFixture();
    m_database = m_dir.filePath(QStringLiteral("fixture.sdf"));
    QVERIFY(WriteFixture(m_fixture, m_database));
}

int TestExportFixture::Run(int format, int radix, const QList<SampleRange> &ranges,
                           const QString &folder, int selection, const QVector<Shown> &waves,
                           int runBudget, int readThreads)
{
    SdfIntf sdf;
    if (sdf.Open(new SdfFileLocal(m_database)) != 0)
        return -100;
    int counter = 1;
    WavesCfg cfg(&sdf);
    cfg.SetIdCounter(&counter);
    cfg.ClearAll(true);
    QVector<WaveCfg *> made;
    for (const Shown &shown : waves) {
        auto *wave = new WaveCfg;
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(shown.id);
        // Renamed in the viewer: the files name the database's signals all the same.
        wave->SetName(QStringLiteral("shown %1").arg(shown.id));
        wave->SetSelected(shown.selected);
        CfgObject *parent = shown.parent < 0 ? static_cast<CfgObject *>(&cfg) : made[shown.parent];
        parent->AppendChildren({wave}, true);
        // Buses stay collapsed: their members are exported all the same.
        parent->SetExpanded(parent == &cfg);
        made.append(wave);
    }
    ExportSdf job;
    SetUp(job, &sdf, folder, format, radix, runBudget, readThreads);
    job.SetSignalSelection(selection);
    job.SetWavesCfg(&cfg);
    if (job.CheckRanges(ranges) != 0)
        return -200;
    return job.Execute();
}

void TestExportFixture::exports_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("radix");
    QTest::addColumn<QList<SampleRange>>("ranges");
    const QList<QPair<QString, QList<SampleRange>>> ranges = {
        {"whole", {SampleRange(0, 299)}},
        {"100-199", {SampleRange(100, 199)}},
        {"0-99,200-299", {SampleRange(0, 99), SampleRange(200, 299)}}};
    for (const auto &r : ranges) {
        QTest::addRow("raw %s", qPrintable(r.first)) << 0 << 1 << r.second;
        for (int radix : {0, 1, 2, 3, 4}) {
            QTest::addRow("csv radix %d %s", radix, qPrintable(r.first)) << 1 << radix << r.second;
            QTest::addRow("csv changes radix %d %s", radix, qPrintable(r.first)) << 2 << radix << r.second;
        }
        QTest::addRow("vcd %s", qPrintable(r.first)) << 3 << 1 << r.second;
    }
}

void TestExportFixture::exports()
{
    QFETCH(int, format);
    QFETCH(int, radix);
    QFETCH(QList<SampleRange>, ranges);
    QTemporaryDir out;
    QCOMPARE(Run(format, radix, ranges, out.path()), 0);
    const Fixture &f = m_fixture;
    const QList<quint64> samples = Samples(ranges);

    if (format == 0) {
        const QList<QByteArray> header = ReadAll(out.filePath(QStringLiteral("fx.hdr"))).split('\n');
        QCOMPARE(header.value(1).left(22), QByteArray("# -,1,3,9,12,16,64,65,"));
        QCOMPARE(header.value(2).left(26), QByteArray("# -,0,1,2,4,6,8,16,25,38,3"));
        QCOMPARE(ReadAll(out.filePath(QStringLiteral("fx.hdr"))), Golden("fixture.hdr"));
        const QByteArray raw = ReadAll(out.filePath(QStringLiteral("fx.raw")));
        int at = 0;
        for (quint64 n : samples) {
            for (int s = 0; s < NrOfSignals; ++s) {
                const int bytes = (f.Width(s) + 7) / 8;
                const QByteArray v = f.Value(s, n);
                QCOMPARE(raw.mid(at, bytes), v.isEmpty() ? QByteArray(bytes, '\0') : v);
                at += bytes;
            }
        }
        QCOMPARE(raw.size(), at);
        return;
    }

    if (format == 1 || format == 2) {
        const QList<QByteArray> lines = ReadAll(out.filePath(QStringLiteral("fx.csv"))).split('\n');
        QCOMPARE(lines.value(0).left(30), QByteArray("# Sample Nr,sig 0,sig 1,sig 2,"));
        const QByteArray radixName = QList<QByteArray>{"bin", "hex", "uint", "", ""}[radix];
        QCOMPARE(lines.value(2), "# -" + QByteArray(",").append(radixName).repeated(NrOfSignals));
        if (radix == 1)
            QCOMPARE(QByteArray(lines.mid(0, 4).join('\n') + '\n'), Golden("fixture_hex.csv"));
        int line = 4;
        QList<QByteArray> previous;
        qint64 rangeStart = -1;
        for (quint64 n : samples) {
            const bool first = std::none_of(ranges.begin(), ranges.end(), [&](const SampleRange &r) {
                                   return quint64(r.Start()) < n && n <= quint64(r.Last());
                               });
            if (first) {
                for (const SampleRange &r : ranges)
                    if (quint64(r.Start()) == n)
                        rangeStart = r.Start();
            }
            QList<QByteArray> values;
            for (int s = 0; s < NrOfSignals; ++s)
                values.append(f.Value(s, n));
            if (format == 2 && !first && values == previous)
                continue;
            previous = values;
            const QList<QByteArray> cells = lines.value(line++).split(',');
            QCOMPARE(cells.size(), NrOfSignals + 1);
            QCOMPARE(cells[0], QByteArray::number(qint64(n) - rangeStart));
            for (int s = 0; s < NrOfSignals; ++s) {
                if (radix == 0)
                    QCOMPARE(cells[s + 1], Binary(values[s], f.Width(s)));
                else if (radix == 1)
                    QCOMPARE(cells[s + 1], Hex(values[s], f.Width(s)));
                else
                    QCOMPARE(cells[s + 1], Decimal(values[s], f.Width(s), radix));
            }
        }
        QCOMPARE(lines.size(), line + 1);
        return;
    }

    // VCD: accepted by the converter; its own text and the converter's round trip hold every
    // signal's value at every time (x before the first value).
    const QString vcd = out.filePath(QStringLiteral("fx.vcd"));
    const QByteArray text = ReadAll(vcd);
    // The header after its $date line.
    const int headerStart = text.indexOf('\n') + 1;
    const QByteArray definitionsEnd("$enddefinitions $end\n");
    QCOMPARE(text.mid(headerStart, text.indexOf(definitionsEnd) + definitionsEnd.size() - headerStart),
             Golden("fixture_header.vcd"));
    QVERIFY(text.contains("$var wire 1 ba sig_26 $end"));
    QVERIFY(text.contains("$var wire 1 baa sig_676 $end"));
    QVERIFY(text.contains("$var wire 100 h sig_7 $end"));
    if (ranges.first().Start() < qint64(FirstSample))
        QVERIFY(text.contains("\nbx h\n") && text.contains("\nxa\n"));
    const QByteArray back = FstRoundTrip::Run(vcd);
    QVERIFY(!back.isEmpty());
    for (const QByteArray &source : {text, back}) {
        const QMap<QString, VcdReference::Signal> read = VcdReference::Read(source);
        QCOMPARE(read.size(), NrOfSignals);
        for (int s = 0; s < NrOfSignals; ++s) {
            const VcdReference::Signal sig = read.value(QStringLiteral("/DUT/sig_%1").arg(s));
            QCOMPARE(sig.width, f.Width(s));
            int c = 0;
            for (int t = 0; t < samples.size(); ++t) {
                while (c + 1 < sig.changes.size() && sig.changes[c + 1].time <= quint64(t))
                    ++c;
                const QByteArray expected = f.Value(s, samples[t]);
                const QByteArray zero((f.Width(s) + 7) / 8, '\0');
                QCOMPARE(sig.changes.value(c).value, expected.isEmpty() ? zero : expected);
            }
        }
    }
}

void TestExportFixture::wavesOfTheConfigurationInItsOrder_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QByteArray>("header");
    // Signal 8 shown twice (first with signal 3 below it, collapsed), a wave of no signal,
    // signal 2; the first 8, the 3 below it, the wave of no signal and the 2 are selected. A
    // selection counts only where it shows: not below a collapsed bus.
    QTest::newRow("every wave, each signal once") << 1 << QByteArray("# Sample Nr,sig 7,sig 2,sig 1\n# -,100,9,3\n");
    QTest::newRow("selected waves") << 2 << QByteArray("# Sample Nr,sig 7,sig 1\n# -,100,3\n");
    QTest::newRow("all signals") << 0 << QByteArray("# Sample Nr,sig 0,sig 1,sig 2,");
}

void TestExportFixture::wavesOfTheConfigurationInItsOrder()
{
    QFETCH(int, selection);
    QFETCH(QByteArray, header);
    QTemporaryDir out;
    QCOMPARE(Run(1, 1, {SampleRange(0, 9)}, out.path(), selection,
                 {{8, true, -1}, {3, true, 0}, {8, false, -1}, {999, true, -1}, {2, true, -1}}),
             0);
    const QByteArray csv = ReadAll(out.filePath(QStringLiteral("fx.csv")));
    QVERIFY2(csv.startsWith(header), csv.left(200).constData());
}

// The VCD export lays out runs of samples whose length follows the text they take: short runs
// (one sample when every sample's text is over the budget, a few samples, changing lengths) must
// write the same file as the default runs, which the exports test checks value by value.
void TestExportFixture::vcdIsTheSameWhateverTheRunLength_data()
{
    QTest::addColumn<QList<SampleRange>>("ranges");
    QTest::addColumn<int>("runBudget");
    const QList<QPair<QString, QList<SampleRange>>> ranges = {
        {"whole", {SampleRange(0, 299)}},
        {"100-199", {SampleRange(100, 199)}},
        {"0-99,200-299", {SampleRange(0, 99), SampleRange(200, 299)}},
        {"single samples", {SampleRange(49, 49), SampleRange(50, 50), SampleRange(51, 51)}}};
    for (const auto &r : ranges) {
        QTest::addRow("one sample a run, %s", qPrintable(r.first)) << r.second << 1;
        QTest::addRow("a few samples a run, %s", qPrintable(r.first)) << r.second << 6000;
    }
}

void TestExportFixture::vcdIsTheSameWhateverTheRunLength()
{
    QFETCH(QList<SampleRange>, ranges);
    QFETCH(int, runBudget);
    QTemporaryDir defaultRuns;
    QTemporaryDir shortRuns;
    QCOMPARE(Run(3, 1, ranges, defaultRuns.path()), 0);
    QCOMPARE(Run(3, 1, ranges, shortRuns.path(), 0, {}, runBudget), 0);
    const QByteArray expected = VcdBody(defaultRuns.path());
    // Changes at many samples, so that the runs split them up.
    QVERIFY(expected.count("\n#") > (ranges.size() == 3 ? 1 : 5));
    QCOMPARE(VcdBody(shortRuns.path()), expected);
}

// Runs of samples are laid out on several threads and written by another: a write that fails
// part of the way through (a file size limit) ends the export with one error, whatever the number
// of runs in flight, and leaves no file beside the older one it would have replaced.
void TestExportFixture::vcdWriteFailureInTheMiddleEndsTheExport_data()
{
    QTest::addColumn<int>("percent"); // the file size limit, in percent of the whole file
    QTest::addColumn<int>("runBudget");
    for (int percent : {10, 50, 95}) {
        QTest::addRow("limit at %d %%, default runs", percent) << percent << 0;
        QTest::addRow("limit at %d %%, one sample a run", percent) << percent << 1;
    }
}

void TestExportFixture::vcdWriteFailureInTheMiddleEndsTheExport()
{
    QFETCH(int, percent);
    QFETCH(int, runBudget);
    // Several times the writer's buffer, so that the limit is met by writes of runs.
    QList<SampleRange> ranges;
    for (int i = 0; i < 8; ++i)
        ranges.append(SampleRange(0, 299));
    QTemporaryDir whole;
    QCOMPARE(Run(3, 1, ranges, whole.path()), 0);
    const qint64 size = QFileInfo(whole.filePath(QStringLiteral("fx.vcd"))).size();
    QVERIFY(size > 200000);

    QTemporaryDir out;
    const QString vcd = out.filePath(QStringLiteral("fx.vcd"));
    {
        QFile older(vcd);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    const FileSizeLimit::Answer answer = FileSizeLimit::RunLimited(rlim_t(size * percent / 100), [&] {
        SdfIntf sdf;
        sdf.Open(new SdfFileLocal(m_database));
        ExportSdf job;
        SetUp(job, &sdf, out.path(), 3, 1, runBudget);
        job.CheckRanges(ranges);
        const int result = job.Run();
        return QByteArray::number(result) + '\n' + job.ErrorText().toUtf8();
    });
    QVERIFY(answer.ended);
    const QByteArray &report = answer.text;
    const QList<QByteArray> lines = report.split('\n');
    QVERIFY2(lines.size() == 2, report.constData());
    QCOMPARE(lines[0], QByteArray("-1"));
    // One error, the first write's.
    QVERIFY2(lines[1].startsWith("Cannot write ") && lines[1].indexOf("Cannot", 1) < 0,
             lines[1].constData());
    // With the system's reason, whether the write that met the limit was taken in part or not.
    QVERIFY2(lines[1].endsWith(": " + QByteArray(std::strerror(EFBIG))), lines[1].constData());
    QCOMPARE(ReadAll(vcd), QByteArray("older"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fx.vcd"});
}

// The signals of a VCD export are read in parts side by side, each part's lines merged per sample
// in part order: the text is the one a single reader gives, whatever the number of parts (up to
// one signal each), the run length (with one-sample runs most parts have no change in most runs,
// and no part has one before the first value) and the ranges.
void TestExportFixture::vcdReadInPartsIsTheOneReaderText_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("runBudget");
    QTest::addColumn<QList<SampleRange>>("ranges");
    const QList<QPair<QString, QList<SampleRange>>> ranges = {
        {"whole", {SampleRange(0, 299)}},
        {"0-99,200-299", {SampleRange(0, 99), SampleRange(200, 299)}},
        {"single samples", {SampleRange(49, 49), SampleRange(50, 50), SampleRange(51, 51)}}};
    for (const auto &r : ranges) {
        for (int threads : {1, 2, 5, 16}) {
            QTest::addRow("%d threads, %s", threads, qPrintable(r.first)) << threads << 0 << r.second;
            QTest::addRow("%d threads, one sample a run, %s", threads, qPrintable(r.first))
                << threads << 1 << r.second;
        }
    }
}

void TestExportFixture::vcdReadInPartsIsTheOneReaderText()
{
    QFETCH(int, threads);
    QFETCH(int, runBudget);
    QFETCH(QList<SampleRange>, ranges);
    QTemporaryDir oneReader;
    QTemporaryDir parts;
    QCOMPARE(Run(3, 1, ranges, oneReader.path(), 0, {}, runBudget, 0), 0);
    QCOMPARE(Run(3, 1, ranges, parts.path(), 0, {}, runBudget, threads), 0);
    const QByteArray expected = VcdBody(oneReader.path());
    QVERIFY(expected.count("\n#") > (ranges.size() == 3 ? 1 : 5));
    QCOMPARE(VcdBody(parts.path()), expected);
}

// A database whose parts cannot all be read as they should: the file renamed after it was opened
// (the parts' readers cannot open it again, so one reader reads through the database's own), or
// bytes of its blocks garbled (the readers of the parts and the one reader meet the same damage).
// The export gives the one reader's text all the same.
void TestExportFixture::vcdReadInPartsOfADamagedDatabase_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("file renamed") << "renamed";
    QTest::newRow("blocks garbled") << "garbled";
}

void TestExportFixture::vcdReadInPartsOfADamagedDatabase()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.sdf"));
    QVERIFY(QFile::copy(m_database, copy));
    if (damage == QLatin1String("garbled")) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // In the blocks, which come before the index and the signal definitions.
        for (qint64 at = file.size() / 8; at < file.size() / 3; at += 997) {
            file.seek(at);
            file.write(QByteArray(5, char(0xA5)));
        }
    }
    const QList<SampleRange> ranges = {SampleRange(0, 299), SampleRange(100, 199)};
    QByteArray texts[2];
    for (int threads : {0, 4}) {
        SdfIntf sdf;
        QCOMPARE(sdf.Open(new SdfFileLocal(copy)), 0);
        if (damage == QLatin1String("renamed"))
            QVERIFY(QFile::rename(copy, copy + QStringLiteral(".moved")));
        ExportSdf job;
        QTemporaryDir out;
        SetUp(job, &sdf, out.path(), 3, 1, 0, threads);
        QCOMPARE(job.CheckRanges(ranges), 0);
        QCOMPARE(job.Run(), 0);
        texts[threads == 0 ? 0 : 1] = VcdBody(out.path());
        if (damage == QLatin1String("renamed"))
            QVERIFY(QFile::rename(copy + QStringLiteral(".moved"), copy));
    }
    QVERIFY(texts[0].count("\n#") > 5);
    QCOMPARE(texts[1], texts[0]);
    // The garbled blocks show in the text; the renamed file is read whole.
    QTemporaryDir intact;
    QCOMPARE(Run(3, 1, ranges, intact.path(), 0, {}, 0, 0), 0);
    QCOMPARE(VcdBody(intact.path()) == texts[0], damage == QLatin1String("renamed"));
}

// Cancelled while the parts read: the export ends with the one text of an abort and leaves only
// the older file.
void TestExportFixture::vcdReadInPartsCancelledInTheMiddle()
{
    QList<SampleRange> ranges;
    for (int i = 0; i < 64; ++i)
        ranges.append(SampleRange(0, 299));
    QTemporaryDir out;
    const QString vcd = out.filePath(QStringLiteral("fx.vcd"));
    {
        QFile older(vcd);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(m_database)), 0);
    ExportSdf job;
    SetUp(job, &sdf, out.path(), 3, 1, 1, 4);
    QCOMPARE(job.CheckRanges(ranges), 0);
    // Once runs are written, the progress read on another thread cancels the export.
    std::atomic<bool> ended{false};
    std::atomic<double> cancelledAt{-1};
    connect(&job, &ExportSdf::Progress, &job, [&](double percent) {
        if (percent > 0 && cancelledAt < 0) {
            cancelledAt = percent;
            job.Abort();
        }
    }, Qt::DirectConnection);
    std::thread watcher([&] {
        while (!ended && cancelledAt < 0) {
            job.TimerTimeout();
            std::this_thread::yield();
        }
    });
    const int result = job.Run();
    ended = true;
    watcher.join();
    QVERIFY2(cancelledAt > 0 && cancelledAt < 100, qPrintable(QString::number(cancelledAt)));
    QCOMPARE(result, -1);
    QCOMPARE(job.ErrorText(), QStringLiteral("The export was aborted."));
    QCOMPARE(ReadAll(vcd), QByteArray("older"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fx.vcd"});
}

QTEST_MAIN(TestExportFixture)
#include "tst_ExportFixture.moc"
