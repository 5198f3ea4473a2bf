// The legacy import end to end: databases from the tests' own writer converted through the
// front-end and read back signal by signal; progress; target paths; the overwrite question;
// cancellation; pool sizes; and damaged databases that must end in a status or a readable
// database, never a crash or a left-over target.

#include "ImportedDatabase.h"
#include "PoolCaller.h"
#include "support/TestFiles.h"
#include "tools/LegacyDatabaseWriter.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/ImportHdf.h"
#include "import/ImportVcdGuiWorker.h"
#include "import/legacy/Wdf2Sdf.h"

#include <QDir>
#include <QEventLoop>
#include <QRunnable>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <sys/stat.h>

#include <future>
#include <mutex>
#include <random>

namespace W = LegacyDatabaseWriter;

namespace {

using Answer = ImportVcdGuiWorker::OverwriteAnswer;

// What one import gave back: its status, the target path it reported and the progress values in
// the order they came.
struct Outcome
{
    qint32 result = 0;
    QString sdfPath;
    QList<int> progress;
};

// Runs one import to its end on the calling thread. The optional callback gets the front-end
// before Run starts, which is the moment to connect to its signals. The connections made here have
// no receiver object, so their functions run in whichever thread emits.
Outcome RunImport(const QString& hdf, const std::function<void(ImportHdf*)>& during = {})
{
    ImportHdf import;
    Outcome o;
    QObject::connect(&import, &ImportHdf::ProgressValue, [&o](quint8 v) { o.progress << v; });
    if (during)
        during(&import);
    // Run must leave this text alone whatever the result, so a marker goes in and is looked for
    // afterwards. QCOMPARE cannot be used for it: on failure it returns without a value, and this
    // function has to return an Outcome.
    QString error = QStringLiteral("untouched");
    o.result = import.Run(hdf, &o.sdfPath, &error);
    if (error != QLatin1String("untouched"))
        qFatal("error text changed");
    return o;
}

// The same import with its caller on a pool thread. PoolCaller keeps the GUI thread's event loop
// turning meanwhile; if that thread simply waited, a question sent to it would never be answered.
Outcome RunImportOnPool(const QString& hdf)
{
    return PoolCaller::Run<Outcome>([&] { return RunImport(hdf); });
}

// One signal per width, with consecutive ids and a seed of its own, so that signals differ from
// each other yet come out the same in every run. Widths {4, 8} with seed 9 give sig0 with id 64
// and seed 9, and sig1 with id 65 and seed 10. The -1 is the place of the parent's id: these
// signals have none.
std::vector<W::Signal> MakeSignals(const QList<quint32>& widths, quint64 samples, double activity, quint32 seed,
                                   quint32 firstId = 64)
{
    std::vector<W::Signal> out;
    quint32 id = firstId;
    for (int i = 0; i < widths.size(); ++i, ++id)
        out.push_back(W::Signal{QStringLiteral("sig%1").arg(i), id, widths[i], -1, 1,
                                W::RandomChanges(widths[i], samples, activity, seed + quint32(i))});
    return out;
}

// The writer's changes in the type the database reader uses, so that both sides can go through
// ImportedDatabase::Text. Nothing is merged or dropped here.
QVector<VcdReference::Change> Expected(const W::Signal& s)
{
    QVector<VcdReference::Change> out;
    for (const W::Change& c : s.changes)
        out.append(VcdReference::Change{c.sample, c.value});
    return out;
}

} // namespace

// QtTest calls init and cleanup around every test function, and around every data row of it. The
// handlers and the thread limit are global to the process, so what a test sets there has to be
// undone in cleanup.
class TestImportHdf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void progressPerSignal();
    void targetPath_data();
    void targetPath();
    void missingSource();
    void headerStatusPassesUp();
    void existingTarget_data();
    void existingTarget();
    void cancelLeavesNoTarget();
    void unwritableTarget();
    void poolSizes_data();
    void poolSizes();
    void damagedCorpus();
    void oddBlocks_data();
    void oddBlocks();

