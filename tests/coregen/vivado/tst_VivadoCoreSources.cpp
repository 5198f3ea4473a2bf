// The Vivado edition's generated source sets under GHDL: per part family, GT type, PLL and line
// rate the configured sources hold no placeholder body, every file analyses, the capture units'
// frontends elaborate with the Xilinx memory cores, and the core's link runs its clocking and
// reset sequences on models of the Xilinx primitives until every lane is up, then carries the
// registers' test pattern and transmitter power to the primitives; the instance paths the
// timing template names exist in the whole core elaborated from the wrapper.

#include "../HdlProjects.h"
#include "../NameGlob.h"
#include "../hdl/GhdlBench.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "coregen/vivado/IPGenVhdlXil.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "insertion/base/InsertionStepIds.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"

#include <QProcess>
#include <functional>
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
        *log += QStringLiteral("(timed out)\n");
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Analyses the files in one GHDL call, each after the files declaring the packages it uses and
// the entities it instantiates directly (work.name), with the given options (VHDL-2008 into the
// folder's work library unless told); false with GHDL's output on failure.
bool AnalyseAll(const QString &folder, const QStringList &files, QString *log,
                const QStringList &options = {QStringLiteral("--std=08")})
{
    static const QRegularExpression declared(QStringLiteral("^\\s*(?:package|entity)\\s+(\\w+)\\s+is\\b"),
                                             QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression used(QStringLiteral("\\bwork\\.(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> unitFile;
    QHash<QString, QStringList> uses;
    for (const QString &f : files) {
        const QString text = QString::fromLatin1(TestFiles::Read(folder + '/' + f));
        for (auto it = declared.globalMatch(text); it.hasNext();)
            unitFile.insert(it.next().captured(1).toLower(), f);
        for (auto it = used.globalMatch(text); it.hasNext();)
            uses[f] << it.next().captured(1).toLower();
    }
    QStringList ordered;
    QSet<QString> visiting;
    std::function<void(const QString &)> visit = [&](const QString &f) {
        if (ordered.contains(f) || visiting.contains(f))
            return;
        visiting.insert(f);
        for (const QString &unit : uses.value(f)) {
            const QString dep = unitFile.value(unit);
            if (!dep.isEmpty() && dep != f)
                visit(dep);
        }
        ordered << f;
    };
    for (const QString &f : files)
        visit(f);
    return Ghdl(folder, QStringList{"-a"} + options + ordered, log);
}

// The names Vivado gives the elaborated design below the bench, from GHDL's tree of instances,
// generates, signals and ports: instances and their ports ("u_a/g_b.u_c/port"), generate labels
// joined to what they hold with a dot (a for-generate's index in brackets), registers as the
// signal's name with "_reg". Lower case, as GHDL reports them.
QStringList ElaboratedNames(const QString &tree)
{
    struct Level
    {
        int depth;
        QString hierarchy;
        QString prefix;
    };
    static const QRegularExpression node(QStringLiteral("^([ |`+-]*)(\\S+) \\[([^\\]]+)\\]$"));
    QStringList names;
    QList<Level> stack{{-1, QString(), QString()}};
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = node.match(line);
        if (!m.hasMatch())
            continue;
        const int depth = m.captured(1).size();
        QString name = m.captured(2);
        const QString kind = m.captured(3);
        while (stack.size() > 1 && stack.last().depth >= depth)
            stack.removeLast();
        const Level parent = stack.last();
        Level level{depth, parent.hierarchy, parent.prefix};
        if (kind == QLatin1String("instance")) {
            level.hierarchy = parent.hierarchy + (parent.hierarchy.isEmpty() ? QString() : QStringLiteral("/")) + parent.prefix + name;
            level.prefix.clear();
            names << level.hierarchy;
        } else if (kind.startsWith(QLatin1String("if-generate true")) || kind == QLatin1String("for-generate")) {
            name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
            level.prefix = parent.prefix + name + QLatin1Char('.');
        } else if (kind == QLatin1String("signal")) {
            // A vector's or an array's registers are named per element; the tree does not tell
            // the signal's type, so both forms are listed.
            const QString reg = parent.hierarchy + QLatin1Char('/') + parent.prefix + name + QStringLiteral("_reg");
            names << reg << reg + QStringLiteral("[0]");
        } else if (kind.startsWith(QLatin1String("port"))) {
            names << parent.hierarchy + QLatin1Char('/') + name;
        }
        stack << level;
    }
    return names;
}

// The "NAME =~ ..." patterns of the timing template for a part of the family (7-series or not),
// with the transceiver primitive's pattern and the capture units' loop run over the units: the
// template's instance variable is the core's top as the wrapper instantiates it (i_vdr_top), Tcl's
// escaped brackets are plain. The dual-clock FIFOs' patterns are left to the caller (the lanes
// have such a FIFO only in some source sets).
QStringList TemplatePatterns(const QString &xdc, bool series7, const QString &mgtInstance, int units)
{
    static const QRegularExpression filter(QStringLiteral("NAME =~ ([^\"]+)\""));
    QStringList patterns;
    QString block;
    for (QString line : xdc.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# <series_7>")))
            block = QStringLiteral("series_7");
        else if (line.startsWith(QLatin1String("# <ultrascale")))
            block = QStringLiteral("ultrascale");
        else if (line.startsWith(QLatin1String("# </")))
            block.clear();
        if ((block == QLatin1String("series_7") && !series7) || (block == QLatin1String("ultrascale") && series7))
            continue;
        line.replace(QLatin1String("<mgt_instance>"), mgtInstance);
        for (auto it = filter.globalMatch(line); it.hasNext();) {
            QString pattern = it.next().captured(1);
            if (pattern.contains(QLatin1String("u_async_fifo")))
                continue;
            pattern.replace(QLatin1String("$vdr_top_inst_name/"), QLatin1String("i_vdr_top/"))
                .replace(QLatin1String("\\["), QLatin1String("["))
                .replace(QLatin1String("\\]"), QLatin1String("]"));
            if (!pattern.contains(QLatin1String("${cu}"))) {
                patterns << pattern;
                continue;
            }
            for (int u = 0; u < units; ++u)
                patterns << QString(pattern).replace(QLatin1String("${cu}"), QString::number(u));
        }
    }
    return patterns;
}

struct SourceCase
{
    const char *family;
    const char *part;
    const char *type;
    bool qpll;
    qint64 refClock;
    qint64 lineRate;
    int downstream; // link type: 0 I2C, 1 transceiver
    int lanes;      // upstream lane mask
};

} // namespace

Q_DECLARE_METATYPE(SourceCase)

class TestVivadoCoreSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sourceSets_data();
    void sourceSets();
    void symbolAlignment_data();
    void symbolAlignment();

private:
    GhdlBench m_alignBench{{GhdlBench::Source(QStringLiteral("resources/hdl/vivado/gt_rx_align.vhd")),
                            GhdlBench::Source(QStringLiteral("tests/coregen/vivado/tb_gt_rx_align.vhd"))},
                           QStringLiteral("tb_gt_rx_align")};
};

