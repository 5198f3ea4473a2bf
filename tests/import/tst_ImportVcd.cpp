// The VCD import front-end: target path, source check, the overwrite question, the pool task,
// cancellation, callers on other threads and pool sizes, and a corpus of malformed files that
// must end in a readable database or a refusal naming the line, never in a left-over target.

#include "ImportedDatabase.h"
#include "PoolCaller.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/ImportVcd.h"
#include "import/ImportVcdGuiWorker.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QRunnable>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

using Answer = ImportVcdGuiWorker::OverwriteAnswer;

// Carries all three outputs of one import by value, so a pool task can hand them back to the
// waiting thread. A result of 0 means a database was written, -1 that none was.
struct Outcome
{
    qint32 result = 0;
    QString sdfPath;
    QString error;
};

// Runs in the calling thread with a fresh ImportVcd each time, so no state of one import reaches
// the next. Settings held outside the object, such as the overwrite question, still apply.
Outcome RunImport(const QString& vcd)
{
    ImportVcd import;
    Outcome o;
    o.result = import.Run(vcd, &o.sdfPath, &o.error);
    return o;
}

// Runs the import on a pool thread while this (GUI) thread serves the companion's requests.
Outcome RunImportOnPool(const QString& vcd)
{
    // The lambda borrows vcd by reference, which works because this call returns the task's own
    // Outcome and so outlasts the task.
    return PoolCaller::Run<Outcome>([&] { return RunImport(vcd); });
}

// clk changes at 0, 5 and 10, n only at 0 and 5 (binary 101 is 5). Tests below rely on these
// counts, and on 10 being the last time: text appended to this dump starts at #11.
const QByteArray kSmallVcd = "$scope module top $end\n$var wire 1 ! clk $end\n"
                             "$var wire 4 # n [3:0] $end\n$upscope $end\n$enddefinitions $end\n"
                             "#0\n$dumpvars\n0!\nb0 #\n$end\n#5\n1!\nb101 #\n#10\n0!\n";

} // namespace

// Message box settings, the two import hooks and the thread pool belong to the whole process, so
// init and cleanup set them around every data row. Files are not reset: all rows share one
// temporary folder, and each test that writes keeps to names of its own inside it.
class TestImportVcd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void targetPath_data();
    void targetPath();
    void missingSource();
    void newTargetAsksNothing();
    void existingTarget_data();
    void existingTarget();
    void existingTargetNobodyCanBeAsked_data();
    void existingTargetNobodyCanBeAsked();
    void targetThatCannotBeDeleted();
    void realVariableRefused();
    void abortMidway();
    void abortWithoutReaderDoesNothing();
    void poolSizes_data();
    void poolSizes();
    void malformedCorpus();

private:
    QString Write(const QString& name, const QByteArray& bytes);

    // The rows answer the questions themselves: a dialog that opens fails its row at once.
    ModalDialogs::Tripwire m_tripwire;
    QTemporaryDir m_dir;
    QStringList m_messages;
    QStringList m_questions;
    // Kept so that cleanup can break the connection. Otherwise every further row would add one
    // more, and a single message would be recorded several times.
    QMetaObject::Connection m_channel;
};

void TestImportVcd::init()
{
    m_messages.clear();
    m_questions.clear();
    VelMsgBox::SetShowDialogs(false);
    m_channel = connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, this,
                        [this](const QString& text) { m_messages.append(text); });
}

