// The files the export step writes for the user: the component package, the wrapper module and the
// two instantiation templates against reviewed goldens over the project shapes that change them,
// the module of a documented small core byte for byte, and the writers' failures.

#include "ExportProjects.h"
#include "coregen/export/ports/IPMakeVerilogModuleAlt.h"
#include "coregen/export/ports/IPMakeVerilogModuleXil.h"
#include "coregen/export/ports/IPMakeVhdlComponentAlt.h"
#include "coregen/export/ports/IPMakeVhdlComponentXil.h"
#include "coregen/export/templates/IPMakeVendorSpecificTemplateAlt.h"
#include "coregen/export/templates/IPMakeVerilogTemplateAlt.h"
#include "coregen/export/templates/IPMakeVerilogTemplateXil.h"
#include "coregen/export/templates/IPMakeVhdlTemplateAlt.h"
#include "coregen/export/templates/IPMakeVhdlTemplateXil.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString kGoldens = QStringLiteral(VEL_TEST_FIXTURES "/coregen/export");

// One writer of the export step, made for a project: its WriteFile and the file it writes.
struct Writer
{
    QString file;
    std::function<quint32()> write;
    std::shared_ptr<void> keep;
};

template <class W>
Writer Make(CfgDB &project, const QString &file)
{
    auto writer = std::make_shared<W>();
    writer->SetConfiguration(&project);
    return Writer{file, [writer] { return writer->WriteFile(); }, writer};
}

// The four writers of an edition; files named for the instance name.
QList<Writer> Writers(CfgDB &project, bool vivado)
{
    const QString inst = project.CoreInsertion()->RunInsertion()->IpInstanceName();
    if (vivado)
        return {Make<IPMakeVhdlComponentXil>(project, inst + "_pkg.vhd"),
                Make<IPMakeVerilogModuleXil>(project, inst + "_module.v"),
                Make<IPMakeVhdlTemplateXil>(project, inst + ".vho"), Make<IPMakeVerilogTemplateXil>(project, inst + ".vo")};
    return {Make<IPMakeVhdlComponentAlt>(project, inst + "_wrapper_pkg.vhd"),
            Make<IPMakeVerilogModuleAlt>(project, inst + "_wrapper_module.v"),
            Make<IPMakeVhdlTemplateAlt>(project, inst + "_wrapper.vho"),
            Make<IPMakeVerilogTemplateAlt>(project, inst + "_wrapper.vo")};
}

// The written file equals its reviewed golden (VEL_UPDATE_GOLDENS=1 rewrites the golden for review).
void CompareWithGolden(const QString &path, const QString &golden)
{
    const QByteArray written = TestFiles::Read(path);
    if (qEnvironmentVariableIsSet("VEL_UPDATE_GOLDENS")) {
        QDir().mkpath(QFileInfo(golden).path());
        TestFiles::Write(golden, written);
    }
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(TestFiles::Read(golden)));
}

} // namespace

class TestExportWriters : public QObject
{
    Q_OBJECT

private slots:
    void goldens_data();
    void goldens();
    void documentedModule();
    void emptyVectors();
    void replaceEarlierFiles();
    void failures_data();
    void failures();
};

void TestExportWriters::goldens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("vivado");
    for (const QString &name : ExportProjects::CaseNames())
        QTest::newRow(qPrintable("quartus/" + name)) << name << false;
    for (const char *name : {"hdmi_i2c", "sfp_transceiver", "two_units"})
        QTest::newRow(qPrintable(QStringLiteral("vivado/%1").arg(QLatin1String(name)))) << QString::fromLatin1(name) << true;
}

void TestExportWriters::goldens()
{
    QFETCH(QString, name);
    QFETCH(bool, vivado);
    QTemporaryDir out;
    CfgDB project;
    ExportProjects::MakeCase(project, name);
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out.path());
    const QString golden = QStringLiteral("%1/%2/%3/").arg(kGoldens, vivado ? "vivado" : "quartus", name);
    const QList<Writer> writers = Writers(project, vivado);
    for (const Writer &writer : writers) {
        QCOMPARE(writer.write(), 0u);
        CompareWithGolden(out.filePath(writer.file), golden + writer.file);
    }
    // Nothing else lands in the folder (no temporary file stays behind).
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), writers.size());
}

