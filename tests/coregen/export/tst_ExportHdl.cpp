// The files for the user against the core they describe: a core generated from the real template
// archive is exported, and the tools check that the component package binds to the wrapper
// entity, that the VHDL and Verilog templates compile once the user's right-hand sides are filled
// in, that the Verilog module declares the wrapper's ports, and that the entity-only top of Quartus
// Pro matches the core's top.

#include "../hdl/GeneratedCore.h"
#include "GeneratedWork.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "coregen/export/IPExportAltQPro.h"
#include "coregen/export/IPExportAltQStd.h"
#include "support/OutsideTools.h"
#include "support/StepRecorder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

constexpr int kToolTimeoutMs = OutsideTools::StepTimeoutMs;

// Runs a tool in the folder; false with its output in `log` when it fails or hangs.
bool Tool(const QString &program, const QString &folder, const QStringList &args, QString *log)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ended = p.waitForFinished(kToolTimeoutMs);
    *log += QStringLiteral("$ %1 %2\n").arg(program, args.join(QLatin1Char(' '))) + QString::fromLocal8Bit(p.readAll());
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Port
{
    QString direction; // "in", "out", "inout"
    int width = 1;     // -1 for a single bit
    bool operator==(const Port &o) const { return direction == o.direction && width == o.width; }
};
using Ports = QMap<QString, Port>; // by lower-case name

// Names and modes of the ports of the entity that `file` declares, from GHDL's syntax tree.
Ports EntityPorts(const QString &folder, const QString &file, QString *log)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("ghdl"), {QStringLiteral("--file-to-xml"), QStringLiteral("--std=08"), file});
    p.waitForFinished(kToolTimeoutMs);
    QXmlStreamReader xml(p.readAllStandardOutput());
    Ports ports;
    int entityDepth = -1, chainDepth = -1, depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QXmlStreamAttributes a = xml.attributes();
            if (entityDepth < 0 && a.value("kind") == QLatin1String("entity_declaration")
                && a.value("file") == QFileInfo(file).fileName())
                entityDepth = depth;
            else if (entityDepth >= 0 && depth == entityDepth + 1 && xml.name() == QLatin1String("port_chain"))
                chainDepth = depth;
            else if (chainDepth >= 0 && depth == chainDepth + 1)
                ports.insert(a.value("identifier").toString().toLower(), Port{a.value("mode").toString(), 0});
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == chainDepth)
                chainDepth = -1;
            if (depth == entityDepth)
                entityDepth = -2;
            --depth;
        }
    }
    if (ports.isEmpty())
        *log += QStringLiteral("no ports found in the syntax tree of %1\n").arg(file);
    return ports;
}

// The ports of the Verilog module, from Verilator's XML: direction as VHDL names it and width
// (-1 for a single bit).
Ports ModulePorts(const QString &folder, const QString &file, const QString &module, QString *log)
{
    if (!Tool(QStringLiteral("verilator"), folder,
              {QStringLiteral("--xml-only"), QStringLiteral("-Mdir"), QStringLiteral("xml"), QStringLiteral("--top-module"),
               module, file},
              log))
        return {};
    QFile f(QStringLiteral("%1/xml/V%2.xml").arg(folder, module));
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    QMap<QString, int> widths;
    QList<QPair<QString, QPair<QString, QString>>> vars; // name, dir, dtype
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("var") && a.hasAttribute("dir"))
            vars.append({a.value("name").toString(), {a.value("dir").toString(), a.value("dtype_id").toString()}});
        else if (xml.name() == QLatin1String("basicdtype"))
            widths.insert(a.value("id").toString(), a.hasAttribute("left")
                                                        ? a.value("left").toInt() - a.value("right").toInt() + 1
                                                        : -1);
    }
    static const QMap<QString, QString> modes{{"input", "in"}, {"output", "out"}, {"inout", "inout"}};
    Ports ports;
    for (const auto &v : vars)
        ports.insert(v.first.toLower(), Port{modes.value(v.second.first), widths.value(v.second.second, 0)});
    return ports;
}

// The text between the line that holds `from` and the line that holds `to` (both excluded).
QStringList Between(const QString &text, const QString &from, const QString &to)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int start = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (start < 0 && lines.at(i).contains(from))
            start = i + 1;
        else if (start >= 0 && lines.at(i).contains(to))
            return lines.mid(start, i - start);
    }
    return {};
}