// Qt Test calls this after a failed row too. Hooks may hold references to locals of the row that
// just ended, so they are emptied here before anything can call them again. The dialogs' switch
// needs no reset, as init sets it for each row.
void TestImportVcd::cleanup()
{
    disconnect(m_channel);
    VelMsgBox::SetUnattended(false);
    ImportVcdGuiWorker::SetOverwriteQuestion({});
    ImportVcdGuiWorker::SetSaveAsDialog({});
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

QString TestImportVcd::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    // QVERIFY cannot be used here, since it leaves by a plain return and this function returns a
    // path. A failed write therefore ends the whole run.
    if (!TestFiles::Write(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The rule behind the rows: a lower-case .vcd at the very end, with a name before it, is replaced
// by .sdf; in every other case .sdf is appended. Folder names and earlier .vcd parts stay
// untouched, so /w/x.vcd.old.vcd loses only its last suffix.
void TestImportVcd::targetPath_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("suffix") << "/w/trace.vcd" << "/w/trace.sdf";
    QTest::newRow("folder named like a dump") << "/w/a.vcd/t.vcd" << "/w/a.vcd/t.sdf";
    QTest::newRow(".vcd inside the name") << "/w/x.vcd.old.vcd" << "/w/x.vcd.old.sdf";
    QTest::newRow("other suffix") << "/w/trace.txt" << "/w/trace.txt.sdf";
    QTest::newRow("upper case suffix") << "/w/trace.VCD" << "/w/trace.VCD.sdf";
    QTest::newRow("no suffix") << "/w/a.vcd/trace" << "/w/a.vcd/trace.sdf";
    QTest::newRow("only the suffix") << "/w/.vcd" << "/w/.vcd.sdf";
}

void TestImportVcd::targetPath()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QCOMPARE(ImportVcd::TargetPath(source), target);
}

void TestImportVcd::missingSource()
{
    const QString vcd = m_dir.filePath(QStringLiteral("missing.vcd"));
    const Outcome o = RunImport(vcd);
    QCOMPARE(o.result, -1);
    // The target path is filled in even though the import stopped at the source check.
    QCOMPARE(o.sdfPath, m_dir.filePath(QStringLiteral("missing.sdf")));
    QCOMPARE(m_messages, QStringList{QStringLiteral("File %1 not found.").arg(vcd)});
}

void TestImportVcd::newTargetAsksNothing()
{
    ImportVcdGuiWorker::SetOverwriteQuestion([this](const QString& t) {
        m_questions.append(t);
        // Answering No makes a needless question visible twice: it is recorded, and the import
        // would end with -1.
        return Answer::No;
    });
    const QString vcd = Write(QStringLiteral("fresh/a.vcd/fresh.vcd"), kSmallVcd);
    const Outcome o = RunImport(vcd);
    QCOMPARE(o.result, 0);
    QCOMPARE(o.error, QString());
    QCOMPARE(o.sdfPath, m_dir.filePath(QStringLiteral("fresh/a.vcd/fresh.sdf")));
    QVERIFY(m_questions.isEmpty());
    const ImportedDatabase::Database db = ImportedDatabase::Read(o.sdfPath);
    QCOMPARE(db.openResult, 0);
    // The step at #10 touches only clk, so n has two entries: 0 at time 0 and 5 at time 5.
    QCOMPARE(ImportedDatabase::Text(db.signalMap.value("/top/n").changes), QString("0=0,5=5"));
}

void TestImportVcd::existingTarget_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // "" cancelled, "source" the VCD file itself
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("oldKept");
    QTest::newRow("Yes replaces it") << int(Answer::Yes) << QString() << 0 << false;
    QTest::newRow("No keeps it") << int(Answer::No) << QString() << -1 << true;
    QTest::newRow("Save As writes the new name") << int(Answer::SaveAs) << "other.sdf" << 0 << true;
    QTest::newRow("Save As cancelled") << int(Answer::SaveAs) << QString() << -1 << true;
    QTest::newRow("Save As onto the source") << int(Answer::SaveAs) << "source" << -1 << true;
    // The link has a different path from the source but is the same file, so comparing names alone
    // would not catch this row.
    QTest::newRow("Save As onto a link to the source") << int(Answer::SaveAs) << "link" << -1 << true;
}

