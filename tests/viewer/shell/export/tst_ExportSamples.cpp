#include "viewer/shell/export/ExportSamples.h"
#include "viewer/shell/export/formats/ExImFileIntf.h"
#include "viewer/shell/export/reading/SampleBitField.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "foundation/messages/UserFeedback.h"
#include "support/FileSizeLimit.h"
#include "support/LockedFolder.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A group of signals "s3" (3 bits), "s12" (12 bits), "s1" (1 bit): offsets 0, 3, 15, two bytes a row.
void FillGroup(CfgDBDataGroup &group)
{
    const QList<QPair<QString, int>> probes = {{"s3", 3}, {"s12", 12}, {"s1", 1}};
    int id = 1;
    for (const auto &p : probes) {
        auto *signal = new CfgDBCaptureUnitSignal;
        const CfgDBProbe probe(p.first, id++, p.second);
        signal->SetProbe(&probe);
        group.AppendSignal(signal);
    }
}

quint16 Row(int s3, int s12, int s1)
{
    return quint16(s3 | (s12 << 3) | (s1 << 15));
}

QList<QByteArray> ExportRows(int format, const QVector<quint16> &rows, const QString &folder)
{
    CfgDBDataGroup group;
    FillGroup(group);
    ExportSamples exporter;
    exporter.SetDataGroup(&group);
    exporter.SetOutputFolder(folder);
    exporter.SetFileFormat(format);
    exporter.SetFileName(QStringLiteral("cap"));
    exporter.SetRadix(1);
    if (exporter.Open() != 0)
        return {};
    for (quint16 row : rows) {
        const uchar bytes[2] = {uchar(row & 0xff), uchar(row >> 8)};
        exporter.WriteSamples(bytes);
    }
    if (!exporter.Close())
        return {};
    QFile f(folder + (format == 3 ? "/cap.vcd" : "/cap.csv"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n');
}

// An exporter of FillGroup's signals into folder, file name "name", opened, with `rows` samples
// written (s12 counting up from `first`); null when it did not open.
std::unique_ptr<ExportSamples> Started(CfgDBDataGroup &group, int format, const QString &folder, const QString &name,
                                       int rows, int first = 0, bool stamped = false)
{
    auto exporter = std::make_unique<ExportSamples>();
    exporter->SetDataGroup(&group);
    exporter->SetOutputFolder(folder);
    exporter->SetFileFormat(format);
    exporter->SetFileName(name);
    exporter->SetRadix(1);
    exporter->SetTimeStampSuffix(stamped);
    if (exporter->Open() != 0)
        return nullptr;
    for (int i = 0; i < rows; ++i) {
        const quint16 row = Row(1, (first + i) & 0xfff, i & 1);
        const uchar bytes[2] = {uchar(row & 0xff), uchar(row >> 8)};
        exporter->WriteSamples(bytes);
    }
    return exporter;
}

QString Extension(int format)
{
    return format == 0 ? QStringLiteral("raw") : format == 3 ? QStringLiteral("vcd") : QStringLiteral("csv");
}

// A file's text without the date line a VCD file begins with.
QByteArray Undated(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QByteArray &line) { return line.startsWith("$date"); }),
                lines.end());
    return lines.join('\n');
}

} // namespace

class TestExportSamples : public QObject
{
    Q_OBJECT

private slots:
    void bitFieldsTakeTheSignalsBits_data();
    void bitFieldsTakeTheSignalsBits();
    void onlyChangedValuesAreWritten();
    void failedOpenIsLoggedAndNothingWritten_data();
    void failedOpenIsLoggedAndNothingWritten();
    void aFolderNotThereYetIsMade();
    void anOlderFileOfTheNameStays();
    void timeStampedExportsNeverReplaceEachOther_data();
    void timeStampedExportsNeverReplaceEachOther();
    void aFailedExportKeepsTheEarlierFile_data();
    void aFailedExportKeepsTheEarlierFile();
    void anExportOfTheLongestNameReplacesTheEarlierOne_data();
    void anExportOfTheLongestNameReplacesTheEarlierOne();
    void aFolderThroughALinkAndUpIsTheSystemsOne();
    void aPartialExportNeverTakesTheNameOfAFile_data();
    void aPartialExportNeverTakesTheNameOfAFile();
    void stampedNamesOfOneSecondAreNumberedFromTwo();
    void anExportWithoutANameWritesNothing_data();
    void anExportWithoutANameWritesNothing();
};