// A Quartus core named top with one unit of one group (trigger width 8, no data-only bits), an I2C
// downstream link and one upstream lane.
void TestExportWriters::documentedModule()
{
    QTemporaryDir out;
    CfgDB project;
    HdlProjects::Make(project, 1);
    CfgDBCoreInsertion *core = project.CoreInsertion();
    for (int l = 0; l < 6; ++l)
        core->LinkSettings()->Upstream()->SetEnableMGT(l, l == 0);
    core->CaptureUnits()->CaptureUnit(0)->RemoveAllDataGroups();
    core->CaptureUnits()->CaptureUnit(0)->SetNrOfDataGroups(1);
    HdlProjects::AddSignal(core->CaptureUnits()->CaptureUnit(0)->DataGroup(0), 8, true, true);
    core->RunInsertion()->SetIpInstanceName(QStringLiteral("top"));
    core->RunInsertion()->SetOutputFolder(out.path());
    IPMakeVerilogModuleAlt module;
    module.SetConfiguration(&project);
    QCOMPARE(module.WriteFile(), 0u);
    const QByteArray expected = "\n"
                                "module top_wrapper (\n"
                                "   // Trigger and Data\n"
                                "   cu0_Clk,\n"
                                "   cu0_dg0_Trig,\n"
                                "   cu0_EventOut,\n"
                                "   \n"
                                "   // Downstream I2C\n"
                                "   SCL,\n"
                                "   SDA,\n"
                                "   \n"
                                "   // Upstream\n"
                                "   gt_RefClk_p,\n"
                                "   gt_TX_p);\n"
                                "   \n"
                                "   // Trigger and Data\n"
                                "   input           cu0_Clk;\n"
                                "   input  [7:0]    cu0_dg0_Trig;\n"
                                "   output          cu0_EventOut;\n"
                                "   \n"
                                "   // Downstream I2C\n"
                                "   input           SCL;\n"
                                "   inout           SDA;\n"
                                "   \n"
                                "   // Upstream\n"
                                "   input           gt_RefClk_p;\n"
                                "   output [0:0]    gt_TX_p;\n"
                                "\n"
                                "endmodule\n";
    QCOMPARE(TestFiles::Read(out.filePath("top_wrapper_module.v")), expected);
}

// A trigger of no bits and a link without lanes: VHDL keeps its null ranges (no bits), Verilog has
// no vector of no bits and leaves every port, wire, assign and connection of them out.
void TestExportWriters::emptyVectors()
{
    QTemporaryDir out;
    CfgDB project;
    ExportProjects::MakeCase(project, QStringLiteral("no_trigger_no_lane"));
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out.path());
    for (const Writer &writer : Writers(project, false))
        QCOMPARE(writer.write(), 0u);
    const QByteArray pkg = TestFiles::Read(out.filePath("vdr_top_wrapper_pkg.vhd"));
    QVERIFY(pkg.contains("cu0_dg0_Trig        : in    std_logic_vector(-1 downto 0)"));
    QVERIFY(pkg.contains("gt_TX_p             : out   std_logic_vector(-1 downto 0)\n"));
    for (const char *file : {"vdr_top_wrapper_module.v", "vdr_top_wrapper.vo"}) {
        const QByteArray text = TestFiles::Read(out.filePath(file));
        QVERIFY2(!text.contains("-1"), file);
        QVERIFY2(!text.contains("cu0_dg0_Trig"), file);
        QVERIFY2(!text.contains("gt_TX_p") && !text.contains("gt_RX_p"), file);
        QVERIFY2(text.contains("cu0_dg0_Data"), file);
    }
    // The module's port list still closes, on the reference clock.
    QVERIFY(TestFiles::Read(out.filePath("vdr_top_wrapper_module.v")).contains("   gt_RefClk_p);\n"));
}

