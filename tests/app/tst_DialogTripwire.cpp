// The tripwire the suites load into the program they start where nobody sees it: a dialog that
// opens there ends the program at once, saying which. Tried on the program itself, started as a
// user starts it while another instance holds the single-instance guard: its box asks nobody can
// answer (without the tripwire the program would wait on it until it is killed).

#include "support/DialogTripwire.h"
#include "support/Waits.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");
const QString kGuardHelper = QStringLiteral(VEL_BINARY_DIR "/bin/app_guard_helper");

} // namespace

class DialogTripwireTest : public QObject
{
    Q_OBJECT

private slots:
    void aDialogEndsTheProgramAtOnce();
};

void DialogTripwireTest::aDialogEndsTheProgramAtOnce()
{
    QProcess holder;
    holder.start(kGuardHelper, {"hold"});
    QVERIFY(holder.waitForStarted(Waits::ReplyMs) && holder.waitForReadyRead(Waits::ReplyMs));
    QCOMPARE(QString::fromLatin1(holder.readLine()).trimmed(), QStringLiteral("held"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    DialogTripwire::Arm(environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, QStringList());
    QVERIFY(program.waitForStarted(Waits::ReplyMs));
    const bool finished = program.waitForFinished(Waits::ReplyMs);
    if (!finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(Waits::ReplyMs));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(finished, qPrintable(err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 143);
    QVERIFY2(err.startsWith(DialogTripwire::Said +
                            "\"Instance Limit Reached\" (QMessageBox): Another instance of VELDRIX Dashboard is "
                            "already running.\nThe application will now close.\n"),
             qPrintable(err));
}

QTEST_GUILESS_MAIN(DialogTripwireTest)
#include "tst_DialogTripwire.moc"