void TestExportSamples::bitFieldsTakeTheSignalsBits_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("value");
    // Row bits 3..14 hold 0xabc.
    QTest::newRow("12 bits at 3") << 3 << 12 << QByteArray("\xe0\x55\x80", 3) << QByteArray("\xbc\x0a", 2);
    QTest::newRow("whole bytes") << 8 << 16 << QByteArray("\x11\x22\x33\x44", 4) << QByteArray("\x22\x33", 2);
    QTest::newRow("1 bit at 15") << 15 << 1 << QByteArray("\x00\x80", 2) << QByteArray("\x01", 1);
    QTest::newRow("9 bits at 7, last byte") << 7 << 9 << QByteArray("\x80\xff", 2) << QByteArray("\xff\x01", 2);
}

void TestExportSamples::bitFieldsTakeTheSignalsBits()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, value);
    const SampleBitField field(offset, width);
    QByteArray out(value.size(), '\x5a');
    field.Extract(reinterpret_cast<const uchar *>(row.constData()), reinterpret_cast<uchar *>(out.data()));
    QCOMPARE(out.toHex(), value.toHex());
}

void TestExportSamples::onlyChangedValuesAreWritten()
{
    QTemporaryDir dir;
    const QVector<quint16> rows = {Row(5, 0xabc, 1), Row(5, 0xabc, 1), Row(5, 0xabd, 1),
                                   Row(5, 0xabd, 1)};
    // Every sample in the all-samples CSV.
    QCOMPARE(ExportRows(1, rows, dir.path()).mid(4),
             (QList<QByteArray>{"0,05,0abc,1", "1,05,0abc,1", "2,05,0abd,1", "3,05,0abd,1", ""}));
    // Transitions only: rows where a value changed.
    QCOMPARE(ExportRows(2, rows, dir.path()).mid(4),
             (QList<QByteArray>{"0,05,0abc,1", "2,05,0abd,1", ""}));
    // VCD: the changed value under its time only; closed after samples, no #0 line at the end.
    const QList<QByteArray> vcd = ExportRows(3, rows, dir.path());
    const int dump = vcd.indexOf("$dumpvars");
    QVERIFY(dump > 0);
    QCOMPARE(vcd.mid(dump),
             (QList<QByteArray>{"$dumpvars", "b101 a", "b101010111100 b", "1c", "$end", "",
                                "#2", "b101010111101 b", ""}));
    QVERIFY(vcd.contains("$var wire 12 b s12 $end"));
    // A VCD of no sample ends with #0.
    QCOMPARE(ExportRows(3, {}, dir.path()).mid(ExportRows(3, {}, dir.path()).size() - 2),
             (QList<QByteArray>{"#0", ""}));
}

void TestExportSamples::failedOpenIsLoggedAndNothingWritten_data()
{
    QTest::addColumn<QString>("folder"); // %1: the test's folder, which holds the file "older"
    QTest::addColumn<QString>("reason"); // how the log's reason starts
    QTest::newRow("the folder is a file") << "%1/older" << "%1/older is a file, not a folder.";
    QTest::newRow("a file in its path") << "%1/older/below" << "%1/older is a file, not a folder.";
    QTest::newRow("below a folder nobody may write in") << "%1/locked/below" << "no file can be written in %1/locked (";
}

void TestExportSamples::failedOpenIsLoggedAndNothingWritten()
{
    // The output folder cannot be made: the capture-time export cannot create its file, says why
    // in the log, takes no rows and leaves the files there alone.
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString older = dir.filePath(QStringLiteral("older"));
    {
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    LockedFolder locked(dir.filePath(QStringLiteral("locked")));
    if (folder.contains(QStringLiteral("locked")) && !locked.Locked())
        QSKIP("no folder can be locked here");
    folder.replace(QStringLiteral("%1"), dir.path());
    reason.replace(QStringLiteral("%1"), dir.path());
    QSignalSpy log(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    for (int format : {0, 1, 2, 3}) {
        log.clear();
        QVERIFY(ExportRows(format, {Row(1, 2, 1)}, folder).isEmpty());
        QCOMPARE(log.size(), 1);
        const QString told = log.at(0).at(0).toString();
        QVERIFY2(told.startsWith(QStringLiteral("Export: Cannot make the folder %1: %2").arg(folder, reason)),
                 qPrintable(told));
        QCOMPARE(log.at(0).at(1).toUInt(), 2u);
    }
    QFile file(older);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("locked"), QStringLiteral("older")}));
    QVERIFY(QDir(dir.filePath(QStringLiteral("locked"))).isEmpty());
}

