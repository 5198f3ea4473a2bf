#include "viewer/panel/Import.h"
#include "viewer/panel/ImportGuiWorker.h"

#include "foundation/VelProgressDialog.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"

#include "support/BoxRecorder.h"
#include "support/TestFiles.h"
#include "support/ThreadRun.h"

#include <QTemporaryDir>
#include <QtTest>

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void aVcdBecomesADatabase();
    void aBrokenVcdShowsItsSyntaxError();
    void otherSuffixesAreLeftAlone();
};

void TestImport::aVcdBecomesADatabase()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("trace.vcd"));
    QVERIFY(QFile::copy(QStringLiteral(VEL_TEST_FIXTURES "/vcd/icarus.vcd"), vcd));
    BoxRecorder boxes;
    QString sdfPath;
    int result = -99;
    QThread *dialogThread = nullptr;
    // As the panel runs it: on the user-action worker, the GUI thread serving the dialog.
    QVERIFY(ThreadRun::Run([&] {
        Import import;
        result = import.ImportFile(vcd, &sdfPath);
        dialogThread = import.GuiWorker()->thread();
    }, true));
    QCOMPARE(result, 0);
    QCOMPARE(dialogThread, QCoreApplication::instance()->thread());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(sdfPath, dir.filePath(QStringLiteral("trace.sdf")));
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(sdfPath)), 0);
    QStringList names;
    for (const SignalDefinition *d : sdf.GetSignalDefinitions())
        names << d->GetName();
    QVERIFY2(names.contains(QStringLiteral("/tb/clk")), qPrintable(names.join(' ')));
}

void TestImport::aBrokenVcdShowsItsSyntaxError()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("bad.vcd"));
    QVERIFY(TestFiles::Write(vcd, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$upscope $end\n$enddefinitions $end\n#0\n0!\n#5\nr1.5 !\n"));
    BoxRecorder boxes;
    QString sdfPath;
    int result = 0;
    QVERIFY(ThreadRun::Run([&] {
        Import import;
        result = import.ImportFile(vcd, &sdfPath);
    }, true));
    QVERIFY(result != 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, VelMsgBox::Kind::Critical);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Syntax Error"));
    // The reader's text names the refused line.
    QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("Real values are not supported.")), qPrintable(boxes.boxes[0].text));
    QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("Line content is : r1.5 !")), qPrintable(boxes.boxes[0].text));
    // A failed import leaves no database behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.sdf"))));
}

void TestImport::otherSuffixesAreLeftAlone()
{
    QTemporaryDir dir;
    BoxRecorder boxes;
    // The suffix test is case-sensitive: trace.VCD reaches no importer.
    for (const char *name : {"trace.VCD", "trace.sdf", "trace", ""}) {
        const QString path = *name ? dir.filePath(QLatin1String(name)) : QString();
        if (!path.isEmpty())
            TestFiles::Write(path, "$enddefinitions $end\n");
        QString sdfPath = QStringLiteral("untouched");
        Import import;
        QCOMPARE(import.ImportFile(path, &sdfPath), 0);
        QCOMPARE(sdfPath, QStringLiteral("untouched"));
    }
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestImport)
#include "tst_Import.moc"