void TestImportVcd::existingTarget()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(int, result);
    QFETCH(bool, oldKept);
    const QString vcd = Write(QStringLiteral("exist/trace.vcd"), kSmallVcd);
    const QString target = m_dir.filePath(QStringLiteral("exist/trace.sdf"));
    const QString other = m_dir.filePath(QStringLiteral("exist/other.sdf"));
    // A Save As row before this one may have left its database here; removing it gives each row a
    // free name to save to.
    QFile::remove(other);
    const QByteArray old("previous capture, not a database");
    // Written anew for each row, because the Yes row replaces the file with a database.
    QVERIFY(TestFiles::Write(target, old));
    ImportVcdGuiWorker::SetOverwriteQuestion([&](const QString& t) {
        m_questions.append(t);
        return Answer(answer);
    });
    const QString link = m_dir.filePath(QStringLiteral("exist/link.sdf"));
    QFile::remove(link);
    // A hard link, not a symbolic one: no path resolution leads from it back to the source, only
    // the file's identity does. An older link must be gone first, since link() fails on an
    // existing name.
    QVERIFY(::link(QFile::encodeName(vcd).constData(), QFile::encodeName(link).constData()) == 0);
    ImportVcdGuiWorker::SetSaveAsDialog([&] {
        return saveAs.isEmpty() ? QString() : saveAs == "source" ? vcd : saveAs == "link" ? link : other;
    });

    const Outcome o = RunImport(vcd);
    QCOMPARE(o.result, result);
    QCOMPARE(o.error, QString());
    // One question about the original target, also when Save As then picks another name.
    QCOMPARE(m_questions, QStringList{target});
    QCOMPARE(TestFiles::Read(target) == old, oldKept);
    // Matters most for the source and link rows, where writing the database would destroy the dump
    // being read.
    QCOMPARE(TestFiles::Read(vcd), kSmallVcd);
    if (result == 0)
        QCOMPARE(ImportedDatabase::Read(o.sdfPath).openResult, 0);
    if (saveAs == "other.sdf")
        QCOMPARE(o.sdfPath, other);
    // Refusing the source as target is reported on the message channel, while the error text stays
    // empty as checked above.
    if (saveAs == "source" || saveAs == "link")
        QCOMPARE(m_messages.size(), 1);
}

void TestImportVcd::existingTargetNobodyCanBeAsked_data()
{
    // With the dialogs switched off, or where nobody sees them, the question opens no dialog: what it
    // would have asked and the answer taken in its place (the file kept) go out, on the message
    // channel or on the road of the boxes nobody answers; from a caller on the pool too.
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("onPool");
    QTest::newRow("dialogs off") << false << false;
    QTest::newRow("nobody sees") << true << false;
    QTest::newRow("nobody sees, called from the pool") << true << true;
}

void TestImportVcd::existingTargetNobodyCanBeAsked()
{
    QFETCH(bool, unattended);
    QFETCH(bool, onPool);
    const QString vcd = Write(QStringLiteral("unasked/trace.vcd"), kSmallVcd);
    const QString target = m_dir.filePath(QStringLiteral("unasked/trace.sdf"));
    const QByteArray old("a capture the user keeps");
    QVERIFY(TestFiles::Write(target, old));
    // Where nobody sees, the dialogs' switch is on: nobody can answer them all the same.
    VelMsgBox::SetShowDialogs(unattended);
    VelMsgBox::SetUnattended(unattended);
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);

    const Outcome o = onPool ? RunImportOnPool(vcd) : RunImport(vcd);
    QCOMPARE(o.result, -1);
    QCOMPARE(o.error, QString());
    QCOMPARE(TestFiles::Read(target), old);
    const QString asked = QStringLiteral("Are you sure you want to overwrite file %1?").arg(target);
    const QString answer = QStringLiteral("No; the file is kept and nothing is imported.");
    if (unattended) {
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(unanswered.size(), 1);
        QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Overwrite File"));
        // Arguments 1 and 2 of the signal are the title and the text. The text holds both the
        // question and the answer taken for it, so a log shows why nothing was imported.
        QCOMPARE(unanswered[0][2].toString(), asked + "\nNobody can answer this dialog: " + answer);
    } else {
        QCOMPARE(unanswered.size(), 0);
        QCOMPARE(m_messages, QStringList{"Overwrite File: " + asked + "\nDialogs are switched off: " + answer});
    }
}

void TestImportVcd::targetThatCannotBeDeleted()
{
    // A folder in the target's place: Yes cannot delete it.
    const QString vcd = Write(QStringLiteral("folder/trace.vcd"), kSmallVcd);
    const QString target = m_dir.filePath(QStringLiteral("folder/trace.sdf"));
    // Writing a file below trace.sdf creates that folder on the way, and keeps it from being
    // empty, so removing it as an empty directory fails as well.
    Write(QStringLiteral("folder/trace.sdf/keep"), "x");
    ImportVcdGuiWorker::SetOverwriteQuestion([](const QString&) { return Answer::Yes; });
    const Outcome o = RunImport(vcd);
    QCOMPARE(o.result, -1);
    QCOMPARE(m_messages, QStringList{QStringLiteral("File %1 could not be deleted.").arg(target)});
    QVERIFY(QFileInfo(target).isDir());
}