void TestExportSamples::aFolderNotThereYetIsMade()
{
    // The folders the export names and that are not there yet are made when it opens its file.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run 1/exports/csv"));
    QCOMPARE(ExportRows(1, {Row(5, 0xabc, 1)}, folder).mid(4), (QList<QByteArray>{"0,05,0abc,1", ""}));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestExportSamples::anOlderFileOfTheNameStays()
{
    // An export of an aborted download is dropped, and one that cannot be written whole (the disk
    // takes no more) fails: either way the older file of that name stays as it was, and a failure
    // says that the file there is an older one.
    QTemporaryDir dir;
    const QString older = dir.filePath(QStringLiteral("cap.csv"));
    {
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    const auto readOlder = [&older] {
        QFile file(older);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    CfgDBDataGroup group;
    FillGroup(group);
    const auto open = [&](ExportSamples &exporter) {
        exporter.SetDataGroup(&group);
        exporter.SetOutputFolder(dir.path());
        exporter.SetFileFormat(1);
        exporter.SetFileName(QStringLiteral("cap"));
        if (exporter.Open() != 0)
            return false;
        const uchar bytes[2] = {0x12, 0x34};
        for (int i = 0; i < 1000; ++i)
            exporter.WriteSamples(bytes);
        return true;
    };
    {
        ExportSamples exporter;
        QVERIFY(open(exporter));
        exporter.Cancel();
        QVERIFY(!exporter.Close());
        QCOMPARE(exporter.ErrorText(), QString());
    }
    QCOMPARE(readOlder(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"cap.csv"});

    // The disk takes 300 bytes.
    const FileSizeLimit::Answer failed = FileSizeLimit::RunLimited(300, [&] {
        ExportSamples exporter;
        const bool closed = !open(exporter) || exporter.Close();
        return QByteArray(closed ? "closed" : "failed") + '\n' + exporter.ErrorText().toUtf8();
    });
    QVERIFY(failed.ended);
    const QString note = QStringLiteral("The file %1 that is there is an older one, left as it was: it does not hold "
                                        "this export.")
                             .arg(older);
    const QStringList told = QString::fromUtf8(failed.text).split('\n');
    QCOMPARE(told.value(0), QStringLiteral("failed"));
    // The system's reason, also where the disk took part of a write.
    QVERIFY2(told.value(1).startsWith(QStringLiteral("Cannot write ")), qPrintable(told.value(1)));
    QVERIFY2(told.value(1).endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(told.value(1)));
    QCOMPARE(told.mid(2), QStringList{note});
    QCOMPARE(readOlder(), QByteArray("older"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"cap.csv"});
}

// Exports with a time stamp in their names, made within one second (as captures in a row are),
// one after the other or open side by side (two units with the same export settings): each leaves
// its own file (a raw export its own pair, both with one stamp) and none replaces another; one
// that is dropped, or deleted before it was closed, leaves no file behind.
void TestExportSamples::timeStampedExportsNeverReplaceEachOther_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("sideBySide");
    for (int format : {0, 1, 3}) {
        QTest::addRow("format %d, one after the other", format) << format << false;
        QTest::addRow("format %d, side by side", format) << format << true;
    }
}

void TestExportSamples::timeStampedExportsNeverReplaceEachOther()
{
    QFETCH(int, format);
    QFETCH(bool, sideBySide);
    const QString extension = format == 0 ? "raw" : format == 3 ? "vcd" : "csv";
    CfgDBDataGroup group;
    FillGroup(group);
    // Export i holds one sample of its own: s12 is 100 + i. The file's text without its date.
    const auto start = [&](const QString &folder, int i, bool stamped) {
        auto exporter = std::make_unique<ExportSamples>();
        exporter->SetDataGroup(&group);
        exporter->SetOutputFolder(folder);
        exporter->SetFileFormat(format);
        exporter->SetFileName(QStringLiteral("cap"));
        exporter->SetTimeStampSuffix(stamped);
        if (exporter->Open() != 0)
            return std::unique_ptr<ExportSamples>();
        const quint16 row = Row(1, 100 + i, 0);
        const uchar bytes[2] = {uchar(row & 0xff), uchar(row >> 8)};
        exporter->WriteSamples(bytes);
        return exporter;
    };
    const auto content = [](const QString &path) {
        QList<QByteArray> lines = TestFiles::Read(path).split('\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QByteArray &line) { return line.startsWith("$date"); }),
                    lines.end());
        return lines.join('\n');
    };
    const int count = 6;
    QTemporaryDir references;
    QMap<QByteArray, int> exportOf;
    for (int i = 0; i < count; ++i) {
        const QString folder = references.filePath(QString::number(i));
        std::unique_ptr<ExportSamples> reference = start(folder, i, false);
        QVERIFY(reference && reference->Close());
        exportOf.insert(content(folder + "/cap." + extension), i);
    }
    QCOMPARE(exportOf.size(), count);

    QTemporaryDir dir;
    std::vector<std::unique_ptr<ExportSamples>> open(count);
    const auto finish = [&](int i) {
        if (i == 2)
            open[size_t(i)]->Cancel();
        else if (i != 4)
            QVERIFY(open[size_t(i)]->Close());
        open[size_t(i)].reset();
    };
    for (int i = 0; i < count; ++i) {
        open[size_t(i)] = start(dir.path(), i, true);
        QVERIFY(open[size_t(i)]);
        if (!sideBySide)
            finish(i);
    }
    for (int i = 0; sideBySide && i < count; ++i)
        finish(i);

    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QStringList data = files.filter(QRegularExpression("^cap_\\d{6}_\\d{6}(_\\d+)?\\." + extension + "$"));
    // A pair for each raw export, and nothing else.
    QCOMPARE(files.size(), format == 0 ? 2 * data.size() : data.size());
    QList<int> held;
    for (const QString &file : data) {
        if (format == 0)
            QVERIFY2(files.contains(file.chopped(3) + "hdr"), qPrintable(files.join(' ')));
        held.append(exportOf.value(content(dir.filePath(file)), -1));
    }
    std::sort(held.begin(), held.end());
    QCOMPARE(held, (QList<int>{0, 1, 3, 5}));
}

// The system fails a write (a full disk), the sync or the rename of the export's new file, a whole
// export or one kept as partial: the export fails with the system's reason, the earlier file of its
// name (or the pair of a raw export) is left byte for byte as it was, and nothing else is left in
// the folder.
void TestExportSamples::aFailedExportKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    for (bool partial : {false, true}) {
        for (int format : {0, 1, 3}) {
            const char *kept = partial ? "kept as partial" : "whole";
            QTest::addRow("format %d, %s, the disk full", format, kept) << format << partial << "write" << ENOSPC;
            QTest::addRow("format %d, %s, the sync fails", format, kept) << format << partial << "sync" << EIO;
            QTest::addRow("format %d, %s, the rename fails", format, kept) << format << partial << "rename" << EXDEV;
        }
    }
}

void TestExportSamples::aFailedExportKeepsTheEarlierFile()
{
    QFETCH(int, format);
    QFETCH(bool, partial);
    QFETCH(QString, fault);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString target = dir.filePath("cap." + Extension(format));
    QVERIFY(TestFiles::Write(target, "earlier"));
    if (format == 0)
        QVERIFY(TestFiles::Write(dir.filePath("cap.hdr"), "earlier header"));
    const QMap<QString, QByteArray> before = TestFiles::Tree(dir.path());
    CfgDBDataGroup group;
    FillGroup(group);
    const SystemCallFaults::Scope faults;
    if (fault == "write")
        SystemCallFaults::LimitWrites(dir.path(), 100, error);
    else if (fault == "sync")
        SystemCallFaults::FailSync(dir.path(), error);
    else
        SystemCallFaults::FailRename(dir.path(), error);
    std::unique_ptr<ExportSamples> exporter = Started(group, format, dir.path(), "cap", 1000);
    QVERIFY(exporter);
    if (partial)
        QCOMPARE(exporter->KeepPartial(), QString());
    else
        QVERIFY(!exporter->Close());
    const QStringList told = exporter->ErrorText().split('\n');
    QVERIFY2(told.value(0).startsWith("Cannot write " + dir.path() + "/cap") &&
                 told.value(0).endsWith(": " + qt_error_string(error)),
             qPrintable(exporter->ErrorText()));
    SystemCallFaults::Clear();
    QCOMPARE(TestFiles::Tree(dir.path()), before);
}

// A name the file system takes at its longest (255 bytes with the extension) is exported, then
// exported again over the earlier file, which the second export replaces.
void TestExportSamples::anExportOfTheLongestNameReplacesTheEarlierOne_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("length"); // of the file name with its extension
    for (int format : {0, 1})
        for (int length : {249, 251, 255})
            QTest::addRow("format %d, %d bytes", format, length) << format << length;
}