private:
    // Shared by all tests and rows, so each works in a subfolder of its own; a target left by one
    // would otherwise bring up the overwrite question in another.
    QTemporaryDir m_dir;
    // Texts from the message channel since init, in order.
    QStringList m_messages;
    // The target paths the overwrite question was asked about; tests compare the whole list, so a
    // second question fails them too.
    QStringList m_questions;
    QMetaObject::Connection m_channel;
};

// Dialogs are switched off and the message texts are collected from the channel instead, so that
// tests can compare them word for word.
void TestImportHdf::init()
{
    m_messages.clear();
    m_questions.clear();
    VelMsgBox::SetShowDialogs(false);
    m_channel = connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, this,
                        [this](const QString& text) { m_messages.append(text); });
}

// Runs after a failed test as well. Without the disconnect the next init would add a second
// connection and every message would be recorded twice. The handlers are emptied because some
// capture values of the test that set them, and the thread limit goes back because poolSizes
// lowers it.
void TestImportHdf::cleanup()
{
    disconnect(m_channel);
    ImportVcdGuiWorker::SetOverwriteQuestion({});
    ImportVcdGuiWorker::SetSaveAsDialog({});
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

// The widths lie on both sides of byte edges: 8 bits fill one byte and 9 need two, 64 fill eight
// and 65 need nine. Block size, sample count and activity together decide how many blocks a
// signal's data spreads over.
void TestImportHdf::roundTrip_data()
{
    QTest::addColumn<QList<quint32>>("widths");
    QTest::addColumn<int>("blockKiB");
    QTest::addColumn<qint64>("samples");
    QTest::addColumn<double>("activity");
    QTest::addColumn<quint32>("firstId");
    QTest::newRow("bits and buses, 1 KiB, many blocks") << QList<quint32>{1, 3, 8, 9, 17, 64, 65, 200} << 1 << qint64(30000) << 0.3 << 64u;
    QTest::newRow("all samples change") << QList<quint32>{1, 32, 100} << 2 << qint64(20000) << 1.0 << 64u;
    QTest::newRow("rare changes, 255 KiB") << QList<quint32>{1, 12, 200} << 255 << qint64(200000) << 0.01 << 64u;
    QTest::newRow("multi-byte codes") << QList<quint32>{7, 1, 40} << 3 << qint64(50000) << 0.2 << 16380u;
    QTest::newRow("one change only") << QList<quint32>{5} << 1 << qint64(10) << 0.0001 << 64u;
}

// Writes a legacy database, imports it and compares header values and every change of every signal
// with what was written.
void TestImportHdf::roundTrip()
{
    QFETCH(QList<quint32>, widths);
    QFETCH(int, blockKiB);
    QFETCH(qint64, samples);
    QFETCH(double, activity);
    QFETCH(quint32, firstId);
    std::vector<W::Signal> sigs = MakeSignals(widths, quint64(samples), activity, 100, firstId);
    // A signal with a parent is not a database signal; a folded level file rides along.
    W::Signal child{QStringLiteral("child"), firstId + 500, 1, int(firstId), 1, W::RandomChanges(1, quint64(samples), 0.1, 7)};
    // Appended last, so that index i still means the same signal in widths and sigs, and the loop
    // below never reaches the child.
    sigs.push_back(child);
    sigs.front().levels = 2;
    W::Options o;
    o.blockKiB = blockKiB;
    o.samples = samples;
    o.captures = 1;
    o.trigger = samples / 3;
    o.seed = quint32(samples);
    // The row's name, without its spaces, makes the folder unique to the row.
    const QString folder = m_dir.filePath(QStringLiteral("rt%1/run1").arg(QTest::currentDataTag()).remove(' '));
    const QString hdf = W::Write(folder, QStringLiteral("run1"), sigs, o);
    const Outcome out = RunImport(hdf);
    QCOMPARE(out.result, 0);
    // The target lies beside the source folder and bears the folder's name.
    QCOMPARE(out.sdfPath, QFileInfo(folder).absolutePath() + "/run1.sdf");
    QVERIFY(m_messages.isEmpty());
    const ImportedDatabase::Database db = ImportedDatabase::Read(out.sdfPath);
    QCOMPARE(db.openResult, 0);
    QCOMPARE(db.samples, quint64(samples));
    QCOMPARE(db.captures, 1ull);
    QCOMPARE(db.trigger, quint64(samples / 3));
    // The child would make this one more than the number of widths.
    QCOMPARE(db.signalMap.size(), widths.size());
    for (int i = 0; i < widths.size(); ++i) {
        const W::Signal& s = sigs[size_t(i)];
        QVERIFY2(db.signalMap.contains(s.name), qPrintable(s.name));
        const ImportedDatabase::Signal& got = db.signalMap.value(s.name);
        QCOMPARE(got.width, int(s.width));
        // The import numbers the signals anew from 1 in their written order: ids 64, 65, 66 become
        // 1, 2, 3, and so do 16380, 16381, 16382.
        QCOMPARE(got.id, quint32(i + 1));
        // Compared as text, so that a failure prints times and values.
        QCOMPARE(ImportedDatabase::Text(got.changes), ImportedDatabase::Text(Expected(s)));
    }
}

// Pins the exact sequence of progress values, repeats included.
void TestImportHdf::progressPerSignal()
{
    const std::vector<W::Signal> sigs = MakeSignals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 100, 0.5, 3);
    W::Options o;
    o.samples = 100;
    const QString hdf = W::Write(m_dir.filePath("progress/p"), QStringLiteral("p"), sigs, o);
    const Outcome out = RunImport(hdf);
    QCOMPARE(out.result, 0);
    // Ten signals make steps of 10. The value 100 comes twice, once for the last signal and once
    // for the end of the import; with no signals only the opening 0 and that closing 100 remain.
    QCOMPARE(out.progress, QList<int>({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
    // No signals at all: 0 and 100 only, and a database without signals.
    const QString empty = W::Write(m_dir.filePath("progress/e"), QStringLiteral("e"), {}, o);
    const Outcome none = RunImport(empty);
    QCOMPARE(none.result, 0);
    QCOMPARE(none.progress, QList<int>({0, 100}));
    QCOMPARE(ImportedDatabase::Read(none.sdfPath).openResult, 0);
}

// The target is named after the folder that holds the header, not after the header:
// /waves/run1/x.hdf gives /waves/run1.sdf. A header in the root has no such folder, so its own
// name serves; there only a lower-case .hdf is taken off, and /run1.HDF becomes /run1.HDF.sdf.
void TestImportHdf::targetPath_data()
{
    QTest::addColumn<QString>("hdf");
    QTest::addColumn<QString>("sdf");
    QTest::newRow("folder") << "/waves/run1/run1.hdf" << "/waves/run1.sdf";
    QTest::newRow("other header name") << "/waves/run1/x.hdf" << "/waves/run1.sdf";
    QTest::newRow("root folder") << "/run1.hdf" << "/run1.sdf";
    QTest::newRow("root folder, other suffix") << "/run1.HDF" << "/run1.HDF.sdf";
}

// Works on the text of the path alone; none of the files in the rows is created.
void TestImportHdf::targetPath()
{
    QFETCH(QString, hdf);
    QFETCH(QString, sdf);
    QCOMPARE(ImportHdf::TargetPath(hdf), sdf);
}

// A source that does not exist ends in -1 and exactly one message, which names the full path.
void TestImportHdf::missingSource()
{
    const Outcome out = RunImport(m_dir.filePath("none/none.hdf"));
    QCOMPARE(out.result, -1);
    QCOMPARE(m_messages, QStringList{QStringLiteral("File %1 not found.").arg(m_dir.filePath("none/none.hdf"))});
}

void TestImportHdf::headerStatusPassesUp()
{
    // The header reader's status reaches the caller unchanged, after its box; nothing written.
    QDir().mkpath(m_dir.filePath("bad/bad"));
    // The header is well formed but names a data file that was never written.
    TestFiles::Write(m_dir.filePath("bad/bad/bad.hdf"), "<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\">"
                                                          "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{gone.wdf}\"/>"
                                                          "</Signals></Cfg>");
    const Outcome out = RunImport(m_dir.filePath("bad/bad/bad.hdf"));
    // Result is signed and this status has its top bit set, so it arrives as a negative number;
    // the cast lets it be compared in its hexadecimal form.
    QCOMPARE(quint32(out.result), 0x81000103u);
    QCOMPARE(m_messages, QStringList{"Failed to find wdf file gone.wdf\n"});
    QVERIFY(!QFile::exists(out.sdfPath));
    // A header without samples cannot make a database readers open.
    m_messages.clear();
    // With no Samples element the header counts as 0 samples and 1 capture, as the message below
    // shows.
    TestFiles::Write(m_dir.filePath("bad/bad/bad.hdf"), "<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"/>");
    const Outcome empty = RunImport(m_dir.filePath("bad/bad/bad.hdf"));
    QCOMPARE(quint32(empty.result), 0x81000102u);
    QCOMPARE(m_messages, QStringList{"Invalid number of samples 0 for 1 captures\n"});
    QVERIFY(!QFile::exists(empty.sdfPath));
}

// Each row is an answer to the overwrite question, whether the Save As dialog then yields a path,
// and the expected status. A cancelled Save As ends like No.
void TestImportHdf::existingTarget_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveAsChosen");
    QTest::addColumn<int>("result");
    QTest::newRow("Yes replaces") << int(Answer::Yes) << false << 0;
    QTest::newRow("No keeps") << int(Answer::No) << false << -1;
    QTest::newRow("Save As a new name") << int(Answer::SaveAs) << true << 0;
    QTest::newRow("Save As cancelled") << int(Answer::SaveAs) << false << -1;
}

// Puts a file with known content where the target will go, so that it can be told afterwards
// whether the import replaced it or left it alone.
void TestImportHdf::existingTarget()
{
    QFETCH(int, answer);
    QFETCH(bool, saveAsChosen);
    QFETCH(int, result);
    const std::vector<W::Signal> sigs = MakeSignals({4}, 100, 0.5, 8);
    W::Options o;
    o.samples = 100;
    // Doubling the answer leaves the lowest digit free for the flag, so the two Save As rows get
    // different folders: an answer of 2 would give ow4 and ow5.
    const QString folder = m_dir.filePath(QStringLiteral("ow%1/run").arg(answer * 2 + int(saveAsChosen)));
    const QString hdf = W::Write(folder, QStringLiteral("run"), sigs, o);
    const QString target = QFileInfo(folder).absolutePath() + "/run.sdf";
    TestFiles::Write(target, "old");
    const QString other = QFileInfo(folder).absolutePath() + "/other.sdf";
    ImportVcdGuiWorker::SetOverwriteQuestion([this, answer](const QString& t) {
        m_questions << t;
        return Answer(answer);
    });
    // An empty path is how the dialog reports that it was cancelled.
    ImportVcdGuiWorker::SetSaveAsDialog([saveAsChosen, other] { return saveAsChosen ? other : QString(); });
    const Outcome out = RunImport(hdf);
    QCOMPARE(out.result, result);
    QCOMPARE(m_questions, QStringList{target});
    // The reported path changes only when a new name was really chosen; after No or a cancelled
    // Save As it is still the first target.
    const QString written = answer == int(Answer::SaveAs) && saveAsChosen ? other : target;
    QCOMPARE(out.sdfPath, written);
    if (result == 0)
        QCOMPARE(ImportedDatabase::Read(written).openResult, 0);
    // Skipped only for Yes, the one row in which the old file is meant to be replaced.
    if (written != target || result != 0)
        QCOMPARE(TestFiles::Read(target), QByteArray("old"));
}

void TestImportHdf::cancelLeavesNoTarget()
{
    // A data file is a FIFO: the conversion is certainly under way, waiting to open it, when
    // Cancel arrives.
    const QString folder = m_dir.filePath("cancel/run");
    const std::vector<W::Signal> sigs = MakeSignals({4, 8}, 1000, 0.5, 9);
    W::Options o;
    o.samples = 1000;
    const QString hdf = W::Write(folder, QStringLiteral("run"), sigs, o);
    const QString data = folder + "/" + W::FileName(sigs[1], 0);
    // The regular file has to go first, because mkfifo fails on a path that exists.
    QFile::remove(data);
    QCOMPARE(::mkfifo(QFile::encodeName(data).constData(), 0600), 0);
    bool fed = false;
    const Outcome out = RunImport(hdf, [&](ImportHdf* import) {
        QObject::connect(import, &ImportHdf::ProgressText, [&, import](const QString& text) {
            // The text marks the moment to cancel; the flag keeps a repeat of it from opening the
            // FIFO a second time.
            if (fed || text != QLatin1String("Opening legacy database decoder..."))
                return;
            fed = true;
            import->Abort();
            // Opening a FIFO for writing waits until a reader opens it, and a reader likewise
            // waits for a writer. This open therefore releases the conversion, and closing at once
            // gives it an end of file. Abort comes before it, so that the cancel is already
            // requested when the conversion moves on.
            QFile fifo(data);
            if (fifo.open(QIODevice::WriteOnly))
                fifo.close();
        });
    });
    // Shows that Abort was really sent; without that the -1 below could come from some other
    // failure.
    QVERIFY(fed);
    QCOMPARE(out.result, -1);
    QVERIFY(!QFile::exists(out.sdfPath));
    // Abort with no conversion running does nothing.
    ImportHdf idle;
    // Passing means no more than that the call returns.
    idle.Abort();
}

// The import is steered to a path that cannot be created: the old run.sdf brings up the question,
// the answer is Save As, and the dialog names a file below "sub", which is itself a file. Unlike a
// folder without write permission, this also fails for a privileged user.
void TestImportHdf::unwritableTarget()
{
    const std::vector<W::Signal> sigs = MakeSignals({4}, 100, 0.5, 8);
    W::Options o;
    o.samples = 100;
    const QString hdf = W::Write(m_dir.filePath("unw/run"), QStringLiteral("run"), sigs, o);
    const QString target = m_dir.filePath("unw/sub/x.sdf");
    TestFiles::Write(m_dir.filePath("unw/sub"), "a file where the folder should be");
    TestFiles::Write(m_dir.filePath("unw/run.sdf"), "old");
    ImportVcdGuiWorker::SetOverwriteQuestion([](const QString&) { return Answer::SaveAs; });
    ImportVcdGuiWorker::SetSaveAsDialog([target] { return target; });
    const Outcome out = RunImport(hdf);
    QCOMPARE(out.result, -1);
    // One message only, and it names the path chosen in the dialog rather than the first target.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Failed to write the signal database file %1.").arg(target)});
    QVERIFY(!QFile::exists(target));
}

// The hard row is one thread with the caller on the pool: the import then occupies the only pool
// thread, so it would hang if it waited for work queued behind it.
void TestImportHdf::poolSizes_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("onPool");
    QTest::newRow("1 pool thread, GUI caller") << 1 << false;
    QTest::newRow("2 pool threads, GUI caller") << 2 << false;
    QTest::newRow("1 pool thread, caller on the pool") << 1 << true;
    QTest::newRow("2 pool threads, caller on the pool") << 2 << true;
}

// Repeats an import that has to ask its question under each thread limit. A deadlock shows as a
// test that does not end, not as a failed comparison.
void TestImportHdf::poolSizes()
{
    QFETCH(int, threads);
    QFETCH(bool, onPool);
    const std::vector<W::Signal> sigs = MakeSignals({1, 16, 33}, 20000, 0.2, 21);
    W::Options o;
    o.samples = 20000;
    const QString folder = m_dir.filePath(QStringLiteral("pool%1%2/run").arg(threads).arg(onPool));
    const QString hdf = W::Write(folder, QStringLiteral("run"), sigs, o);
    const QString target = QFileInfo(folder).absolutePath() + "/run.sdf";
    // An existing target forces the overwrite question, and with it the trip to the GUI thread.
    TestFiles::Write(target, "old");
    ImportVcdGuiWorker::SetOverwriteQuestion([this](const QString& t) {
        m_questions << t;
        return Answer::Yes;
    });
    // The limit is global to the process; cleanup restores it.
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const Outcome out = onPool ? RunImportOnPool(hdf) : RunImport(hdf);
    QCOMPARE(out.result, 0);
    QCOMPARE(m_questions, QStringList{target});
    const ImportedDatabase::Database db = ImportedDatabase::Read(target);
    QCOMPARE(db.openResult, 0);
    QCOMPARE(ImportedDatabase::Text(db.signalMap.value("sig1").changes), ImportedDatabase::Text(Expected(sigs[1])));
}

void TestImportHdf::damagedCorpus()
{
    // Every truncation of a small data file, seeded byte flips and huge codes over several
    // files, a 5-byte file, and damaged headers: each conversion ends in a status with no
    // target, or 0 with a database that opens.
    const QString folder = m_dir.filePath("corpus/run");
    std::vector<W::Signal> sigs = MakeSignals({3, 70}, 3000, 0.3, 31);
    W::Options o;
    o.samples = 3000;
    const QString hdf = W::Write(folder, QStringLiteral("run"), sigs, o);
    // Only the file of the 70-bit signal is damaged; the 3-bit signal's file stays whole
    // throughout.
    const QString data = folder + "/" + W::FileName(sigs[1], 0);
    const QByteArray original = TestFiles::Read(data);
    const QByteArray header = TestFiles::Read(hdf);
    int converted = 0;
    int refused = 0;
    // Runs one import on the files as they now stand and counts how it ended. A failing QVERIFY2
    // returns from this lambda only, so the remaining cases still run and the test is marked as
    // failed.
    auto check = [&](const char* what) {
        m_messages.clear();
        const Outcome out = RunImport(hdf);
        if (out.result == 0) {
            QVERIFY2(ImportedDatabase::Read(out.sdfPath).openResult == 0, what);
            ++converted;
        } else {
            QVERIFY2(!QFile::exists(out.sdfPath), what);
            ++refused;
        }
        // The next case uses the same target path and must not meet an existing file, since no
        // answer to the overwrite question is set in this test.
        QFile::remove(out.sdfPath);
    };
    // Lengths go up one by one from 0 to 40, then by 37 to 1002, one by one again to 1060, which
    // covers both sides of byte 1024, and by 37 from there to 2096.
    for (int n = 0; n <= 2100; n += (n < 40 || (n > 1000 && n < 1060) ? 1 : 37)) {
        TestFiles::Write(data, original.left(n));
        check("truncation");
    }
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes = original;
        // From 1 to 12 changes: round 0 makes one, round 11 twelve, and round 12 starts again with
        // one.
        for (int k = 0; k < 1 + round % 12; ++k) {
            const int at = int(rng() % quint32(bytes.size()));
            switch (rng() % 3) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes[at] = char(0x80 | rng()); break; // the start of a long code
            default: bytes.replace(at, 5, QByteArray::fromHex("ffffffff7f")); break;
            }
        }
        // A replacement near the end lengthens the array: at the last byte it takes out one byte
        // and puts in five. Cutting back to the old size keeps this a test of content, not of
        // length.
        bytes.resize(original.size());
        TestFiles::Write(data, bytes);
        check("flips");
    }
    TestFiles::Write(data, "\x02\x01\x05\x40\x41");
    check("5-byte file");
    // With good data back in place, whatever goes wrong from here on comes from the header.
    TestFiles::Write(data, original);
    // Each entry starts from a fresh copy, because replace changes the array it is called on. Most
    // entries make one header value disagree with the data or leave its usual range; the marker
    // entry gives both signals the same id, 64.
    const QList<QByteArray> headers = {
        QByteArray(header).replace("BlockSize=\"1\"", "BlockSize=\"0\""),
        QByteArray(header).replace("BlockSize=\"1\"", "BlockSize=\"256\""),
        QByteArray(header).replace("BlockSize=\"1\"", "BlockSize=\"2\""),
        QByteArray(header).replace("BlockSize=\"1\"", "BlockSize=\"255\""),
        QByteArray(header).replace("Width=\"70\"", "Width=\"3\""),
        QByteArray(header).replace("Width=\"3\"", "Width=\"200\""),
        QByteArray(header).replace("Nr=\"3000\"", "Nr=\"10\""),
        QByteArray(header).replace("Nr=\"3000\"", "Nr=\"2000000000\""),
        QByteArray(header).replace("SignalEncoding=\"0\"", "SignalEncoding=\"1\""),
        QByteArray(header).left(header.size() / 2),
        QByteArray(header).replace("Marker=\"65\"", "Marker=\"64\""),
        QByteArray("\xff\xfe<Cfg"),
    };
    for (const QByteArray& h : headers) {
        TestFiles::Write(hdf, h);
        check("header");
    }
    // Both outcomes have to occur, or the corpus would be testing just one of the two paths.
    QVERIFY(converted > 0);
    QVERIFY(refused > 0);
}