void TestVivadoCoreSources::initTestCase()
{
    VEL_REQUIRE_TOOL("ghdl");
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    LayOutStepIds(0, false);
}

void TestVivadoCoreSources::sourceSets_data()
{
    QTest::addColumn<SourceCase>("c");
    QTest::newRow("Kintex-7 GTX, channel PLL, 5 Gb/s, transceiver downstream")
        << SourceCase{"Kintex-7", "xc7k70tfbg484-2", "GTX", false, 125000000, 5000000000LL, 1, 0b0001};
    QTest::newRow("Kintex-7 GTX, quad PLL, 5 Gb/s on two lanes, transceiver downstream")
        << SourceCase{"Kintex-7", "xc7k70tfbg484-2", "GTX", true, 125000000, 5000000000LL, 1, 0b0011};
    QTest::newRow("Virtex-7 GTH, quad PLL, 10 Gb/s on two lanes (64-bit words, gated user clocks)")
        << SourceCase{"Virtex-7", "xc7vx485tffg1761-2", "GTH", true, 125000000, 10000000000LL, 1, 0b0011};
    QTest::newRow("Artix-7 GTP, 5 Gb/s, I2C downstream")
        << SourceCase{"Artix-7", "xc7a35tcsg324-2", "GTP", false, 125000000, 5000000000LL, 0, 0b0001};
    QTest::newRow("Kintex UltraScale GTH, channel PLL, 5 Gb/s, I2C downstream")
        << SourceCase{"Kintex UltraScale", "xcku040-ffva1156-2-e", "GTH", false, 125000000, 5000000000LL, 0, 0b0001};
    QTest::newRow("Kintex UltraScale GTH, quad PLL, 10.3125 Gb/s, transceiver downstream")
        << SourceCase{"Kintex UltraScale", "xcku040-ffva1156-2-e", "GTH", true, 156250000, 10312500000LL, 1, 0b0001};
    QTest::newRow("Kintex UltraScale+ GTY, quad PLL, 5 Gb/s on three lanes, I2C downstream")
        << SourceCase{"Kintex UltraScale+", "xcku5p-ffvb676-1-e", "GTY", true, 125000000, 5000000000LL, 0, 0b0111};
}