void TestExportSamples::anExportOfTheLongestNameReplacesTheEarlierOne()
{
    QFETCH(int, format);
    QFETCH(int, length);
    QTemporaryDir dir;
    const QString name = QString(length - 4, QLatin1Char('n'));
    const QString file = dir.filePath(name + "." + Extension(format));
    CfgDBDataGroup group;
    FillGroup(group);
    QTemporaryDir references;
    for (int first : {100, 200}) {
        std::unique_ptr<ExportSamples> exporter = Started(group, format, dir.path(), name, 50, first);
        QVERIFY(exporter);
        QVERIFY2(exporter->Close(), qPrintable(exporter->ErrorText()));
        std::unique_ptr<ExportSamples> reference = Started(group, format, references.path(), "ref", 50, first);
        QVERIFY(reference && reference->Close());
        QCOMPARE(Undated(TestFiles::Read(file)), Undated(TestFiles::Read(references.filePath("ref." + Extension(format)))));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), format == 0 ? 2 : 1);
}

// "link/../up", where link leads to real/inner, is the folder real/up, as the system reads it: the
// folder is made there and the export is written there, not in a folder "up" beside the link.
void TestExportSamples::aFolderThroughALinkAndUpIsTheSystemsOne()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("real/inner")));
    QVERIFY(QFile::link("real/inner", dir.filePath("link")));
    CfgDBDataGroup group;
    FillGroup(group);
    for (int format : {0, 1}) {
        std::unique_ptr<ExportSamples> exporter = Started(group, format, dir.filePath("link/../up"), "cap", 1);
        QVERIFY2(exporter && exporter->Close(), exporter ? qPrintable(exporter->ErrorText()) : "not opened");
    }
    QVERIFY(!QFileInfo::exists(dir.filePath("up")));
    QCOMPARE(QDir(dir.filePath("real/up")).entryList(QDir::Files), (QStringList{"cap.csv", "cap.hdr", "cap.raw"}));
    QCOMPARE(TestFiles::Read(dir.filePath("real/up/cap.csv")).split('\n').mid(4),
             (QList<QByteArray>{"0,01,0000,0", ""}));
}

