// The sample project ./run.sh opens: a working copy below the build folder, made once and then
// kept with the user's changes, so that the program's files (the project's log beside the project,
// its captures) never land in the checkout.

#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kScript = QStringLiteral(VEL_SOURCE_DIR "/scripts/sample-project.sh");
const QString kSample = QStringLiteral(VEL_SOURCE_DIR "/examples/demo");
const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

// The script's answer for the build folder, or an empty text when it failed.
QString WorkingCopy(const QString &build)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {kScript, build});
    if (!script.waitForFinished(Waits::ReplyMs) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0)
        return QString();
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

// Names and sizes of the files in a folder.
QStringList Listing(const QString &folder)
{
    QStringList list;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        list << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    return list;
}

} // namespace

class SampleWorkingCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void theCopyLiesInTheBuildFolderAndKeepsItsChanges();
    void theProgramWritesBesideTheCopyOnly();
};

void SampleWorkingCopyTest::theCopyLiesInTheBuildFolderAndKeepsItsChanges()
{
    QTemporaryDir build;
    const QString copy = WorkingCopy(build.path() + "/with space");
    QCOMPARE(copy, build.path() + "/with space/examples/demo/demo.vpj");
    QCOMPARE(TestFiles::Read(copy), TestFiles::Read(kSample + "/demo.vpj"));
    // The user's changes stay: a second start does not copy the sample over them.
    QVERIFY(TestFiles::Write(copy, "<Cfg/>"));
    QCOMPARE(WorkingCopy(build.path() + "/with space"), copy);
    QCOMPARE(TestFiles::Read(copy), QByteArray("<Cfg/>"));
    // Without a folder it says how it is called.
    QProcess bare;
    bare.start(QStringLiteral("bash"), {kScript});
    QVERIFY(bare.waitForFinished(Waits::ReplyMs));
    QVERIFY(bare.exitCode() != 0);
    QVERIFY(QString::fromUtf8(bare.readAllStandardError()).contains("usage"));
}

void SampleWorkingCopyTest::theProgramWritesBesideTheCopyOnly()
{
    const QStringList before = Listing(kSample);
    QTemporaryDir build;
    const QString copy = WorkingCopy(build.path());
    QVERIFY(!copy.isEmpty());
    const QString script = build.filePath("exit.tcl");
    QVERIFY(TestFiles::Write(script, "exit\n"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_USBHOST", "sim");
    environment.remove("VELDRIX_SIM_PROJECT");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-project", copy, "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    if (!program.waitForFinished(Waits::ReplyMs)) {
        program.kill();
        program.waitForFinished(Waits::ReplyMs);
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The project's log went beside the copy; the checkout's sample folder is as it was.
    QVERIFY2(QFileInfo::exists(QFileInfo(copy).absolutePath() + "/demo.html"),
             qPrintable(QDir(QFileInfo(copy).absolutePath()).entryList().join(',')));
    QCOMPARE(Listing(kSample), before);
}

QTEST_GUILESS_MAIN(SampleWorkingCopyTest)
#include "tst_SampleWorkingCopy.moc"