void TestImportVcd::realVariableRefused()
{
    // Copied into the temporary folder because the target path is derived from the source path;
    // the import then works beside the copy and not in the fixtures folder.
    const QString vcd = Write(QStringLiteral("real/real.vcd"),
                              TestFiles::Read(QStringLiteral(VEL_TEST_FIXTURES "/vcd/real.vcd")));
    const Outcome o = RunImport(vcd);
    QCOMPARE(o.result, -1);
    QCOMPARE(o.error, QStringLiteral("Real values are not supported.\nLine nr is : 17\n"
                                     "Line content is : r0 \""));
    QVERIFY(!QFile::exists(o.sdfPath));
}

void TestImportVcd::abortMidway()
{
    // The dump arrives through a pipe, so the reader is certainly in the middle of it when the
    // first progress report reaches this thread.
    const QString vcd = m_dir.filePath(QStringLiteral("pipe.vcd"));
    // The reader may stop and close the pipe before the writer's last write.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(mkfifo(QFile::encodeName(vcd).constData(), 0600) == 0);
    std::atomic<bool> go{false};
    // Opening a pipe for writing blocks until a reader opens it, so this needs a thread of its own
    // beside the import.
    std::thread writer([&] {
        QFile pipe(vcd);
        if (!pipe.open(QIODevice::WriteOnly))
            return;
        pipe.write(kSmallVcd);
        // Pushes the small dump out of QFile's buffer before the wait; the reader could otherwise
        // get nothing to report progress on while the writer waits for that report.
        pipe.flush();
        while (!go.load())
            QThread::yieldCurrentThread();
        QByteArray rest;
        for (int t = 11; t < 2000; ++t)
            rest += "#" + QByteArray::number(t) + "\n1!\n";
        pipe.write(rest);
    });
    ImportVcd import;
    bool aborted = false;
    connect(&import, &ImportVcd::ProgressValue, this, [&](quint8) {
        if (!aborted) {
            aborted = true;
            import.Abort();
            // Released only after Abort, so the remaining 1989 time steps cannot be read to the
            // end before the cancellation is requested.
            go.store(true);
        }
    });
    QString sdf, error;
    const qint32 result = import.Run(vcd, &sdf, &error);
    // If no progress was ever reported, the writer would still be spinning and join would hang.
    // The checks come after join because a failing one returns, and destroying a joinable
    // std::thread terminates the process.
    go.store(true);
    writer.join();
    QVERIFY(aborted);
    QCOMPARE(result, -1);
    // Cancelling gives -1 with an empty error, which tells it apart from a refused dump.
    QCOMPARE(error, QString());
    QVERIFY(!QFile::exists(sdf));
}

// An Abort before Run must not linger and cancel the import that follows, and one after Run must
// leave the finished database readable.
void TestImportVcd::abortWithoutReaderDoesNothing()
{
    ImportVcd import;
    import.Abort();
    const QString vcd = Write(QStringLiteral("late/late.vcd"), kSmallVcd);
    QString sdf, error;
    QCOMPARE(import.Run(vcd, &sdf, &error), 0);
    import.Abort();
    QCOMPARE(ImportedDatabase::Read(sdf).openResult, 0);
}

void TestImportVcd::poolSizes_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("onPool");
    QTest::newRow("1 pool thread, GUI caller") << 1 << false;
    QTest::newRow("2 pool threads, GUI caller") << 2 << false;
    // The caller itself occupies the only pool thread here, so an import that waited for a second
    // one would never finish.
    QTest::newRow("1 pool thread, caller on the pool") << 1 << true;
    QTest::newRow("2 pool threads, caller on the pool") << 2 << true;
}

void TestImportVcd::poolSizes()
{
    QFETCH(int, threads);
    QFETCH(bool, onPool);
    QByteArray text = kSmallVcd;
    // Adds times 11 to 19999, which is 19989 steps. clk is 0 at #10 and then 1 on odd and 0 on
    // even times, so each step is a real change; n takes t % 16 in binary.
    for (int t = 11; t < 20000; ++t)
        text += "#" + QByteArray::number(t) + "\n" + (t % 2 ? "1!\n" : "0!\n") + "b" +
                QByteArray::number(t % 16, 2) + " #\n";
    const QString vcd = Write(QStringLiteral("pool/pool.vcd"), text);
    const QString target = m_dir.filePath(QStringLiteral("pool/pool.sdf"));
    TestFiles::Write(target, "old");
    // The overwrite question crosses to this thread when the caller is on the pool.
    ImportVcdGuiWorker::SetOverwriteQuestion([this](const QString& t) {
        m_questions.append(t);
        return Answer::Yes;
    });
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    const Outcome o = onPool ? RunImportOnPool(vcd) : RunImport(vcd);
    QCOMPARE(o.result, 0);
    QCOMPARE(m_questions, QStringList{target});
    const ImportedDatabase::Database db = ImportedDatabase::Read(target);
    QCOMPARE(db.openResult, 0);
    // Three changes from the small dump plus one per added step, so a lost or doubled step shows
    // for each pool size.
    QCOMPARE(db.signalMap.value("/top/clk").changes.size(), 3 + 19989);
}