// The export of a download cut short is kept under a name that says it holds part of the capture:
// never the export's own name, never over a file that is there (an earlier partial one included),
// a raw export's pair under one such name. It holds the rows written, as a whole export of them
// would, and nothing else is left in the folder.
void TestExportSamples::aPartialExportNeverTakesTheNameOfAFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<QStringList>("there"); // files there before
    QTest::addColumn<QString>("kept");      // the name the data file takes (a pattern when stamped)
    QTest::newRow("csv, nothing there") << 1 << false << QStringList{} << "cap_partial.csv";
    QTest::newRow("csv, over an earlier whole export") << 1 << false << QStringList{"cap.csv"} << "cap_partial.csv";
    QTest::newRow("csv, an earlier partial one there")
        << 1 << false << QStringList{"cap.csv", "cap_partial.csv"} << "cap_partial_2.csv";
    QTest::newRow("csv, two earlier partial ones there")
        << 1 << false << QStringList{"cap_partial.csv", "cap_partial_2.csv"} << "cap_partial_3.csv";
    QTest::newRow("changes only") << 2 << false << QStringList{"cap.csv"} << "cap_partial.csv";
    QTest::newRow("vcd") << 3 << false << QStringList{"cap.vcd"} << "cap_partial.vcd";
    QTest::newRow("raw, the header of the partial name there")
        << 0 << false << QStringList{"cap.raw", "cap.hdr", "cap_partial.hdr"} << "cap_partial_2.raw";
    QTest::newRow("csv, time stamped") << 1 << true << QStringList{"cap.csv"} << "cap_\\d{6}_\\d{6}_partial\\.csv";
    QTest::newRow("raw, time stamped") << 0 << true << QStringList{} << "cap_\\d{6}_\\d{6}_partial\\.raw";
}

