// The SDC file of the Quartus constraints step against the core it constrains: the HDL
// configuration generates the core into a run's work folder, GHDL elaborates it from the wrapper,
// the constraints step writes its timing file from the template that configuration left in src,
// and tclsh sources that file with stubs of the SDC commands. Every register and net pattern the
// file hands to Quartus must name something in the elaborated core, spelt the way the Quartus
// edition and version of the case names its hierarchy.

#include "../NameGlob.h"
#include "../hdl/GeneratedCore.h"
#include "ConstraintsFixture.h"
#include "coregen/constraints/IPConstraintsAltQPro.h"
#include "coregen/constraints/IPConstraintsAltQStd.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "support/OutsideTools.h"
#include "support/QuartusStandIns.h"

#include <QRegularExpression>
#include <QStandardPaths>

using namespace ConstraintsFixture;

namespace {

// How a Quartus version writes a generate block in a hierarchy name: Pro from 19.3 on with a dot
// after the label ("g_w0.u_fe"), Standard and older Pro versions as an escaped name with a colon
// ("\g_w0:u_fe").
enum class Spelling { Escaped, Dotted };

// The shape of each signal and port per entity, from GHDL's run-time information: how many index
// levels its elements carry (0 scalar, 1 vector, 2 array of vectors ...), read off the nesting of
// its initial value.
QHash<QString, int> SignalLevels(const QString &rti)
{
    static const QRegularExpression entity(QStringLiteral("^( *)ghdl_rtik_entity,.*: (\\w+)$"));
    static const QRegularExpression object(QStringLiteral("^( *)ghdl_rtik_(?:signal|port),[^;]*; (\\w+): .*?:= (.*)$"));
    QHash<QString, int> levels;
    QList<QPair<int, QString>> scopes; // indentation of an architecture's objects, its entity
    for (const QString &line : rti.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m = entity.match(line);
        if (m.hasMatch()) {
            const int indent = m.captured(1).size();
            while (!scopes.isEmpty() && scopes.last().first >= indent)
                scopes.removeLast();
            scopes.append({indent, m.captured(2).toLower()});
            continue;
        }
        m = object.match(line);
        if (!m.hasMatch())
            continue;
        const int indent = m.captured(1).size();
        while (!scopes.isEmpty() && scopes.last().first > indent)
            scopes.removeLast();
        if (scopes.isEmpty())
            continue;
        const QString value = m.captured(3);
        int depth = 0;
        while (depth < value.size() && value.at(depth) == QLatin1Char('('))
            ++depth;
        if (depth < value.size() && value.at(depth) == QLatin1Char('"'))
            ++depth;
        levels.insert(scopes.last().second + QLatin1Char('/') + m.captured(2).toLower(), depth);
    }
    return levels;
}

// The names Quartus gives the elaborated core below the wrapper, from GHDL's tree of instances,
// generates, signals and ports: levels joined with "|", an instance inside generate blocks after
// their labels in the case's spelling (a for-generate's index in brackets after its label; no
// constraint names one), and each signal or port once per element level with index 0, which
// every range of the core holds ("sync_rst[0][0]", "out_rst_n[0]", "Reset").
QStringList QuartusNames(const QString &tree, const QHash<QString, int> &levels, Spelling spelling)
{
    static const QRegularExpression node(QStringLiteral("^([ |`+-]*)(\\S+) \\[([^\\]]+)\\]$"));
    struct Level
    {
        int depth;
        QString hierarchy;   // Quartus name of the enclosing instance
        QStringList labels;  // generate labels between it and here
        QString entity;      // entity of the enclosing instance
    };
    auto qualified = [spelling](const QStringList &labels, const QString &name) {
        if (labels.isEmpty())
            return name;
        if (spelling == Spelling::Dotted)
            return labels.join(QLatin1Char('.')) + QLatin1Char('.') + name;
        return QLatin1Char('\\') + labels.join(QLatin1Char(':')) + QLatin1Char(':') + name;
    };
    QStringList names;
    QList<Level> stack{{-1, QString(), {}, QString()}};
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = node.match(line);
        if (!m.hasMatch())
            continue;
        const int depth = m.captured(1).size();
        QString name = m.captured(2).toLower();
        const QString kind = m.captured(3);
        while (stack.size() > 1 && stack.last().depth >= depth)
            stack.removeLast();
        const Level parent = stack.last();
        Level level{depth, parent.hierarchy, parent.labels, parent.entity};
        const QString joint = parent.hierarchy.isEmpty() ? QString() : parent.hierarchy + QLatin1Char('|');
        if (kind == QLatin1String("entity")) {
            level.entity = name;
        } else if (kind == QLatin1String("instance")) {
            level.hierarchy = joint + qualified(parent.labels, name);
            level.labels.clear();
            names << level.hierarchy;
        } else if (kind == QLatin1String("if-generate true") || kind == QLatin1String("for-generate")) {
            name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
            level.labels << name;
        } else if (kind.startsWith(QLatin1String("if-generate"))) {
            continue; // a false branch holds nothing
        } else if (kind == QLatin1String("signal") || kind.startsWith(QLatin1String("port"))) {
            if (!parent.hierarchy.isEmpty()) { // the wrapper's own signals are the user's level
                const int indexes = levels.value(parent.entity + QLatin1Char('/') + name, 0);
                names << joint + qualified(parent.labels, name) + QStringLiteral("[0]").repeated(indexes);
            }
        }
        stack << level;
    }
    return names;
}

