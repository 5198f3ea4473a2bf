// tools/simcapture on the sample project: both unit databases are written, and the independent
// dump program reads them with the sample counts and trigger positions the project asks for.

#include "probe/usb/DevicesSharedMemory.h"
#include "probe/usb/ProbeUsbDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run RunTool(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELDRIX_USBHOST", "sim");
    env.remove("VELDRIX_SIM_PROJECT");
    tool.setProcessEnvironment(env);
    tool.start(QCoreApplication::applicationDirPath() + "/simcapture", arguments);
    Run run;
    if (!tool.waitForFinished(180000))
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

} // namespace

class SimCaptureToolTest : public QObject
{
    Q_OBJECT

private slots:
    // --help is a request for the usage, never a project file; a wrong command line says how to
    // call the tool and fails.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("-h") << QStringList{"-h"} << 0;
        QTest::newRow("no project") << QStringList{} << 2;
        QTest::newRow("two projects") << QStringList{"a.vpj", "b.vpj"} << 2;
        QTest::newRow("unknown option") << QStringList{"--fast", "a.vpj"} << 2;
        QTest::newRow("timeout not a number") << QStringList{"a.vpj", "--timeout", "soon"} << 2;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run run = RunTool(arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QString usage = exitCode == 0 ? run.out : run.err;
        QVERIFY2(usage.contains("Usage: ") && usage.contains("project.vpj") && usage.contains("--timeout <SECONDS>")
                     && usage.contains("--immediate") && usage.contains("VELDRIX_USBHOST=sim"),
                 qPrintable(run.out + run.err));
        QVERIFY2(!run.err.contains("cannot be read"), qPrintable(run.err));
    }

    // A probe that another process (a program window) has claimed is left to it, and the tool
    // says who holds it.
    void probeHeldByAWindow()
    {
        QTemporaryDir folder;
        const QString project = folder.path() + "/demo.vpj";
        QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
        DevicesSharedMemory table;
        QVERIFY(table.IsAvailable());
        table.Refresh({ProbeUsbDevice(0x0502, 7)});
        QVERIFY(table.Claim(7));
        // The table is shared by every process on the machine and outlives this one while another
        // process has it open: the claim goes with the test, whatever it finds.
        struct Unclaim
        {
            DevicesSharedMemory &table;
            ~Unclaim() { table.Release(7); }
        } unclaim{table};
        const Run run = RunTool({project, "--timeout", "120"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QString("the simulated probe is held by another process (pid %1), such as a "
                                          "VELDRIX Dashboard window connected to it")
                                      .arg(QCoreApplication::applicationPid())),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(folder.path() + "/demo/CU0.counters.sdf"));
    }

    void sampleProjectGivesReadableDatabases()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        QTemporaryDir folder;
        const QString project = folder.path() + "/demo.vpj";
        QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELDRIX_USBHOST", "sim");
        env.remove("VELDRIX_SIM_PROJECT");
        tool.setProcessEnvironment(env);
        tool.start(bin + "/simcapture", {project, "--timeout", "120"});
        QVERIFY(tool.waitForFinished(180000));
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(tool.exitCode() == 0, qPrintable(out + tool.readAllStandardError()));
        const QString base = folder.path() + "/demo/";
        QCOMPARE(out, QString("CU0 ok %1CU0.counters.sdf\nCU1 ok %1CU1.aux.sdf\n").arg(base));

        const QList<QPair<QString, QString>> files{{"CU0.counters.sdf", "  samples 256\n  captures 1\n  trigger 64"},
                                                  {"CU1.aux.sdf", "  samples 256\n  captures 2\n  trigger 16"}};
        for (const auto &f : files) {
            QProcess dump;
            dump.start(bin + "/sdfdump", {base + f.first});
            QVERIFY(dump.waitForFinished(60000));
            const QString text = QString::fromUtf8(dump.readAllStandardOutput());
            QCOMPARE(dump.exitCode(), 0);
            QVERIFY2(text.contains(f.second), qPrintable(text));
            QVERIFY2(text.contains("name \"cnt[15..0]\""), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(SimCaptureToolTest)
#include "tst_SimCaptureTool.moc"