void TestVivadoCoreSources::sourceSets()
{
    QFETCH(SourceCase, c);
    QTemporaryDir dir;
    // VEL_KEEP_GHDL=1 keeps the work folder for a look at GHDL's own output.
    if (qEnvironmentVariableIsSet("VEL_KEEP_GHDL")) {
        dir.setAutoRemove(false);
        qInfo("work folder %s", qPrintable(dir.path()));
    }
    CfgDB project;
    HdlProjects::Make(project, 2);
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(QLatin1String(c.family));
    QCOMPARE(link->Fpga()->SetPart(QLatin1String(c.part)), 0u);
    link->Upstream()->SetMgtType(QLatin1String(c.type));
    link->Downstream()->SetMgtType(QLatin1String(c.type));
    link->Upstream()->SetIpUsesQpll(c.qpll);
    link->RefClock()->SetXilPllType(c.qpll ? 2 : 1);
    link->RefClock()->SetFrequency(c.refClock);
    link->RefClock()->SetLineRate(c.lineRate);
    link->Downstream()->SetLinkType(c.downstream);
    link->Downstream()->SetLinkRateDivision(1);
    for (int l = 0; l < 6; ++l) {
        link->Upstream()->SetEnableMGT(l, c.lanes & (1 << l));
        link->Downstream()->SetEnableMGT(l, c.downstream == 1 && l == 0);
    }
    MgtXilIP model;
    model.SetLinkCfg(link);
    StepRecorder recorder;
    IPGenVhdlXil step(nullptr);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetTransceiverModel(&model);
    step.SetOutputFolder(dir.path());
    QCOMPARE(step.ExtractTemplates(QLatin1String(IPGenVhdl::VivadoArchive)), 0u);
    QCOMPARE(step.RemoveUnusedSources(), 0u);
    QStringList logged;
    for (const auto &line : recorder.lines)
        logged << line.text;
    const quint32 status = step.ConfigureSources();
    for (const auto &line : recorder.lines)
        logged << line.text;
    QVERIFY2(status == 0, qPrintable(logged.join('\n')));
    const QString src = step.SourceFolder();

    // None of the Vivado edition's own sources is a placeholder body.
    const QStringList sources = QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    const QStringList own = QDir(GhdlBench::Source(QStringLiteral("resources/hdl/vivado"))).entryList({"*.vhd"}, QDir::Files);
    for (const QString &f : sources) {
        if (own.contains(f))
            QVERIFY2(!TestFiles::Read(src + '/' + f).contains("-- pending:"), qPrintable(f));
    }

    // What the transceiver step of the Vivado sequence fills: the module name of the reset
    // controller the wizard leaves in its example design.
    static const QByteArray resetModule = "gtwizard_ultrascale_v1_7_gtwiz_reset";
    const QString wrapper = src + QStringLiteral("/vdr_gt_wrapper.vhd");
    if (QFile::exists(wrapper))
        QVERIFY(TestFiles::Write(wrapper, TestFiles::Read(wrapper).replace("<gt_reset>", resetModule)));

    // The wizard core is named after its PLL, which the transceiver package chose; only the
    // channel PLL core has the DRP clock, and its PLL locks only once that clock runs.
    static const QRegularExpression pllIndexLine(QStringLiteral("c_SHARED_PLL_INDEX\\s*:\\s*natural\\s*:=\\s*(\\d+)"));
    const QRegularExpressionMatch pllIndex = pllIndexLine.match(QString::fromLatin1(TestFiles::Read(src + QStringLiteral("/gt_pkg.vhd"))));
    QVERIFY(pllIndex.hasMatch());
    const QByteArray qpll = "qpll" + pllIndex.captured(1).toLatin1();
    const QByteArray pll = c.qpll ? qpll : QByteArray("cpll");
    const QByteArray pllPorts =
        c.qpll ? "      " + qpll + "reset_in : in std_logic_vector;\n      " + qpll + "lock_out : out std_logic_vector;"
               : QByteArray("      drpclk_in : in std_logic_vector;\n      cpllpd_in : in std_logic_vector;\n"
                            "      cplllock_out : out std_logic_vector;");
    const QByteArray pllModel =
        c.qpll ? "   pll_ok <= '0', '1' after c_LOCK_TIME when " + qpll + "reset_in = (" + qpll + "reset_in'range => '0') else '0';\n   "
                     + qpll + "lock_out <= (" + qpll + "lock_out'range => pll_ok);"
               : QByteArray("   drp_seen <= '1' when rising_edge(drpclk_in(drpclk_in'low));\n"
                            "   pll_ok <= '0', '1' after c_LOCK_TIME when cpllpd_in = (cpllpd_in'range => '0') and drp_seen = '1' else '0';\n"
                            "   cplllock_out <= (cplllock_out'range => pll_ok);");

    // Models: the primitives, the wizard core of the GT type, the memory cores of each depth.
    QVERIFY(QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/vivado/xil_models.vhd")), src + QStringLiteral("/model_xil.vhd")));
    QVERIFY(QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/vivado/tb_vdr_link.vhd")), src + QStringLiteral("/tb_vdr_link.vhd")));
    const QByteArray coreModels = TestFiles::Read(GhdlBench::Source(QStringLiteral("tests/coregen/vivado/xil_core_models.vhd")));
    const QByteArray quartusModels = TestFiles::Read(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/vdr_mem_models.vhd")))
                                         .replace("vdr_mem_cu_<Depth>", "q_mem_cu_<Depth>")
                                         .replace("vdr_pointer_fifo_<Depth>", "q_pointer_fifo_<Depth>");
    const QByteArray letter = QByteArray(c.type) == "GTY" ? "y" : "h";
    const int wordBits = link->Upstream()->GtDataWidthForLineRate(link->RefClock()->LineRate());
    static const QRegularExpression wrapperName(QStringLiteral("^vdr_(?:mem_cu|pointer_fifo)_(\\d+)_wrapper(?:_xil)?\\.vhd$"));
    QStringList depths;
    for (const QString &f : sources) {
        const QRegularExpressionMatch m = wrapperName.match(f);
        if (m.hasMatch() && !depths.contains(m.captured(1)))
            depths << m.captured(1);
    }
    QVERIFY2(!depths.isEmpty(), qPrintable(sources.join(" ")));
    for (int i = 0; i < depths.size(); ++i) {
        const QByteArray depth = depths.at(i).toLatin1();
        QByteArray models = quartusModels + '\n'
                            + (i == 0 ? coreModels : coreModels.mid(coreModels.indexOf("library ieee;\nuse ieee.std_logic_1164.all;\n\nentity vdr_mem_cu")));
        models.replace("<gt_reset>", resetModule)
            .replace("<PllPorts>", pllPorts)
            .replace("<PllModel>", pllModel)
            .replace("<Pll>", pll)
            .replace("<L>", letter)
            .replace("<Depth>", depth)
            .replace("<Width>", QByteArray::number(wordBits))
            .replace("<PtrWidth>", QByteArray::number(NrOfBits(depth.toUInt()) + 12))
            .replace("<ShowAhead>", "false");
        QVERIFY(TestFiles::Write(src + QStringLiteral("/model_%1.vhd").arg(QString::fromLatin1(depth)), models));
    }

    QString log;
    QVERIFY2(AnalyseAll(src, QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name), &log), qPrintable(log));
    // The generated sources alone (no models, no bench) analyse as VHDL-1993 too.
    QStringList generated;
    for (const QString &f : QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name))
        if (!f.startsWith(QLatin1String("model_")) && f != QLatin1String("tb_vdr_link.vhd"))
            generated << f;
    QVERIFY(QDir(src).mkdir(QStringLiteral("v93")));
    QVERIFY2(AnalyseAll(src, generated, &log, {QStringLiteral("--std=93c"), QStringLiteral("--workdir=v93")}), qPrintable(log));

    // Each capture unit's frontend elaborates with the Xilinx memory cores.
    const int units = project.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits();
    for (int u = 0; u < units; ++u) {
        log.clear();
        QVERIFY2(Ghdl(src, {"-e", "--std=08", QStringLiteral("vdr_frontend_%1").arg(u)}, &log), qPrintable(log));
    }

    // The design's wrapper elaborates down to the link's primitives.
    log.clear();
    QVERIFY2(Ghdl(src, {"-e", "--std=08", "vdr_top_wrapper"}, &log), qPrintable(log));

    // The link comes up on the models.
    log.clear();
    QVERIFY2(Ghdl(src, {"-e", "--std=08", "tb_vdr_link"}, &log), qPrintable(log));
    QVERIFY2(Ghdl(src, {"-r", "--std=08", "tb_vdr_link", "--ieee-asserts=disable-at-0"}, &log) && log.contains("LINK UP"),
             qPrintable(log));
    // Register 1's test pattern reaches every lane's transmitter; register 2 powers the masked
    // transmitters down on 7-series parts (the UltraScale wizard core has no such port).
    QVERIFY2(log.contains("TEST PATTERN"), qPrintable(log));
    QCOMPARE(log.contains("TRANSMITTER POWER"), link->Fpga()->IsSeries7());

    // Every instance, pin and register the timing template and the placement scripts name exists
    // in the whole core, elaborated from the wrapper.
    QProcess tree;
    tree.setWorkingDirectory(src);
    tree.start(QStringLiteral("ghdl"), {"-r", "--std=08", "vdr_top_wrapper", "--disp-tree=port", "--stop-time=0ns"});
    QVERIFY(tree.waitForFinished(GhdlBench::StepTimeoutMs));
    const QStringList names = ElaboratedNames(QString::fromLatin1(tree.readAllStandardOutput()));
    const bool series7 = link->Fpga()->IsSeries7();
    static const QMap<QString, QString> primitive{{"GTX", "*gtxe2_i"}, {"GTH", "*gthe2_i"}, {"GTP", "*gtpe2_i"}};
    QStringList patterns = TemplatePatterns(QString::fromLatin1(TestFiles::Read(src + QStringLiteral("/timing_constraints_x.xdc"))), series7,
                                            primitive.value(QLatin1String(c.type)), units);
    const QString lnk = QStringLiteral("i_vdr_top/i_vdr_top_core/u_lnk/");
    patterns << lnk + QStringLiteral("u_gt/g_refck_buf.u_refck/u_refclk");
    if (!series7)
        patterns << lnk + QStringLiteral("u_gt/u_init_clk/ce") << lnk + QStringLiteral("u_gt/u_init_clk/clr");
    // The transmit buffer's dual-clock FIFOs, where the lanes have one.
    if (QFile::exists(src + QStringLiteral("/vdr_tx_buffer.vhd")))
        patterns << QStringLiteral("i_vdr_top/*/u_async_fifo*/*rst_sync_reg*") << QStringLiteral("i_vdr_top/*/u_async_fifo*/*sync_reg*");
    QVERIFY2(patterns.filter(QStringLiteral(".u_fe/")).size() == units, qPrintable(patterns.join(QLatin1Char('\n'))));
    QVERIFY(patterns.size() >= 6);
    for (const QString &pattern : patterns)
        QVERIFY2(NameGlobMatchesAny(names, pattern), qPrintable(pattern));
}

void TestVivadoCoreSources::symbolAlignment_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");
    for (int width : {16, 32, 64}) {
        // The offsets 8 and 11 lie half a symbol after ones that also show four idle symbols.
        for (int offset : {0, 3, 8, 11, 15, 21})
            QTest::addRow("%d-bit words, offset %d", width, offset) << width << offset;
    }
}

// The downstream symbols come out whole and in order whatever the bit offset of the lane, also
// where the idle symbols alone leave the boundary half a symbol off.
void TestVivadoCoreSources::symbolAlignment()
{
    QFETCH(int, width);
    QFETCH(int, offset);
    const int logStart = m_alignBench.Log().size();
    QVERIFY2(m_alignBench.Run({QStringLiteral("g_WIDTH=%1").arg(width), QStringLiteral("g_OFFSET=%1").arg(offset)},
                              QStringLiteral("100us")),
             qPrintable(m_alignBench.Log().mid(logStart)));
    QVERIFY2(m_alignBench.Log().indexOf(QLatin1String("ALIGN OK"), logStart) > 0, qPrintable(m_alignBench.Log().mid(logStart)));
}

QTEST_GUILESS_MAIN(TestVivadoCoreSources)
#include "tst_VivadoCoreSources.moc"