// The SDC commands as stubs that record the patterns of the register and net collections; the
// Quartus version text as quartus_sta gives it to scripts.
QString SdcStubs(const QString &version, bool pro)
{
    return QStringLiteral("proc get_registers {p} { lappend ::rec \"reg $p\"; return [list reg $p] }\n"
                          "proc get_nets {p} { lappend ::rec \"net $p\"; return [list net $p] }\n"
                          "proc get_ports {p} { return [list port $p] }\n"
                          "proc get_clocks {p} { return [list clock $p] }\n"
                          "proc query_collection {args} { return [lindex $args end] }\n"
                          "proc create_clock {args} {}\n"
                          "proc set_false_path {args} {}\n"
                          "proc set_multicycle_path {args} {}\n"
                          "proc derive_pll_clocks {} {}\n"
                          "proc derive_clock_uncertainty {} {}\n"
                          "set ::quartus(version) {Version %1 Build 100 01/01/2020 SC %2 Edition}\n")
        .arg(version, pro ? QStringLiteral("Pro") : QStringLiteral("Standard"));
}

} // namespace

class TestSdcCorePaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void patternsNameTheCore_data();
    void patternsNameTheCore();

private:
    void SetQuartus(const QByteArray &version, const QByteArray &edition);

    std::unique_ptr<QuartusStandIns::Environment> m_env;
};

void TestSdcCorePaths::initTestCase()
{
    VEL_REQUIRE_TOOL("ghdl");
    m_env = std::make_unique<QuartusStandIns::Environment>();
    QuartusStandIns::SetToolFolder(QuartusStandIns::Bin64());
}

void TestSdcCorePaths::SetQuartus(const QByteArray &version, const QByteArray &edition)
{
    m_env->Set("VELDRIX_STANDIN_VERSION", version);
    m_env->Set("VELDRIX_STANDIN_EDITION", edition);
    QString text;
    QCOMPARE(QuartusVersion(text, true), 0u);
}

void TestSdcCorePaths::patternsNameTheCore_data()
{
    QTest::addColumn<QString>("base");      // golden project the case starts from
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("pro");
    QTest::addColumn<bool>("laneDown");     // transceiver downstream link (full duplex), not I2C
    QTest::addColumn<qint64>("refClock");   // below 250 MHz the start-up clock is undivided
    QTest::addColumn<int>("spelling");
    QTest::newRow("Standard 18.1, Arria 10, 16 units, I2C")
        << "sixteen_units" << "Arria 10" << QByteArray("18.1.0") << false << false << 125000000LL << int(Spelling::Escaped);
    QTest::newRow("Standard 20.1, Arria 10, 1 unit, lane, divided clock")
        << "transceiver_down" << "Arria 10" << QByteArray("20.1.0") << false << true << 644531250LL << int(Spelling::Escaped);
    QTest::newRow("Pro 19.2, Arria 10, 3 units, lane")
        << "fifo_depths" << "Arria 10" << QByteArray("19.2.0") << true << true << 156250000LL << int(Spelling::Escaped);
    QTest::newRow("Pro 19.3, Cyclone 10, 3 units, I2C")
        << "three_units" << "Cyclone 10" << QByteArray("19.3.0") << true << false << 125000000LL << int(Spelling::Dotted);
    QTest::newRow("Pro 20.1, Stratix 10, 1 unit, I2C")
        << "i2c_sfp" << "Stratix 10" << QByteArray("20.1.0") << true << false << 156250000LL << int(Spelling::Dotted);
}

