// tools/simcapture on the sample project: both unit databases are written, and the independent
// dump program reads them with the sample counts and trigger positions the project asks for.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class SimCaptureToolTest : public QObject
{
    Q_OBJECT

private slots:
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
