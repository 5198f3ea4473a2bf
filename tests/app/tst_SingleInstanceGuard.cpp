/*
 * Checks that only one instance of the program can hold the guard at a time, using real processes
 * and not mocks. A helper program takes the guard in "hold" or "try" mode and reports the outcome
 * on its first output line, while the test process plays the rival through MainWindow or the guard
 * singleton. The cases contend for the same lock and segment, so each waits for its helpers to
 * finish; one left running would make the next case see a running instance.
 */
#include "app/MainWindow.h"
#include "app/SingleInstanceGuard.h"
#include "foundation/app/AppArguments.h"
#include "foundation/platform/SharedSegment.h"
#include "foundation/messages/VelMsgBox.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QProcess>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHelper = QStringLiteral(VEL_BINARY_DIR "/bin/app_guard_helper");

// Gets the digest from the sha1sum tool, so that MakeKey is checked against an independent
// implementation. The tool prints the digest, blanks and a file name, and the first
// blank-separated field is kept. A missing or hanging tool gives an empty string, which fails the
// caller's comparison.
QString Sha1Sum(const QString &text)
{
    QProcess sha1sum;
    sha1sum.start(QStringLiteral("sha1sum"), QStringList());
    sha1sum.write(text.toUtf8());
    // sha1sum reads until end of input, so without this it would never print.
    sha1sum.closeWriteChannel();
    if (!sha1sum.waitForFinished(Waits::ReplyMs))
        return QString();
    return QString::fromLatin1(sha1sum.readAllStandardOutput()).section(' ', 0, 0);
}

// Starts the helper in the mode and returns its first line ("held" or "refused").
QString StartHelper(QProcess &helper, const QString &mode)
{
    helper.start(kHelper, {mode});
    // The text returned on failure is neither "held" nor "refused", so the caller's QCOMPARE fails
    // and shows it.
    if (!helper.waitForStarted(Waits::ReplyMs) || !helper.waitForReadyRead(Waits::ReplyMs))
        return QStringLiteral("<no answer>");
    return QString::fromLatin1(helper.readLine()).trimmed();
}

} // namespace

class TestSingleInstanceGuard : public QObject
{
    Q_OBJECT

private slots:
    void keys();
    void secondInstanceEnds();
    void crashedInstanceLeavesNoLock();
    void aSemaphoreLeftAtNoughtHoldsNothingUp();
    void leftOverSegmentFoundWhileRunning();
};

void TestSingleInstanceGuard::keys()
{
    const QString id = SingleInstanceGuard::Identifier;
    // 32 hex digits, 4 hyphens and 2 braces make 38. The round trip through QUuid also requires
    // lower-case digits, as toString() writes them.
    QCOMPARE(id.size(), 38);
    QCOMPARE(QUuid(id).toString(), id);
    QCOMPARE(SingleInstanceGuard::MakeKey("_memLockKey"), Sha1Sum(id + "_memLockKey"));
    QCOMPARE(SingleInstanceGuard::MakeKey("_sharedmemKey"), Sha1Sum(id + "_sharedmemKey"));
    QCOMPARE(SingleInstanceGuard::MakeKey("_sharedmemKey").size(), 40);
}

void TestSingleInstanceGuard::secondInstanceEnds()
{
    QProcess first;
    QCOMPARE(StartHelper(first, "hold"), QStringLiteral("held"));

    // The first instance's project and its log, which a second copy must leave alone.
    QTemporaryDir folder;
    const QString project = folder.filePath("p.vpj");
    const QString log = folder.filePath("p.html");
    QVERIFY(TestFiles::Write(project, "<Cfg VendorName=\"Zevod\" Flow=\"1\"/>"));
    QVERIFY(TestFiles::Write(log, "first instance's log"));
    // Declared outside the window's block because the window is given its address.
    const AppArguments commandLine({"VeldrixDashboard", "-project", project});

    QList<QPair<QString, QString>> boxes;
    // Records information boxes and answers Ok, so no real box waits for a click.
    const VelMsgBox::Presenter before = VelMsgBox::SetPresenter(
        [&](VelMsgBox::Kind kind, QWidget *, const QString &title, const QString &text,
            QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            if (kind == VelMsgBox::Kind::Information)
                boxes.append({title, text});
            return QMessageBox::Ok;
        });
    bool shown = false;
    bool timedOut = false;
    {
        MainWindow window;
        window.SetCommandLine(&commandLine);
        QTimer watchdog;
        // exec() would block for good if the refused window did not end the program; the flag
        // tells this forced quit from the expected one.
        connect(&watchdog, &QTimer::timeout, this, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        watchdog.start(Waits::ReplyMs);
        QTimer showWatch;
        connect(&showWatch, &QTimer::timeout, this, [&] { shown = shown || window.isVisible(); });
        // An interval of 0 fires whenever the event loop is idle, and the flag stays set, so a
        // window seen visible once is remembered even if it has closed again.
        showWatch.start(0);
        QCoreApplication::exec();
    }
    // Restored before the checks below: a failing check returns at once and would leave a
    // presenter that refers to the dead local list.
    VelMsgBox::SetPresenter(before);

    QVERIFY(!timedOut);
    QVERIFY(!shown);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).first, QStringLiteral("Instance Limit Reached"));
    QCOMPARE(boxes.at(0).second,
             QStringLiteral("Another instance of VELDRIX Dashboard is already running.\n"
                            "The application will now close."));
    QCOMPARE(TestFiles::Read(log), QByteArray("first instance's log"));
    QVERIFY(SingleInstanceGuard::instance().IsAnotherRunning());

    // A third one started while the first still runs is refused as well.
    QProcess third;
    QCOMPARE(StartHelper(third, "try"), QStringLiteral("refused"));
    QVERIFY(third.waitForFinished(Waits::ReplyMs));

    // A "hold" helper ends when its standard input closes, whereas a "try" helper ends by itself.
    // Once the holder is gone, a new start gets the guard.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(Waits::ReplyMs));
    QProcess after;
    QCOMPARE(StartHelper(after, "try"), QStringLiteral("held"));
    QVERIFY(after.waitForFinished(Waits::ReplyMs));
}