void TestSdcCorePaths::patternsNameTheCore()
{
    QFETCH(QString, base);
    QFETCH(QString, family);
    QFETCH(QByteArray, version);
    QFETCH(bool, pro);
    QFETCH(bool, laneDown);
    QFETCH(qint64, refClock);
    QFETCH(int, spelling);

    SetQuartus(version, pro ? "Pro" : "Standard");
    CfgDB project;
    HdlProjects::MakeCase(project, base);
    project.SetFlow(1);
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    link->RefClock()->SetFrequency(refClock);
    link->RefClock()->SetLineRate(6600000000LL);
    link->Downstream()->SetLinkType(laneDown ? 1 : 0);
    link->Downstream()->SetSclPin(QStringLiteral("AB12"));
    link->Downstream()->SetSdaPin(QStringLiteral("AC12"));
    SetLanes(project, 0b11, laneDown ? 0b10 : 0);

    // The core as the HDL configuration leaves it in the run's work folder, with models of the
    // vendor cores, elaborated from the wrapper.
    QTemporaryDir dir;
    const QString src = Generate(project, dir, QStringLiteral("%1_%2").arg(QLatin1String(version), pro ? "Pro" : "Standard"), false);
    QVERIFY(!src.isEmpty());
    QVERIFY(WriteMemoryModels(src, project));
    QVERIFY(CopyCoreModels(src));
    QString log;
    QVERIFY2(GhdlBench::RunIn(src, QStringList{"-i", "--std=08"} + QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name), &log),
             qPrintable(log));
    QVERIFY2(GhdlBench::RunIn(src, {"-m", "--std=08", "vdr_top_wrapper"}, &log), qPrintable(log));
    QString tree, rti;
    QVERIFY2(GhdlBench::RunIn(src, {"-r", "--std=08", "vdr_top_wrapper", "--stop-time=0ns", "--disp-tree=port"}, &tree),
             qPrintable(tree));
    QVERIFY2(GhdlBench::RunIn(src, {"-r", "--std=08", "vdr_top_wrapper", "--stop-time=0ns", "--dump-rti"}, &rti), qPrintable(rti.left(4000)));
    const QStringList names = QuartusNames(tree, SignalLevels(rti), Spelling(spelling));
    QVERIFY2(names.size() > 100, qPrintable(tree.left(4000)));

    // The constraints step of the edition on the same work folder.
    LayOutStepIds(1, false);
    QVERIFY(QDir(dir.filePath("run")).mkpath(QStringLiteral("scripts")));
    std::unique_ptr<IPConstraints> step;
    if (pro)
        step = std::make_unique<IPConstraintsAltQPro>();
    else
        step = std::make_unique<IPConstraintsAltQStd>();
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(step.get(), &recorder, &recorder);
    step->SetConfiguration(&project);
    step->SetOutputFolder(dir.filePath("run"));
    const quint32 status = step->Run();
    SetQuartus("20.1.0", "Standard");
    QCOMPARE(status, 0u);

    const QStringList records = SourceRecorded(dir.filePath("run/scripts/vdr_top_timing.sdc"), SdcStubs(QLatin1String(version), pro));
    QVERIFY2(!records.isEmpty() && records.last().startsWith(QLatin1String("result")), qPrintable(records.join('\n')));
    QStringList patterns;
    for (const QString &r : records) {
        if (r.startsWith(QLatin1String("reg ")) || r.startsWith(QLatin1String("net ")))
            patterns << r.mid(4);
    }
    const int units = project.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits();
    // Two register collections per unit each way, the synchroniser inputs, and with an undivided
    // start-up clock the two nets into its reset synchroniser.
    const int bypass = refClock < 249500000 ? 2 : 0;
    QVERIFY2(patterns.size() == 4 * units + 1 + bypass, qPrintable(patterns.join('\n')));
    QStringList missing;
    for (const QString &pattern : patterns) {
        if (!NameGlobMatchesAny(names, pattern))
            missing << pattern;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no match for\n%1\namong, for instance,\n%2")
                                               .arg(missing.join('\n'), names.filter(QStringLiteral("u_fe")).mid(0, 3).join('\n'))));

    // The names are spelt strictly: the first unit's pattern in the other spelling finds nothing.
    if (units > 0) {
        const QString unit = QStringLiteral("*u_veldrix_top|i_vdr_top_core|%1|*");
        const QString other = Spelling(spelling) == Spelling::Dotted ? QStringLiteral("\\g_w0:u_fe") : QStringLiteral("g_w0.u_fe");
        QVERIFY(!NameGlobMatchesAny(names, unit.arg(other)));
    }
}

QTEST_GUILESS_MAIN(TestSdcCorePaths)
#include "tst_SdcCorePaths.moc"
