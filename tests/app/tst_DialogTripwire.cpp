// The tripwire the suites load into the program they start where nobody sees it: a dialog that
// opens there ends the program at once, saying which; a run where none opens ends as it would
// without it. Tried on the program itself, started as a user starts it while another instance
// holds the single-instance guard: its box asks what nobody can answer (without the tripwire the
// program would wait on it until it is killed).

#include "support/DialogTripwire.h"
#include "support/Waits.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");
const QString kGuardHelper = QStringLiteral(VEL_BINARY_DIR "/bin/app_guard_helper");

} // namespace

class DialogTripwireTest : public QObject
{
    Q_OBJECT

private slots:
    void theProgramEndsAtTheFirstDialog_data();
    void theProgramEndsAtTheFirstDialog();
};

void DialogTripwireTest::theProgramEndsAtTheFirstDialog_data()
{
    // The guard held by another program or not, the command line (%script% a script that prints a
    // line), the status, how the standard error begins (empty: it is empty) and what the standard
    // output holds.
    QTest::addColumn<bool>("held");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("out");
    QTest::newRow("a dialog opens") << true << QStringList() << 143
                                    << DialogTripwire::Said +
                                           "\"Instance Limit Reached\" (QMessageBox): Another instance of VELDRIX "
                                           "Dashboard is already running.\nThe application will now close.\n"
                                    << QString();
    QTest::newRow("none opens") << false << QStringList{"-ui_mode", "shell", "-source", "%script%"} << 0 << QString()
                                << "out: ran\n";
}

void DialogTripwireTest::theProgramEndsAtTheFirstDialog()
{
    QFETCH(bool, held);
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QString script = folder.filePath("script.tcl");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("puts {out: ran}\n") > 0);
    file.close();
    arguments.replaceInStrings("%script%", script);

    QProcess holder;
    if (held) {
        holder.start(kGuardHelper, {"hold"});
        QVERIFY(holder.waitForStarted(Waits::ReplyMs) && holder.waitForReadyRead(Waits::ReplyMs));
        QCOMPARE(QString::fromLatin1(holder.readLine()).trimmed(), QStringLiteral("held"));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VELDRIX_UNSEEN_DISPLAY");
    // With nothing to run, the window opens where nobody sees it only when asked for.
    environment.insert("VELDRIX_UNSEEN_WINDOW", "1");
    DialogTripwire::Arm(environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, arguments);
    QVERIFY(program.waitForStarted(Waits::ReplyMs));
    const bool finished = program.waitForFinished(Waits::ReplyMs);
    if (!finished) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    if (held) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(Waits::ReplyMs));
    }
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(finished, qPrintable(err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "code");
    QFETCH(QString, said);
    if (said.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.startsWith(said), qPrintable(err));
    QFETCH(QString, out);
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(output.contains(out), qPrintable(output));
}

QTEST_GUILESS_MAIN(DialogTripwireTest)
#include "tst_DialogTripwire.moc"