void TestSingleInstanceGuard::crashedInstanceLeavesNoLock()
{
    QProcess crashed;
    QCOMPARE(StartHelper(crashed, "hold"), QStringLiteral("held"));
    crashed.kill(); // SIGKILL: the segment stays behind without a process attached
    QVERIFY(crashed.waitForFinished(Waits::ReplyMs));
    QCOMPARE(crashed.exitStatus(), QProcess::CrashExit);

    QProcess next;
    // Started in "hold" mode so that the next start can show that taking over a left-over segment
    // gives a working lock.
    QCOMPARE(StartHelper(next, "hold"), QStringLiteral("held"));
    QProcess another;
    QCOMPARE(StartHelper(another, "try"), QStringLiteral("refused"));
    QVERIFY(another.waitForFinished(Waits::ReplyMs));
    next.closeWriteChannel();
    QVERIFY(next.waitForFinished(Waits::ReplyMs));
}

// A System V semaphore under the lock key's name, left at nought (by a program killed long ago
// whose key file had the same inode): the next instance still starts, and the one after it is
// refused.
void TestSingleInstanceGuard::aSemaphoreLeftAtNoughtHoldsNothingUp()
{
    // Create mode sets the count to 0 even if the semaphore already exists; anyone acquiring it as
    // it stands would block.
    QSystemSemaphore leftOver(SingleInstanceGuard::MakeKey(QStringLiteral("_memLockKey")), 0, QSystemSemaphore::Create);
    QCOMPARE(leftOver.error(), QSystemSemaphore::NoError);
    QProcess first;
    QCOMPARE(StartHelper(first, "hold"), QStringLiteral("held"));
    QProcess second;
    QCOMPARE(StartHelper(second, "try"), QStringLiteral("refused"));
    QVERIFY(second.waitForFinished(Waits::ReplyMs));
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(Waits::ReplyMs));
}

void TestSingleInstanceGuard::leftOverSegmentFoundWhileRunning()
{
    // This process made its guard (and looked for left-overs) long before the segment below was
    // left behind; a first look must already tell it from a running instance.
    SingleInstanceGuard &guard = SingleInstanceGuard::instance();
    QVERIFY(!guard.IsAnotherRunning());
    QProcess crashed;
    QCOMPARE(StartHelper(crashed, "hold"), QStringLiteral("held"));
    QVERIFY(guard.IsAnotherRunning());
    crashed.kill();
    QVERIFY(crashed.waitForFinished(Waits::ReplyMs));
    // Never attached, only used to turn the key into its native form, so it adds nothing to the
    // user counts below.
    const QSharedMemory segment(guard.SegmentKey());
    // 0 means the segment is still there with nobody attached, the state the guard must not take
    // for a running instance.
    QTRY_COMPARE_WITH_TIMEOUT(SharedSegment::UsersOf(segment.nativeKey()), 0, Waits::ReplyMs);

    QVERIFY(!guard.IsAnotherRunning());
    QVERIFY(guard.TryToRun());
    // The one user is this process, now that TryToRun has succeeded.
    QCOMPARE(SharedSegment::UsersOf(segment.nativeKey()), 1);
    QProcess another;
    QCOMPARE(StartHelper(another, "try"), QStringLiteral("refused"));
    QVERIFY(another.waitForFinished(Waits::ReplyMs));
    guard.Release();
    // After an orderly release the count reads -1, not the 0 that the killed helper left.
    QCOMPARE(SharedSegment::UsersOf(segment.nativeKey()), -1);
}

QTEST_MAIN(TestSingleInstanceGuard)
#include "tst_SingleInstanceGuard.moc"