// Files of an earlier run are replaced whole, never appended to.
void TestExportWriters::replaceEarlierFiles()
{
    QTemporaryDir out;
    CfgDB project;
    ExportProjects::MakeCase(project, QStringLiteral("hdmi_i2c"));
    project.CoreInsertion()->RunInsertion()->SetOutputFolder(out.path());
    QList<Writer> writers = Writers(project, false);
    auto vendor = std::make_shared<IPMakeVendorSpecificTemplateAlt>();
    vendor->SetConfiguration(&project);
    writers << Writer{QStringLiteral("sample.qsf"), [vendor] { return vendor->WriteFile(); }, vendor}
            << Writer{QStringLiteral("vdr_top_sources.tcl"), [] { return 0u; }, nullptr};
    for (const Writer &writer : writers)
        QCOMPARE(writer.write(), 0u);
    QMap<QString, QByteArray> first;
    for (const Writer &writer : writers) {
        first.insert(writer.file, TestFiles::Read(out.filePath(writer.file)));
        QVERIFY(TestFiles::Write(out.filePath(writer.file), first.value(writer.file) + "left from an earlier run\n"));
    }
    for (const Writer &writer : writers)
        QCOMPARE(writer.write(), 0u);
    for (const Writer &writer : writers)
        QCOMPARE(TestFiles::Read(out.filePath(writer.file)), first.value(writer.file));
}

void TestExportWriters::failures_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<quint32>("code");
    QTest::newRow("component package") << 0 << 0x80030424u;
    QTest::newRow("wrapper module") << 1 << 0x80030424u;
    QTest::newRow("VHDL template") << 2 << 0x80030425u;
    QTest::newRow("Verilog template") << 3 << 0x80030425u;
    QTest::newRow("sample.qsf") << 4 << 0x8003046du;
    QTest::newRow("source list") << 5 << 0x8003046du;
}

// A writer that cannot create its file returns its code and leaves nothing: not in a missing output
// folder, not when the output folder is a file, not when a folder stands under the file's name
// (the earlier content then stays). Only the source list failing leaves sample.qsf written.
void TestExportWriters::failures()
{
    QFETCH(int, writer);
    QFETCH(quint32, code);
    QTemporaryDir dir;
    CfgDB project;
    ExportProjects::MakeCase(project, QStringLiteral("sfp_transceiver"));
    CfgDBRunInsertion *run = project.CoreInsertion()->RunInsertion();
    auto vendor = std::make_shared<IPMakeVendorSpecificTemplateAlt>();
    vendor->SetConfiguration(&project);
    QList<Writer> writers = Writers(project, false);
    writers << Writer{QStringLiteral("sample.qsf"), [vendor] { return vendor->WriteFile(); }, vendor}
            << Writer{QStringLiteral("vdr_top_sources.tcl"), [vendor] { return vendor->WriteFile(); }, vendor};
    const Writer &w = writers.at(writer);

    run->SetOutputFolder(dir.filePath("missing"));
    QCOMPARE(w.write(), code);
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));

    QVERIFY(TestFiles::Write(dir.filePath("plain"), "a file, not a folder"));
    run->SetOutputFolder(dir.filePath("plain"));
    QCOMPARE(w.write(), code);
    QCOMPARE(TestFiles::Read(dir.filePath("plain")), QByteArray("a file, not a folder"));

    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out + "/" + w.file));
    QVERIFY(TestFiles::Write(out + "/" + w.file + "/kept", "kept"));
    run->SetOutputFolder(out);
    QCOMPARE(w.write(), code);
    QCOMPARE(TestFiles::Read(out + "/" + w.file + "/kept"), QByteArray("kept"));
    QStringList expected{w.file};
    if (writer == 5)
        expected.prepend(QStringLiteral("sample.qsf"));
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_ExportWriters.moc"
