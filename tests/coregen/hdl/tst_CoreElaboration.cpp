// The generated core as the HDL-configuration step leaves it: with models of the vendor memory
// cores (named after their depths and as wide as the memory generation makes them: capture
// memories one transceiver word, pointer FIFOs NrOfBits(depth) + 12 bits) and of the transceiver
// IP, every capture unit's frontend of the golden projects elaborates with the core's own bodies
// and starts; and the whole core, from the wrapper down, elaborates for a table of unit counts,
// lane counts and widths, register roads, Quartus editions and families, with and without the
// error generator, holding every hierarchy path the memory generation and the constraints name.

#include "../HdlProjects.h"
#include "GeneratedCore.h"
#include "GhdlBench.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "coregen/IPGenVhdlAlt.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/TclFile.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool Ghdl(const QString &folder, const QStringList &args, QString *log)
{
    return GhdlBench::RunIn(folder, args, log);
}

// The instance paths of GHDL's --disp-tree=inst output, written the way the constraints write them:
// an instance after "/", an instance inside a generate after "<generate>.", for-generate indexes in
// brackets ("g_mblk[0].g_mu[0].u_mem").
QStringList InstancePaths(const QString &tree)
{
    static const QRegularExpression node(QStringLiteral("^([ |]*)[+`]-(\\S+) \\[([^\\]]+)\\]"));
    struct Level { QString name; bool generate; };
    QVector<Level> stack;
    QStringList paths;
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = node.match(line);
        if (!m.hasMatch())
            continue;
        const int depth = m.captured(1).size() / 2;
        const QString kind = m.captured(3);
        QString name = m.captured(2);
        name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
        stack.resize(depth);
        const bool generate = kind.contains(QLatin1String("generate"));
        if (kind == QLatin1String("if-generate false"))
            name.clear();   // nothing below it exists
        stack.append({(kind == QLatin1String("instance") || generate) ? name : QString(), generate});
        if (kind != QLatin1String("instance"))
            continue;
        QString path;
        bool open = true;
        for (const Level &l : stack) {
            if (l.name.isEmpty())
                continue;
            if (!path.isEmpty())
                path += open ? QLatin1Char('/') : QLatin1Char('.');
            path += l.name;
            open = !l.generate;
        }
        paths << path;
    }
    return paths;
}

} // namespace

class TestCoreElaboration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frontendsElaborate_data();
    void frontendsElaborate();
    void coreElaborates_data();
    void coreElaborates();
};