// The right-hand sides the user fills in: zeros of the target's width.
QString FillVhdl(QString text)
{
    static const QRegularExpression vector(QStringLiteral("^(\\s*\\S+\\(\\d+ downto 0\\)\\s*<= )(--.*)$"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression bit(QStringLiteral("^(\\s*\\S+\\s*<= )(--.*)$"), QRegularExpression::MultilineOption);
    text.replace(vector, QStringLiteral("\\1(others => '0'); \\2"));
    text.replace(bit, QStringLiteral("\\1'0'; \\2"));
    return text;
}

QString FillVerilog(QString text)
{
    static const QRegularExpression assign(QStringLiteral("^(\\s*assign \\S+\\s*= )(//.*)$"), QRegularExpression::MultilineOption);
    return text.replace(assign, QStringLiteral("\\1 0; \\2"));
}

// A bench that declares a signal of each port's type and associates it by name with the unit:
// elaborating it checks names, and running it widths, against what the unit is bound to.
QByteArray Bench(const QString &name, const QString &unit, const QStringList &portLines, const QString &context = {})
{
    static const QRegularExpression portLine(
        QStringLiteral("^\\s*(\\w+)\\s*:\\s*(?:in|out|inout)\\s+(.*?)\\s*(?::=.*?)?;?\\s*$"));
    QString decls, associations;
    for (const QString &line : portLines) {
        const QRegularExpressionMatch m = portLine.match(line);
        if (!m.hasMatch())
            continue;
        decls += QStringLiteral("   signal s_%1 : %2;\n").arg(m.captured(1), m.captured(2));
        associations += QStringLiteral("%1      %2 => s_%2").arg(associations.isEmpty() ? "" : ",\n", m.captured(1));
    }
    return ("library ieee;\nuse ieee.std_logic_1164.all;\n" + context + "entity " + name + " is\nend entity;\n"
            "architecture bench of " + name + " is\n" + decls + "begin\n   u_core: " + unit + "\n      port map (\n"
            + associations + "\n      );\nend architecture;\n")
        .toUtf8();
}

// A signal declaration of the width (-1 for a single bit) and its association by name.
QString SignalOf(const QString &name, int width)
{
    return width < 0 ? QStringLiteral("   signal s_%1 : std_logic;\n").arg(name)
                     : QStringLiteral("   signal s_%1 : std_logic_vector(%2 downto 0);\n").arg(name).arg(width - 1);
}

} // namespace

class TestExportHdl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void againstTheCore_data();
    void againstTheCore();
    void exportedFilesStandAlone_data();
    void exportedFilesStandAlone();

private:
    std::unique_ptr<QuartusStandIns::Environment> m_env;
};

void TestExportHdl::initTestCase()
{
    LayOutStepIds(1, false);
    for (const char *tool : {"ghdl", "iverilog", "verilator"}) {
        VEL_REQUIRE_TOOL(tool);
    }
    m_env = std::make_unique<QuartusStandIns::Environment>();
    QVERIFY(GeneratedWork::SetQuartus(*m_env, "20.1.0", "Pro"));
}