void TestImportHdf::oddBlocks_data()
{
    // 1 KiB blocks of one 8-bit signal, written by hand: each block's stream, padded with end
    // bytes; a block after the first opens with a time stamp and a snapshot of the value it
    // carries. Whichever blocks lack lists, every recorded change reaches the database.
    QTest::addColumn<QList<QByteArray>>("blocks");
    QTest::addColumn<QString>("changes");
    // Named after the sample of its first change; the rows below pair the blocks with the result
    // as "sample:value". This one yields 10:11, the next 20:22, and the last both 30:33 and 31:44.
    const QByteArray at10 = QByteArray::fromHex("030a4011");
    const QByteArray at20 = QByteArray::fromHex("0214000000000000000511") + QByteArray::fromHex("03004022");
    const QByteArray at30 = QByteArray::fromHex("021e000000000000000522") + QByteArray::fromHex("03004033") +
                            QByteArray::fromHex("03014044");
    QTest::newRow("first list after sample 0") << QList<QByteArray>{at10, at20} << "0:00 10:11 20:22";
    QTest::newRow("a block without lists between")
        << QList<QByteArray>{at10, QByteArray(), at20, at30} << "0:00 10:11 20:22 30:33 31:44";
    // The middle block adds nothing, and the changes on either side of it still arrive.
    QTest::newRow("a damaged block between")
        << QList<QByteArray>{at10, QByteArray::fromHex("41ff"), at20} << "0:00 10:11 20:22";
    // Without the block for sample 10 there is no change to 11, so the signal reads 0 until sample
    // 20.
    QTest::newRow("first blocks without lists")
        << QList<QByteArray>{QByteArray(), QByteArray(), at20, at30} << "0:00 20:22 30:33 31:44";
    // A signal with no recorded change still gets a value: a single 0 at sample 0.
    QTest::newRow("no lists at all") << QList<QByteArray>{QByteArray(), QByteArray()} << "0:00";
}

