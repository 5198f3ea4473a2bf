// The generated core as the HDL-configuration step leaves it for the golden projects: with models
// of the vendor memory cores (named after their depths and as wide as the memory generation makes
// them: capture memories one transceiver word, pointer FIFOs NrOfBits(depth) + 12 bits), every
// capture unit's frontend elaborates with the core's own bodies (capture unit, trigger units,
// memory control, memory wrappers) and starts.

#include "../HdlProjects.h"
#include "GhdlBench.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "coregen/IPGenVhdlAlt.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/TclFile.h"
#include "support/StepRecorder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// GHDL in the folder; false with its output in `log` when it fails or hangs.
bool Ghdl(const QString &folder, const QStringList &args, QString *log)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ghdl"), args);
    const bool ended = p.waitForFinished(GhdlBench::StepTimeoutMs);
    *log += QStringLiteral("$ ghdl %1\n").arg(args.join(QLatin1Char(' '))) + QString::fromLocal8Bit(p.readAll());
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestCoreElaboration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frontendsElaborate_data();
    void frontendsElaborate();
};

void TestCoreElaboration::initTestCase()
{
    LayOutStepIds(1, false);
    if (QStandardPaths::findExecutable(QStringLiteral("ghdl")).isEmpty())
        QSKIP("ghdl is not installed");
}

void TestCoreElaboration::frontendsElaborate_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : HdlProjects::CaseNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestCoreElaboration::frontendsElaborate()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    CfgDB project;
    HdlProjects::MakeCase(project, name);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    TclFile script;
    script.Open(dir.filePath("project.tcl"));
    IPGenVhdlAlt step(&script, dir.filePath("DbgCfg.ini"));
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetToolVersion(QStringLiteral("Zevod"), QStringLiteral("20.1.0_Pro"));
    step.SetOutputFolder(dir.filePath("run"));
    QCOMPARE(step.ExtractVendorScripts(), quint32(0));
    QCOMPARE(step.ConfigureSources(), quint32(0));
    const QString src = dir.filePath("run/src");

    // One model file per depth that a memory or pointer-FIFO wrapper names.
    static const QRegularExpression wrapper(QStringLiteral("^vdr_(?:mem_cu|pointer_fifo)_(\\d+)_wrapper\\.vhd$"));
    const QByteArray models = TestFiles::Read(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/vdr_mem_models.vhd")));
    QVERIFY(!models.isEmpty());
    QStringList depths;
    for (const QString &f : QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = wrapper.match(f);
        if (m.hasMatch() && !depths.contains(m.captured(1)))
            depths << m.captured(1);
    }
    const CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    const int wordBits = link->Upstream()->GtDataWidthForLineRate(link->RefClock()->LineRate());
    QVERIFY(wordBits == 32 || wordBits == 64);
    for (const QString &depth : depths)
        TestFiles::Write(src + "/model_" + depth + ".vhd",
                         QByteArray(models)
                             .replace("<Depth>", depth.toLatin1())
                             .replace("<Width>", QByteArray::number(wordBits))
                             .replace("<PtrWidth>", QByteArray::number(NrOfBits(depth.toUInt()) + 12)));

    // GHDL finds the order of the units itself; each frontend is made (analysed as far as it
    // needs) and elaborated.
    QString log;
    QVERIFY2(Ghdl(src, QStringList{"-i", "--std=08"} + QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name), &log),
             qPrintable(log));
    const int units = project.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits();
    const QStringList frontends = QDir(src).entryList({"vdr_frontend_*.vhd"}, QDir::Files, QDir::Name);
    QCOMPARE(frontends.size(), units);
    // Ports bound with other widths than the models' show when the design is set up, so each
    // frontend is also started for no time at all.
    for (int u = 0; u < units; ++u) {
        const QString top = QStringLiteral("vdr_frontend_%1").arg(u);
        log.clear();
        QVERIFY2(Ghdl(src, {"-m", "--std=08", top}, &log), qPrintable(log));
        log.clear();
        QVERIFY2(Ghdl(src, {"-r", "--std=08", top, "--stop-time=0ns"}, &log), qPrintable(log));
    }
}

QTEST_GUILESS_MAIN(TestCoreElaboration)
#include "tst_CoreElaboration.moc"