void TestExportHdl::againstTheCore_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"hdmi_i2c", "sfp_transceiver", "two_units"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestExportHdl::againstTheCore()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    CfgDB project;
    ExportProjects::MakeCase(project, name);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    const QString work = dir.filePath("work"), out = dir.filePath("out"), hdl = dir.filePath("hdl");
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out);
    QDir().mkpath(out);
    QString why;
    QVERIFY2(GeneratedWork::Generate(project, work, &why), qPrintable(why));
    IPExportAltQPro step;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetOutputFolder(work);
    QCOMPARE(step.Export(QString()), 0u);
    const bool i2c = project.CoreInsertion()->LinkSettings()->Downstream()->LinkType() != 1;

    // The core's sources with models of the vendor memory, ROM and transceiver cores, the package
    // for the user and the benches, in one folder: the benches bind the real core.
    QVERIFY(GeneratedWork::LinkTree(work + "/src", hdl));
    QVERIFY(WriteMemoryModels(hdl, project));
    QVERIFY(CopyCoreModels(hdl));
    QVERIFY(QFile::copy(out + "/vdr_top_wrapper_pkg.vhd", hdl + "/vdr_top_wrapper_pkg.vhd"));

    // The component of the package, instantiated as the user does with a signal for each of its
    // ports, binds to the wrapper entity.
    QVERIFY(TestFiles::Write(hdl + "/tb_component.vhd",
                             Bench(QStringLiteral("tb_component"), QStringLiteral("vdr_top_wrapper"),
                                   Between(QString::fromUtf8(TestFiles::Read(out + "/vdr_top_wrapper_pkg.vhd")),
                                           QStringLiteral("port ("), QStringLiteral("end component")),
                                   QStringLiteral("library work;\nuse work.vdr_top_wrapper_pkg.all;\n"))));

    // The VHDL template with every right-hand side filled in, inside an entity of its pins.
    const QString vho = QString::fromUtf8(TestFiles::Read(out + "/vdr_top_wrapper.vho"));
    QStringList pins = Between(vho, QStringLiteral("-- VELDRIX IP interface."), QStringLiteral("-- Following snippet"));
    pins.removeAll(QString());
    pins.removeAll(QStringLiteral("--"));
    QVERIFY(!pins.isEmpty());
    pins.last().chop(1);
    const QStringList block = Between(vho + "\nend block blk_vdr;", QStringLiteral("-- Connect the clocks"), QStringLiteral("end block blk_vdr;"));
    QVERIFY(TestFiles::Write(hdl + "/tb_vho.vhd",
                             ("library ieee;\nuse ieee.std_logic_1164.all;\n"
                              + Between(vho, QStringLiteral("following package definition."), QStringLiteral("-- Add following")).join('\n')
                              + "\nentity tb_vho is\n   port (\n" + pins.join('\n') + "\n   );\nend entity;\n"
                              + "architecture bench of tb_vho is\nbegin\n" + FillVhdl(block.mid(1).join('\n'))
                              + "\nend block blk_vdr;\nend architecture;\n")
                                 .toUtf8()));

    // The module's ports are the wrapper entity's, but for the receive lane of an I2C link.
    QString log;
    const Ports module = ModulePorts(out, QStringLiteral("vdr_top_wrapper_module.v"), QStringLiteral("vdr_top_wrapper"), &log);
    Ports entity = EntityPorts(hdl, QStringLiteral("vdr_top_wrapper.vhd"), &log);
    QVERIFY2(!module.isEmpty() && !entity.isEmpty(), qPrintable(log));
    if (i2c) {
        QVERIFY(entity.contains("gt_rx_p"));
        entity.remove("gt_rx_p");
    }
    QCOMPARE(module.keys(), entity.keys());
    for (auto it = module.cbegin(); it != module.cend(); ++it)
        QVERIFY2(it.value().direction == entity.value(it.key()).direction, qPrintable(it.key()));
    // Their widths: signals of the module's widths, associated by name with the wrapper entity.
    QString portSignals, associations;
    for (auto it = module.cbegin(); it != module.cend(); ++it) {
        portSignals += SignalOf(it.key(), it.value().width);
        associations += QStringLiteral("%1      %2 => s_%2").arg(associations.isEmpty() ? "" : ",\n", it.key());
    }
    QVERIFY(TestFiles::Write(hdl + "/tb_ports.vhd",
                             ("library ieee;\nuse ieee.std_logic_1164.all;\nentity tb_ports is\nend entity;\n"
                              "architecture bench of tb_ports is\n" + portSignals + "begin\n"
                              "   u_core: entity work.vdr_top_wrapper\n      port map (\n" + associations + "\n      );\n"
                              "end architecture;\n").toUtf8()));

    // The entity-only top of Quartus Pro has the ports of the core's top, with numbers for its
    // width constants: each port becomes a signal of its declared type, associated by name.
    QString top = QString::fromLatin1(TestFiles::Read(out + "/vdr_top.vhd"));
    QVERIFY(!top.contains("architecture") && !top.contains("generic") && !top.contains("c_LINK_WIDTH")
            && !top.contains("c_GT_RX_DATA_WIDTH") && !top.contains("use work"));
    QVERIFY(TestFiles::Write(hdl + "/tb_top.vhd",
                             Bench(QStringLiteral("tb_top"), QStringLiteral("entity work.vdr_top"),
                                   Between(top, QStringLiteral("port ("), QStringLiteral("end entity")))));
    QDir().mkpath(dir.filePath("alone"));
    QVERIFY(QFile::copy(out + "/vdr_top.vhd", dir.filePath("alone/vdr_top.vhd")));
    QVERIFY2(Tool("ghdl", dir.filePath("alone"), {"-a", "--std=08", "vdr_top.vhd"}, &log), qPrintable(log));

    QVERIFY2(Tool("ghdl", hdl, QStringList{"-i", "--std=08"} + QDir(hdl).entryList({"*.vhd"}, QDir::Files, QDir::Name), &log),
             qPrintable(log));
    for (const char *bench : {"tb_component", "tb_vho", "tb_ports", "tb_top"}) {
        log.clear();
        QVERIFY2(Tool("ghdl", hdl, {"-m", "--std=08", bench}, &log), qPrintable(log));
        // Widths that differ show when the design is set up.
        log.clear();
        QVERIFY2(Tool("ghdl", hdl, {"-r", "--std=08", bench, "--stop-time=0ns", "--disp-tree=inst"}, &log), qPrintable(log));
        // Down to the core's register file and link, not an unbound component.
        if (QByteArray(bench) != "tb_top")
            QVERIFY2(log.contains("u_cfg") && log.contains("u_frm") && log.contains("u_veldrix_xcvr"), qPrintable(log));
    }
    const Ports topAlone = EntityPorts(dir.filePath("alone"), QStringLiteral("vdr_top.vhd"), &log);
    QVERIFY2(!topAlone.isEmpty(), qPrintable(log));
    QCOMPARE(topAlone.keys(), EntityPorts(hdl, QStringLiteral("vdr_top.vhd"), &log).keys());
    QVERIFY(topAlone == EntityPorts(hdl, QStringLiteral("vdr_top.vhd"), &log));

    // The Verilog template, filled in the same way inside a module of its pins, with the module.
    const QString vo = QString::fromUtf8(TestFiles::Read(out + "/vdr_top_wrapper.vo"));
    const QStringList ports = Between(vo, QStringLiteral("// VELDRIX IP interface."), QStringLiteral("// and define the I/O"));
    const QStringList directions = Between(vo, QStringLiteral("// and define the I/O"), QStringLiteral("// Following snippet"));
    const QStringList body = Between(vo + "\n// end", QStringLiteral("// Connect the clocks"), QStringLiteral("// end"));
    QVERIFY(!ports.isEmpty() && !directions.isEmpty() && !body.isEmpty());
    QVERIFY(TestFiles::Write(out + "/tb_vo.v",
                             ("module tb_vo (\n" + ports.join('\n') + "\n   user_pin);\n   input user_pin;\n"
                              + directions.join('\n') + "\n" + FillVerilog(body.mid(1).join('\n')) + "\nendmodule\n")
                                 .toUtf8()));
    log.clear();
    QVERIFY2(Tool("iverilog", out, {"-g2005", "-s", "tb_vo", "-o", "tb_vo.vvp", "tb_vo.v", "vdr_top_wrapper_module.v"}, &log),
             qPrintable(log));
    QVERIFY2(Tool("verilator", out, {"--lint-only", "--top-module", "tb_vo", "tb_vo.v", "vdr_top_wrapper_module.v"}, &log),
             qPrintable(log));
}