void TestCoreElaboration::initTestCase()
{
    LayOutStepIds(1, false);
    VEL_REQUIRE_TOOL("ghdl");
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
    const QString src = Generate(project, dir, QStringLiteral("20.1.0_Pro"), false);
    QVERIFY(!src.isEmpty());
    QVERIFY(WriteMemoryModels(src, project));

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

void TestCoreElaboration::coreElaborates_data()
{
    QTest::addColumn<QString>("base");     // golden project the case starts from
    QTest::addColumn<int>("lanes");         // upstream lanes
    QTest::addColumn<bool>("wide");         // 64-bit lane words (10.3125 Gb/s) instead of 32
    QTest::addColumn<bool>("laneDown");     // register road over the downstream lane, not I2C
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("errorGenerator");
    QTest::newRow("no unit, 1 lane, I2C, Pro C10") << "no_unit" << 1 << false << false << "Cyclone 10" << "20.1.0_Pro" << false;
    QTest::newRow("1 unit, 2 lanes, I2C, Pro A10, error generator")
        << "i2c_sfp" << 2 << false << false << "Arria 10" << "20.1.0_Pro" << true;
    QTest::newRow("3 units, 3 lanes, 64 bits, lane, Pro S10")
        << "three_units" << 3 << true << true << "Stratix 10" << "20.1.0_Pro" << false;
    QTest::newRow("16 units, 4 lanes, I2C, Standard A10")
        << "sixteen_units" << 4 << false << false << "Arria 10" << "18.1.0_Standard" << false;
    QTest::newRow("1 unit, 4 lanes, 64 bits, lane, Standard A10, error generator")
        << "transceiver_down" << 4 << true << true << "Arria 10" << "18.1.0_Standard" << true;
    QTest::newRow("3 units, 1 lane, 32 bits, lane, Pro C10")
        << "fifo_depths" << 1 << false << true << "Cyclone 10" << "20.1.0_Pro" << false;
}

// The whole core elaborates from the wrapper the user instantiates (GHDL runs it for no time) and
// holds every path the memory generation, the cache and the timing exceptions name.
void TestCoreElaboration::coreElaborates()
{
    QFETCH(QString, base);
    QFETCH(int, lanes);
    QFETCH(bool, wide);
    QFETCH(bool, laneDown);
    QFETCH(QString, family);
    QFETCH(QString, tool);
    QFETCH(bool, errorGenerator);

    QTemporaryDir dir;
    CfgDB project;
    HdlProjects::MakeCase(project, base);
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    link->RefClock()->SetLineRate(wide ? 10312500000LL : 6600000000LL);
    link->Downstream()->SetLinkType(laneDown ? 1 : 0);
    link->Downstream()->SetLinkRateDivision(2);
    for (int l = 0; l < 6; ++l) {
        link->Upstream()->SetEnableMGT(l, l < lanes);
        link->Downstream()->SetEnableMGT(l, laneDown && l == lanes - 1);
    }
    const QString src = Generate(project, dir, tool, errorGenerator);
    QVERIFY(!src.isEmpty());
    QVERIFY(WriteMemoryModels(src, project));
    QVERIFY(CopyCoreModels(src));

    const QByteArray top = TestFiles::Read(src + "/vdr_top.vhd");
    QVERIFY(top.contains(errorGenerator ? "range 0 to 1 := 1" : "range 0 to 1 := 0"));

    QString log;
    const QStringList sources = QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    QVERIFY2(Ghdl(src, QStringList{"-i", "--std=08"} + sources, &log), qPrintable(log));
    log.clear();
    QVERIFY2(Ghdl(src, {"-m", "--std=08", "vdr_top_wrapper"}, &log), qPrintable(log));
    log.clear();
    QVERIFY2(Ghdl(src, {"-r", "--std=08", "vdr_top_wrapper", "--stop-time=0ns", "--disp-tree=inst"}, &log),
             qPrintable(log));
    const QStringList paths = InstancePaths(log);
    const QString core = QStringLiteral("u_veldrix_top/i_vdr_top_core/");

    QStringList expected{core + "u_cfg", core + "u_lnk/u_frm/u_up", QStringLiteral("u_veldrix_xcvr/u_gt/u_tx")};
    const int units = project.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits();
    for (int u = 0; u < units; ++u) {
        expected << core + QStringLiteral("g_w%1.u_fe/g_mblk[0].g_mu[0].u_mem/u_ram").arg(u)
                 << core + QStringLiteral("g_w%1.u_fe/u_ptr_fifo/u_fifo").arg(u);
    }
    if (laneDown)
        expected << core + "u_lnk/u_dwn/g_gt.u_rx_decoder/u_msg_fifo/u_ram/u_ram";
    else
        expected << core + "u_lnk/u_dwn/g_i2c.u_i2c";
    // The pinout step cuts the paths into the start-up clock's reset synchroniser by its instance
    // and signal names (u_sta_ck, g_bypass.u_rst_sync, sync_rst, out_rst_n).
    const QString startup = QStringLiteral("u_veldrix_xcvr/u_sta_ck/");
    const bool bypass = TestFiles::Read(src + "/vdr_xcvr_startup_clock.vhd").contains("c_RATIO : positive := 1;");
    expected << startup + (bypass ? "g_bypass.u_rst_sync" : "g_divide.u_rst_sync");
    for (const QString &path : expected)
        QVERIFY2(paths.contains(path), qPrintable(QStringLiteral("%1 missing in\n%2").arg(path, paths.join('\n'))));
    // Units the configuration does not have are not built.
    QVERIFY(!paths.contains(core + QStringLiteral("g_w%1.u_fe").arg(units)));

    // Every file the step left analyses, also those the wrapper does not reach, as VHDL-2008 and
    // (without the models, which stand for vendor cores) as VHDL-1993, the version Quartus reads a
    // .vhd file as unless told: into a library of their own, the wrapper's files in its
    // elaboration order, then the others file by file, one that needs a unit not analysed yet tried
    // again in the next round until a round makes no progress.
    log.clear();
    QVERIFY2(Ghdl(src, {"--elab-order", "--std=08", "vdr_top_wrapper"}, &log), qPrintable(log));
    QStringList elabOrder;
    for (const QString &line : log.split(QLatin1Char('\n')).mid(1)) {
        const QString f = line.trimmed();
        if (sources.contains(f) && !elabOrder.contains(f))
            elabOrder << f;
    }
    const QStringList models{"vdr_xcvr_models.vhd", "vdr_ipir.vhd"};
    for (const char *standard : {"08", "93c"}) {
        const bool withModels = QByteArray(standard) == "08";
        auto generated = [&](const QString &f) {
            return withModels || (!models.contains(f) && !f.startsWith(QLatin1String("model_")));
        };
        const QString library = QStringLiteral("all%1").arg(QLatin1String(standard));
        const QStringList options{QStringLiteral("--std=%1").arg(QLatin1String(standard)),
                                  QStringLiteral("--workdir=%1").arg(library)};
        QVERIFY(QDir(src).mkdir(library));
        QStringList ordered;
        for (const QString &f : elabOrder)
            if (generated(f))
                ordered << f;
        log.clear();
        QVERIFY2(Ghdl(src, QStringList{"-a"} + options + ordered, &log), qPrintable(log));
        QStringList left;
        for (const QString &f : sources.filter(QRegularExpression(QStringLiteral("_pkg\\.vhd$"))) + sources)
            if (generated(f) && !ordered.contains(f) && !left.contains(f))
                left << f;
        while (!left.isEmpty()) {
            QStringList failed;
            log.clear();
            for (const QString &f : left)
                if (!Ghdl(src, QStringList{"-a"} + options + QStringList{f}, &log))
                    failed << f;
            QVERIFY2(failed.size() < left.size(), qPrintable(log));
            left = failed;
        }
    }
}

QTEST_GUILESS_MAIN(TestCoreElaboration)
#include "tst_CoreElaboration.moc"