void TestImportVcd::malformedCorpus()
{
    // Every cut of a small dump, and damaged dumps: each ends with a refusal naming its line and
    // no target, or with a database that opens.
    QList<QByteArray> corpus;
    const QByteArray whole = TestFiles::Read(QStringLiteral(VEL_TEST_FIXTURES "/vcd/bitblast.hand.vcd"));
    // A fixture that is missing or nearly empty would leave hardly any cuts to try.
    QVERIFY(whole.size() > 500);
    // Both ends count: 0 gives an empty file, and the full size gives the undamaged dump.
    for (int n = 0; n <= whole.size(); ++n)
        corpus.append(whole.left(n));
    const QByteArray head = "$scope module m $end\n$var wire 1 ! a $end\n$var wire 8 # b [7:0] $end\n"
                            "$upscope $end\n$enddefinitions $end\n#0\n1!\nb1 #\n";
    static const char kGarbage[] = "\x00\x01\x02\xff\xfe$end\n$var\n\x80\x81 #\n";
    // Entries built on head get past the definitions and fail, if at all, among the values, for
    // example when time runs back from #10 to #9. The others are damaged in the definitions or
    // from the first byte. The explicit length of the garbage entry keeps its zero bytes, at which
    // a plain C string would end.
    const QByteArray damaged[] = {
        head + "1?\n",
        "$var wire 0 ! a $end\n$enddefinitions $end\n",
        "$var wire -1 ! a $end\n$enddefinitions $end\n",
        "$var wire abc ! a $end\n$enddefinitions $end\n",
        "$var wire 10000000000 ! a $end\n$enddefinitions $end\n",
        head + "b" + QByteArray(20000, '0') + " #\n",
        head + "#10\n1!\n#9\n0!\n",
        head + "#abc\n",
        head + "#1152921504606846976\n",
        head + "$dumpvars\n$end\n#\n",
        QByteArray(kGarbage, sizeof kGarbage - 1),
        "$scope module m $end\n$upscope $end\n$upscope $end\n",
        "$var wire 1 i d [99999999999999999999] $end\n$enddefinitions $end\n",
    };
    for (const QByteArray& d : damaged)
        corpus.append(d);
    QByteArray noise(4096, '\0');
    quint32 seed = 77;
    for (char& c : noise) {
        // A fixed seed and wrapping 32-bit arithmetic give the same noise on every run, so a
        // failing entry number can be reproduced. The top byte is taken because the low bits of
        // such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    corpus.append(noise);
    corpus.append(head + noise);

    int refused = 0;
    int read = 0;
    for (int i = 0; i < corpus.size(); ++i) {
        const QString vcd = Write(QStringLiteral("corpus/c.vcd"), corpus[i]);
        const Outcome o = RunImport(vcd);
        const QString where = QStringLiteral("corpus entry %1").arg(i);
        if (o.result == 0) {
            QVERIFY2(ImportedDatabase::Read(o.sdfPath).openResult == 0, qPrintable(where));
            // All entries use the same file name. A database left here would meet the next entry
            // as an existing target, and that import would end over the overwrite question and not
            // over its own content.
            QFile::remove(o.sdfPath);
            ++read;
        } else {
            QVERIFY2(o.result == -1, qPrintable(where));
            QVERIFY2(o.error.contains(QStringLiteral("\nLine nr is : ")), qPrintable(where + ": " + o.error));
            QVERIFY2(!QFile::exists(o.sdfPath), qPrintable(where));
            ++refused;
        }
    }
    // Both outcomes must occur, or the loop would have checked only one of its branches.
    QVERIFY(refused > 0);
    QVERIFY(read > 0);
}

QTEST_MAIN(TestImportVcd)
#include "tst_ImportVcd.moc"