void TestExportHdl::exportedFilesStandAlone_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::newRow("Pro, Cyclone 10, I2C") << QByteArray("20.1.0") << QByteArray("Pro") << "Cyclone 10" << "hdmi_i2c";
    QTest::newRow("Pro, Arria 10, transceiver link")
        << QByteArray("20.1.0") << QByteArray("Pro") << "Arria 10" << "sfp_transceiver";
    QTest::newRow("Pro, Stratix 10, I2C") << QByteArray("20.1.0") << QByteArray("Pro") << "Stratix 10" << "hdmi_i2c";
    QTest::newRow("Standard, Arria 10, transceiver link")
        << QByteArray("18.1.0") << QByteArray("Standard") << "Arria 10" << "sfp_transceiver";
}

// The user's project gets only the output folder: the VHDL files its source list names, taken from
// there into an empty folder, analyse (as VHDL-2008 and as VHDL-1993) and the wrapper elaborates
// with a stand-in of the core's partition (an empty body of the core's top), and the export left no
// VHDL file that the source list does not name.
void TestExportHdl::exportedFilesStandAlone()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, edition);
    QFETCH(QString, family);
    QFETCH(QString, name);
    QVERIFY(GeneratedWork::SetQuartus(*m_env, version, edition));
    const bool pro = edition == "Pro";
    QTemporaryDir dir;
    CfgDB project;
    ExportProjects::MakeCase(project, name);
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(family);
    const QString work = dir.filePath("work"), out = dir.filePath("out"), alone = dir.filePath("alone");
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out);
    QDir().mkpath(out);
    QString why;
    QVERIFY2(GeneratedWork::Generate(project, work, &why), qPrintable(why));
    std::unique_ptr<IPExportAlt> step;
    if (pro)
        step = std::make_unique<IPExportAltQPro>();
    else
        step = std::make_unique<IPExportAltQStd>();
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(step.get(), &recorder, &recorder);
    step->SetConfiguration(&project);
    step->SetOutputFolder(work);
    QCOMPARE(step->Export(QString()), 0u);

    // The VHDL files of the source list, with the instance name filled in.
    const QString instance = project.CoreInsertion()->RunInsertion()->IpInstanceName();
    static const QRegularExpression vhdlLine(QStringLiteral("^set_global_assignment -name VHDL_FILE \\$vel_src_path/(\\S+)$"));
    QStringList named;
    for (const QString &line : QString::fromUtf8(TestFiles::Read(out + "/" + instance + "_sources.tcl")).split('\n')) {
        const QRegularExpressionMatch m = vhdlLine.match(line);
        if (m.hasMatch())
            named << m.captured(1).replace(QStringLiteral("$vel_ip_name\\_"), instance + QLatin1Char('_'));
    }
    QStringList exported = QDir(out).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    QStringList sortedNamed = named;
    sortedNamed.sort();
    QCOMPARE(sortedNamed, exported);
    QVERIFY(QDir().mkpath(alone));
    for (const QString &f : named)
        QVERIFY2(QFile::copy(out + "/" + f, alone + "/" + f), qPrintable(f));

    // The partition holds the core's top: with Quartus Pro the exported entity gets an empty body,
    // with Standard the wrapper's component declaration becomes the entity (with the wrapper's
    // generics, which size its ports).
    QByteArray standIn = "architecture partition of vdr_top is\nbegin\nend architecture partition;\n";
    if (!pro) {
        const QString wrapper = QString::fromLatin1(TestFiles::Read(out + "/" + instance + "_wrapper.vhd"));
        const QStringList generics = Between(wrapper, QStringLiteral("generic ("), QStringLiteral(");"));
        const QStringList ports = Between(wrapper, QStringLiteral("component vdr_top is"), QStringLiteral("end component vdr_top"));
        QVERIFY(!generics.isEmpty() && !ports.isEmpty());
        standIn = "library ieee;\nuse ieee.std_logic_1164.all;\nentity vdr_top is\n   generic (\n"
                  + generics.join('\n').toLatin1() + "\n   );\n" + ports.join('\n').toLatin1() + "\nend entity vdr_top;\n"
                  + standIn;
    }
    QVERIFY(TestFiles::Write(alone + "/partition_stand_in.vhd", standIn));

    const QStringList files = QDir(alone).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    for (const char *standard : {"--std=08", "--std=93c"}) {
        const QString work93 = QStringLiteral("--workdir=%1").arg(QLatin1String(standard).mid(6));
        QDir(alone).mkdir(QLatin1String(standard).mid(6));
        QString log;
        QVERIFY2(Tool("ghdl", alone, QStringList{"-i", standard, work93} + files, &log), qPrintable(log));
        QVERIFY2(Tool("ghdl", alone, {"-m", standard, work93, instance + "_wrapper"}, &log), qPrintable(log));
    }
}

QTEST_GUILESS_MAIN(TestExportHdl)
#include "tst_ExportHdl.moc"