void TestExportSamples::aPartialExportNeverTakesTheNameOfAFile()
{
    QFETCH(int, format);
    QFETCH(bool, stamped);
    QFETCH(QStringList, there);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    for (const QString &name : there)
        QVERIFY(TestFiles::Write(dir.filePath(name), name.toUtf8()));
    const QMap<QString, QByteArray> before = TestFiles::Tree(dir.path());
    CfgDBDataGroup group;
    FillGroup(group);
    std::unique_ptr<ExportSamples> exporter = Started(group, format, dir.path(), "cap", 30, 7, stamped);
    QVERIFY(exporter);
    const QString path = exporter->KeepPartial();
    QVERIFY2(!path.isEmpty(), qPrintable(exporter->ErrorText()));
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(dir.path() + "/") + kept + "$").match(path).hasMatch(),
             qPrintable(path));
    // Holds what a whole export of the rows holds.
    QTemporaryDir references;
    std::unique_ptr<ExportSamples> reference = Started(group, format, references.path(), "ref", 30, 7);
    QVERIFY(reference && reference->Close());
    QCOMPARE(Undated(TestFiles::Read(path)), Undated(TestFiles::Read(references.filePath("ref." + Extension(format)))));
    QMap<QString, QByteArray> after = TestFiles::Tree(dir.path());
    after.remove(QFileInfo(path).fileName());
    if (format == 0) {
        const QString header = path.chopped(3) + "hdr";
        QCOMPARE(TestFiles::Read(header), TestFiles::Read(references.filePath("ref.hdr")));
        after.remove(QFileInfo(header).fileName());
    }
    QCOMPARE(after, before);
    QVERIFY(!exporter->Close());
}

// The exports of one second are numbered as copies are: the first has the plain stamp, the next
// ones "_2", "_3" (no "_1" beside the plain one).
void TestExportSamples::stampedNamesOfOneSecondAreNumberedFromTwo()
{
    CfgDBDataGroup group;
    FillGroup(group);
    constexpr int kStampSize = 13; // yyMMdd_hhmmss
    // Three exports open side by side; when a second began among them, they are made again.
    for (int attempt = 1;; ++attempt) {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<ExportSamples>> exports;
        QStringList stamps;
        for (int i = 0; i < 3; ++i) {
            auto exporter = std::make_unique<ExportSamples>();
            exporter->SetDataGroup(&group);
            exporter->SetOutputFolder(dir.path());
            exporter->SetFileFormat(1);
            exporter->SetFileName(QStringLiteral("cap"));
            exporter->SetTimeStampSuffix(true);
            QCOMPARE(exporter->Open(), 0u);
            stamps << exporter->Writer()->TimeStamp();
            exports.push_back(std::move(exporter));
        }
        for (const std::unique_ptr<ExportSamples> &exporter : exports)
            QVERIFY(exporter->Close());
        const QString second = stamps.first().left(kStampSize);
        if (stamps.last().left(kStampSize) != second) {
            QVERIFY2(attempt < 5, qPrintable(stamps.join(' ')));
            continue;
        }
        QCOMPARE(stamps, (QStringList{second, second + "_2", second + "_3"}));
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{"cap_" + second + ".csv", "cap_" + second + "_2.csv", "cap_" + second + "_3.csv"}));
        break;
    }
}

void TestExportSamples::anExportWithoutANameWritesNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("raw") << 0;
    QTest::newRow("csv") << 1;
    QTest::newRow("vcd") << 3;
}

// A file name of nothing would be the extension alone: a hidden file nobody looks for. The export
// is refused with why, and the folder is left without a file.
void TestExportSamples::anExportWithoutANameWritesNothing()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    CfgDBDataGroup group;
    FillGroup(group);
    ExportSamples exporter;
    exporter.SetDataGroup(&group);
    exporter.SetOutputFolder(dir.path());
    exporter.SetFileFormat(format);
    exporter.SetFileName(QString());
    QVERIFY(exporter.Open() != 0);
    QCOMPARE(exporter.ErrorText(),
             QStringLiteral("Cannot create the export in %1: its file name is empty.").arg(dir.path()));
    const uchar bytes[2] = {0x12, 0x34};
    exporter.WriteSamples(bytes);
    QVERIFY(!exporter.Close());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestExportSamples)
#include "tst_ExportSamples.moc"