// Builds the data file and a minimal header by hand, without the writer, which gives the test
// control over every byte of a block.
void TestImportHdf::oddBlocks()
{
    QFETCH(QList<QByteArray>, blocks);
    QFETCH(QString, changes);
    const QString folder = m_dir.filePath(QStringLiteral("odd/%1/run").arg(QTest::currentDataTag()));
    QDir().mkpath(folder);
    QByteArray data;
    // Fills each block up to 1024 bytes with zeros, so an empty entry becomes a whole block of
    // them. An entry must not be longer than a block.
    for (const QByteArray& b : blocks)
        data += b + QByteArray(1024 - b.size(), 0);
    TestFiles::Write(folder + "/s-0.wdf", data);
    TestFiles::Write(folder + "/run.hdf", "<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"><Samples Nr=\"100\"/>"
                                          "<Signals><Signal Marker=\"64\" Name=\"s\" Width=\"8\" Files=\"{s-0.wdf}\"/>"
                                          "</Signals></Cfg>");
    const Outcome out = RunImport(folder + "/run.hdf");
    QCOMPARE(out.result, 0);
    QStringList got;
    // Unlike ImportedDatabase::Text this keeps leading zeros, so the 8-bit value 0 reads "00".
    // Byte order does not matter, as there is only one byte.
    for (const VcdReference::Change& c : ImportedDatabase::Read(out.sdfPath).signalMap.value("s").changes)
        got << QStringLiteral("%1:%2").arg(c.time).arg(QString::fromLatin1(c.value.toHex()));
    QCOMPARE(got.join(' '), changes);
}

QTEST_MAIN(TestImportHdf)
#include "tst_ImportHdf.moc"
