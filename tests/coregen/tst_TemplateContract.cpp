// The contract between the template files of the two archives and the generator: each template
// holds its tags and no other "<Name>", and, filled with sample values, declares the entities,
// generics, ports and instances the generator and the other steps rely on (read from GHDL's XML of
// the file).

#include "BareGenVhdl.h"
#include "support/OutsideTools.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

using Tags = QMap<QString, QString>; // tag -> sample value

struct Template
{
    QString file;     // below the archive root
    Tags tags;
    QStringList names; // identifiers GHDL must report, lower case
};

const QString kUnitArray = QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");

QList<Template> QuartusTemplates()
{
    const Tags unitPorts{{"<TriggerAndDataEntity>", "      cu0_Clk : in std_logic;"},
                         {"<I2cEntity>", "      SCL : in std_logic;\n      SDA : inout std_logic;"}};
    Tags wrapper = unitPorts;
    wrapper.insert({{"<EntityName>", "vdr_top_wrapper"}, {"<FullDuplex>", "1"}, {"<NrLinks>", "2"},
                    {"<TriggerAndDataComponent>", "         cu0_Clk : in std_logic;"},
                    {"<I2cComponent>", "         SCL : in std_logic;\n         SDA : inout std_logic;"},
                    {"<TriggerAndDataInstance>", "         cu0_Clk => cu0_Clk,"},
                    {"<I2cInstance>", "         SCL => SCL,\n         SDA => SDA,"},
                    {"<UseFracPll>", "1"}, {"<GtDataWidth>", "32"}, {"<GtRxDataWidth>", "32"}});
    Tags top = unitPorts;
    top.insert({{"<WithErrorGenerator>", "0"}, {"<TriggerAndDataAttributes>", ""},
                {"<I2cAttributes>", "   attribute buffer_type of SCL : signal is \"none\";"},
                {"<Connections>", "   cu_Clk(0) <= cu0_Clk;"}, {"<I2cInstance>", "         SCL => SCL,\n         SDA => SDA,"}});
    Tags package{{"<RefClkShared>", "0"}, {"<LinkWidth>", "2"}, {"<GtDataWidth>", "32"}, {"<GtRxDataWidth>", "32"},
                 {"<FullDuplex>", "0"}, {"<CuPresence>", "x\"0001\""}, {"<NrOfCu>", "1"}};
    for (const char *array : {"<NrOfDataSets>", "<NrOfInputPipes>", "<WithDataPort>", "<DataPortWidth>", "<TriggerPortWidth>",
                              "<NrOfBytesForCUConfiguration>", "<WithEventCounter>", "<EventCounterWidth>", "<WithCompare>",
                              "<WithRange>", "<WithValidEvent>", "<WithEventSequencing>", "<MaximumSequenceLength>",
                              "<WithOfMemoryAddressBus>", "<NumberOfCapturesPerJob>", "<WidthOfTheRunLengthCounter>"})
        package.insert(array, kUnitArray);
    QList<Template> list{
        {"vdr_wrapper_x.vhd", wrapper,
         {"vdr_top_wrapper", "g_full_duplex", "g_nb_links", "g_use_fpll", "g_gt_tx_data_width", "g_gt_rx_data_width",
          "gt_refclk_p", "gt_tx_p", "gt_rx_p", "cu0_clk", "scl", "sda", "vdr_top", "u_veldrix_top", "vdr_xcvr_top",
          "u_veldrix_xcvr"}},
        {"vdr_top_x.vhd", top,
         {"vdr_top", "g_w_err_gen", "vdr_top_core", "i_vdr_top_core", "cu_clk", "cu0_trig", "cu15_trig", "cu0_data",
          "cu15_data", "cu_eventout", "cu0_clk", "scl", "sda"}},
        {"vdr_cfg_pkg_x.vhd", package,
         {"vdr_cfg_pkg", "c_refclk_from_buf", "c_link_width", "c_gt_tx_data_width", "c_gt_rx_data_width", "c_full_duplex",
          "c_cu_presence", "c_cu_cnt", "c_ipir_a_width", "t_natural_array", "a_trig_0", "a_data_15"}},
        {"vdr_frontend_x.vhd",
         {{"<CaptureUnitNr>", "3"}, {"<LocalMemoryDepth>", "2048"}, {"<PointerFifoDepth>", "128"},
          {"<TriggerConditionStarts>", "      \"0101\""}},
         {"vdr_frontend_3", "a_trig_3", "a_data_3", "vdr_mem_cu_2048_wrapper", "vdr_pointer_fifo_128_wrapper", "g_mblk", "g_mu",
          "u_mem", "u_ptr_fifo", "c_cond_start"}},
        {"vdr_mem_cu_x_wrapper.vhd", {{"<LocalMemoryDepth>", "2048"}}, {"vdr_mem_cu_2048_wrapper", "vdr_mem_cu_2048", "u_ram"}},
        {"vdr_pointer_fifo_x_wrapper.vhd", {{"<PointerFifoDepth>", "128"}},
         {"vdr_pointer_fifo_128_wrapper", "vdr_pointer_fifo_128", "u_fifo"}},
        {"gt_pkg_x.vhd", {{"<ClkDivRatio>", "3"}, {"<UseFracPll>", "1"}, {"<SimGtRefClk>", "156.250000"}, {"<RxLinkIndex>", "1"}},
         {"gt_pkg", "c_clk_div_ratio", "c_rx_link_index"}},
    };
    for (const char *family : {"a10", "c10", "s10"})
        list.append({QStringLiteral("vdr_xcvr_startup_clock_%1_x.vhd").arg(QLatin1String(family)), {{"<ClkDivRatio>", "1"}},
                     {"vdr_xcvr_startup_clock", "g_bypass", "u_rst_sync"}});
    return list;
}

QList<Template> VivadoTemplates()
{
    QList<Template> list = QuartusTemplates();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Template &t) {
                   return t.file.startsWith(QLatin1String("vdr_xcvr_startup_clock")) || t.file == QLatin1String("gt_pkg_x.vhd")
                          || t.file.endsWith(QLatin1String("_wrapper.vhd"));
               }),
               list.end());
    for (Template &t : list) {
        if (t.file == QLatin1String("vdr_wrapper_x.vhd")) {
            for (const char *tag : {"<UseFracPll>", "<GtDataWidth>", "<GtRxDataWidth>"})
                t.tags.remove(tag);
            t.tags.insert("<BufferAttributes>", "   attribute io_buffer_type : string;\n"
                                                "   attribute io_buffer_type of cu0_Clk : signal is \"none\";");
            t.names = QStringList{"vdr_top_wrapper", "g_full_duplex", "g_nb_links", "gt_refclkbufout", "gt_refclkodiv2out",
                                  "gt_refclkcesyncout", "gt_refclkclrsyncout", "gt_refclk_buf_o", "gt_refclk_buf_odiv2",
                                  "gt_refclk_p", "gt_refclk_n", "gt_tx_p", "gt_tx_n", "gt_rx_p", "gt_rx_n", "vdr_top", "i_vdr_top"};
        } else if (t.file == QLatin1String("vdr_top_x.vhd")) {
            for (const char *tag : {"<TriggerAndDataAttributes>", "<I2cAttributes>"})
                t.tags.remove(tag);
            t.tags.insert("<WithDiagnostic>", "0");
            t.names << "g_w_dbg_vio";
        }
    }
    list.append({"vdr_mem_cu_x_wrapper_xil.vhd", {{"<LocalMemoryDepth>", "2048"}}, {"vdr_mem_cu_2048_wrapper", "vdr_mem_cu_2048", "u_ram"}});
    list.append({"vdr_pointer_fifo_x_wrapper_xil.vhd", {{"<PointerFifoDepth>", "128"}},
                 {"vdr_pointer_fifo_128_wrapper", "vdr_pointer_fifo_128", "u_fifo"}});
    const Tags gtPkg{{"<ClkDivRatio>", "2"},        {"<RefClkDivRatio>", "1"},   {"<RefClkSel>", "\"110\""},
                     {"<UseSharedPll>", "0"},       {"<IncludeSharedPll>", "0"}, {"<SharedPllReset>", "0"},
                     {"<SharedPllIndex>", "0"},     {"<KeepGtWidth>", "1"},      {"<UsePowerGood>", "0"},
                     {"<SimGtRefClk>", "125.000000"}, {"<TxUsrClkDivRatio>", "2"}, {"<TxUsrClkGated>", "1"},
                     {"<TxOutClkPeriod>", "6.400000"}, {"<RxLinkIndex>", "0"},    {"<RxLinkRate>", "5.000000"},
                     {"<RxUsrClkDivRatio>", "1"},   {"<RxUsrClkGated>", "0"},    {"<RxOutClkPeriod>", "6.400000"}};
    list.append({"gt_pkg_x.vhd", gtPkg, {"gt_pkg", "c_clk_div_ratio", "c_rx_link_index", "c_refclk_sel"}});
    const Tags family{{"<PllFbDiv>", "4"},  {"<PllFbDiv45>", "5"},   {"<PllRefClkDiv>", "1"},    {"<TxClk25Div>", "5"},
                      {"<RxClk25Div>", "5"}, {"<TxOutDiv>", "1"},     {"<RxOutDiv>", "2"},        {"<RxLineBitRate>", "5000"}};
    Tags gth = family;
    gth.insert({{"<QPllFbDiv>", "4"}, {"<QPllRefClkDiv>", "1"}, {"<GthRxCdrCfg>", "x\"0002007FE1000C2200018\""},
                {"<RxPiCfg0>", "\"00\""}, {"<RxPiCfg1>", "\"11\""}, {"<RxPiCfg2>", "\"11\""}, {"<RxPiCfg3>", "\"11\""},
                {"<RxPiCfg4>", "'0'"}, {"<RxPiCfg5>", "'0'"}, {"<RxPiCfg6>", "\"100\""}});
    Tags gtx = family;
    gtx.insert({{"<QPllFbDiv>", "4"}, {"<QPllRefClkDiv>", "1"}, {"<GtxRxCdrCfg>", "x\"03000023FF10400020\""},
                {"<QPllCfg>", "x\"06801C1\""}});
    list.append({"gt_family_pkg_gth_x.vhd", gth, {"gt_family_pkg_gth", "c_rxcdr_cfg", "c_qpll_fbdiv"}});
    list.append({"gt_family_pkg_gtp_x.vhd", family, {"gt_family_pkg_gtp", "c_pll_fbdiv"}});
    list.append({"gt_family_pkg_gtx_x.vhd", gtx, {"gt_family_pkg_gtx", "c_qpll_cfg"}});
    list.append({"vdr_gt_wrapper_x.vhd",
                 {{"<gt_reset>", "gtwizard_ultrascale_v1_7_gtwiz_reset"}, {"<gt_rxn_in>", "gthrxn_in"}, {"<gt_rxp_in>", "gthrxp_in"},
                  {"<gt_txn_out>", "gthtxn_out"}, {"<gt_txp_out>", "gthtxp_out"}},
                 {"vdr_gt_wrapper", "gthrxn_in", "gthtxp_out", "gtwizard_ultrascale_v1_7_gtwiz_reset", "gtwiz_reset_all_in", "vdr_gt_cpll", "drpclk_in", "u_gt"}});
    return list;
}

// Tags of the other templates (no VHDL): the timing exceptions and the Quartus Pro IP scripts.
QMap<QString, QSet<QString>> ScriptTags()
{
    QMap<QString, QSet<QString>> tags;
    for (const char *sdc : {"timing_exceptions.sdc", "timing_exceptions_a10.sdc", "timing_exceptions_c10.sdc", "timing_exceptions_s10.sdc"})
        tags.insert(sdc, {"<nrcu>"});
    const QMap<QString, QSet<QString>> pro{
        {"vdr_ipir_x.tcl", {"<NUM_WORDS>", "<MIF_FILE_PATH>"}},
        {"vdr_mem_cu_x.tcl", {"<WORD_COUNT>", "<OUT_WIDTH>"}},
        {"vdr_pointer_fifo_x.tcl", {"<FIFO_DEPTH>", "<FIFO_WIDTH>"}},
        {"vdr_rx_msg_ram_x.tcl", {}},
        {"vdr_refclk_div_x.tcl", {"<REFERENCE_CLOCK_FREQ>", "<OUTPUT_CLOCK_FREQ>"}},
        {"vdr_xcvr_atxpll_x.tcl", {"<REFERENCE_CLOCK_FREQ>", "<OUTPUT_CLOCK_FREQ>"}},
        {"vdr_xcvr_fpll_x.tcl", {"<REFERENCE_CLOCK_FREQ>", "<OUTPUT_CLOCK_FREQ>"}},
        {"vdr_xcvr_rst_x.tcl", {"<FREERUN_CLOCK_FREQ>"}},
        {"vdr_xcvr_rx_x.tcl", {"<REFERENCE_CLOCK_FREQ>", "<PCS_PMA_WIDTH>", "<RX_RATE>", "<VCCR_GXB>", "<RX_FULL>"}},
        {"vdr_xcvr_tx_x.tcl", {"<PCS_PMA_WIDTH>", "<TX_RATE>", "<VCCR_GXB>", "<TX_FULL>"}},
    };
    for (auto it = pro.cbegin(); it != pro.cend(); ++it)
        tags.insert(it.key(), QSet<QString>(it.value()) << "<DEVICE>" << "<IP_FILE_PATH>");
    tags["vdr_xcvr_rst_x.tcl@s10"] = tags.value("vdr_xcvr_rst_x.tcl") + QSet<QString>{"<TILE_TYPE>"};
    for (const char *es : {"vdr_refclk_div", "vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_xcvr_rx", "vdr_xcvr_tx"})
        tags[QStringLiteral("%1_es_x.tcl").arg(QLatin1String(es))] = tags.value(QStringLiteral("%1_x.tcl").arg(QLatin1String(es)));
    return tags;
}

QSet<QString> TagsIn(const QByteArray &text)
{
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z_][A-Za-z0-9_]*>"));
    QSet<QString> found;
    auto it = tag.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

// Every identifier GHDL's XML gives for the file itself (not the libraries it reads).
QSet<QString> GhdlIdentifiers(const QString &folder, const QString &file, QString *error)
{
    QProcess ghdl;
    ghdl.setWorkingDirectory(folder);
    ghdl.start(QStringLiteral("ghdl"), {QStringLiteral("--file-to-xml"), QStringLiteral("--std=08"), file});
    ghdl.waitForFinished(OutsideTools::StepTimeoutMs);
    const QByteArray xml = ghdl.readAllStandardOutput();
    const QByteArray complaints = ghdl.readAllStandardError();
    if (ghdl.exitCode() != 0 || !complaints.isEmpty() || xml.isEmpty())
        *error = QString::fromLocal8Bit(complaints);
    QSet<QString> names;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.attributes().value("file") == file) {
            for (const char *attribute : {"identifier", "label"}) {
                const QString id = reader.attributes().value(QLatin1String(attribute)).toString();
                if (!id.isEmpty())
                    names.insert(id);
            }
        }
    }
    return names;
}

} // namespace

class TestTemplateContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hdlTemplates_data();
    void hdlTemplates();
    void scriptTemplatesHoldTheirTags();
    void otherFilesHoldNoTag();
    void sourcesDeclareTheEntitiesInstantiated_data();
    void sourcesDeclareTheEntitiesInstantiated();
    void systemFilesHoldTheSetParameters();

private:
    QTemporaryDir m_dir;
    QString m_src;
    QString m_vivado;
};

void TestTemplateContract::initTestCase()
{
    BareGenVhdl step(m_dir.filePath("none.ini"));
    step.SetOutputFolder(m_dir.path());
    QCOMPARE(step.ExtractTemplates(QStringLiteral(":/vhdl/vhdl/vhdl_zevod.zip")), quint32(0));
    m_src = m_dir.filePath("src");
    step.SetOutputFolder(m_dir.filePath("vivado"));
    QCOMPARE(step.ExtractTemplates(QStringLiteral(":/vhdl/vhdl/vhdl_xilinx.zip")), quint32(0));
    m_vivado = m_dir.filePath("vivado/src");
}

void TestTemplateContract::hdlTemplates_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Tags>("tags");
    QTest::addColumn<QStringList>("names");
    for (const Template &t : QuartusTemplates())
        QTest::newRow(qPrintable("Quartus " + t.file)) << m_src << t.file << t.tags << t.names;
    for (const Template &t : VivadoTemplates())
        QTest::newRow(qPrintable("Vivado " + t.file)) << m_vivado << t.file << t.tags << t.names;
}

void TestTemplateContract::hdlTemplates()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(Tags, tags);
    QFETCH(QStringList, names);
    QByteArray text = TestFiles::Read(folder + "/" + file);
    QCOMPARE(TagsIn(text), QSet<QString>(tags.keyBegin(), tags.keyEnd()));
    VEL_REQUIRE_TOOL("ghdl");
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        text.replace(it.key().toLatin1(), it.value().toLatin1());
    // The units that use the configuration package and the core's shared package find them
    // analysed in the work library.
    QTemporaryDir work;
    QByteArray package = TestFiles::Read(folder + "/vdr_cfg_pkg_x.vhd");
    const Tags packageTags = QuartusTemplates().at(2).tags; // the same package in both archives
    for (auto it = packageTags.cbegin(); it != packageTags.cend(); ++it)
        package.replace(it.key().toLatin1(), it.value().toLatin1());
    TestFiles::Write(work.filePath("vdr_cfg_pkg.vhd"), package);
    TestFiles::Write(work.filePath("vdr_pkg.vhd"), TestFiles::Read(folder + "/vdr_pkg.vhd"));
    // The Vivado transceiver sources also use the transceiver package.
    QByteArray gtPackage = TestFiles::Read(folder + "/gt_pkg_x.vhd");
    for (const Template &t : folder == m_vivado ? VivadoTemplates() : QuartusTemplates()) {
        if (t.file == QLatin1String("gt_pkg_x.vhd")) {
            for (auto it = t.tags.cbegin(); it != t.tags.cend(); ++it)
                gtPackage.replace(it.key().toLatin1(), it.value().toLatin1());
        }
    }
    TestFiles::Write(work.filePath("gt_pkg.vhd"), gtPackage);
    if (file != QLatin1String("vdr_cfg_pkg_x.vhd") && file != QLatin1String("gt_pkg_x.vhd")) {
        for (const char *unit : {"vdr_cfg_pkg.vhd", "vdr_pkg.vhd", "gt_pkg.vhd"}) {
            QProcess analyse;
            analyse.setWorkingDirectory(work.path());
            analyse.start(QStringLiteral("ghdl"), {QStringLiteral("-a"), QStringLiteral("--std=08"), QString::fromLatin1(unit)});
            QVERIFY2(analyse.waitForFinished(OutsideTools::StepTimeoutMs) && analyse.exitCode() == 0, unit);
        }
    }
    const QString filled = QStringLiteral("filled.vhd");
    TestFiles::Write(work.filePath(filled), text);
    QString error;
    const QSet<QString> found = GhdlIdentifiers(work.path(), filled, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &name : names)
        QVERIFY2(found.contains(name), qPrintable(name));
}

void TestTemplateContract::scriptTemplatesHoldTheirTags()
{
    const QMap<QString, QSet<QString>> expected = ScriptTags();
    QCOMPARE(TagsIn(TestFiles::Read(m_vivado + "/timing_constraints_x.xdc")),
             (QSet<QString>{"<nrcu>", "<refclk>", "<initclk>", "<txoutclk>", "<txoutclk_gt_2>", "<rxoutclk>", "<full_duplex>", "<down_div>",
                            "<dedicated_clock>", "<mgt_instance>", "<mgt_channnel_cell_tx>", "<mgt_channnel_cell_rx>",
                            "<mgt_channnel_cell_no_inst_name>", "<series_7>", "<ultrascale_ultrascaleplus>",
                            "<ultrascale_ultrascaleplus_64bit>"}));
    for (const char *sdc : {"timing_exceptions.sdc", "timing_exceptions_a10.sdc", "timing_exceptions_c10.sdc", "timing_exceptions_s10.sdc"})
        QCOMPARE(TagsIn(TestFiles::Read(m_src + "/" + sdc)), expected.value(sdc));
    int scripts = 0;
    for (const QString family : {"a10", "c10", "s10"}) {
        QDirIterator it(m_src + "/" + family, {"*.tcl"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            const QString key = family == QLatin1String("s10") && expected.contains(name + "@s10") ? name + "@s10" : name;
            QVERIFY2(expected.contains(key), qPrintable(path));
            QVERIFY2(TagsIn(TestFiles::Read(path)) == expected.value(key), qPrintable(path));
            ++scripts;
        }
    }
    QCOMPARE(scripts, 13 * 10 + 12 * 10 + 12 * 10 + 5);
}

// Every other file of the archive is used as unpacked: it holds no "<Name>".
void TestTemplateContract::otherFilesHoldNoTag()
{
    QSet<QString> templates;
    for (const Template &t : QuartusTemplates())
        templates.insert(t.file);
    QDirIterator it(m_src, QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (templates.contains(name) || name.endsWith(QLatin1String(".tcl")) || name.startsWith(QLatin1String("timing_exceptions")))
            continue;
        QVERIFY2(TagsIn(TestFiles::Read(path)).isEmpty(), qPrintable(path));
        ++checked;
    }
    QVERIFY(checked > 100);
    QSet<QString> vivadoTemplates{"timing_constraints_x.xdc", "gt_rx_tx_gth.vhd", "gt_rx_tx_gtx.vhd"};
    for (const Template &t : VivadoTemplates())
        vivadoTemplates.insert(t.file);
    for (const QString &name : QDir(m_vivado).entryList(QDir::Files)) {
        if (!vivadoTemplates.contains(name))
            QVERIFY2(TagsIn(TestFiles::Read(m_vivado + "/" + name)).isEmpty(), qPrintable(name));
    }
}

// Plain sources whose file name is not the name of the entity the tops and the frontends
// instantiate by component: a file that declared another name would leave the component unbound.
void TestTemplateContract::sourcesDeclareTheEntitiesInstantiated_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entity");
    QTest::newRow("Quartus top core") << m_src + "/vdr_top_core_alt.vhd" << "vdr_top_core";
    QTest::newRow("Vivado top core") << m_vivado + "/vdr_top_core.vhd" << "vdr_top_core";
    QTest::newRow("Quartus ROM wrapper") << m_src + "/vdr_ipir_wrapper.vhd" << "vdr_ipir_wrapper";
    QTest::newRow("Vivado ROM wrapper") << m_vivado + "/vdr_ipir_wrapper_xil.vhd" << "vdr_ipir_wrapper";
}

void TestTemplateContract::sourcesDeclareTheEntitiesInstantiated()
{
    QFETCH(QString, path);
    QFETCH(QString, entity);
    const QRegularExpression declaration(QStringLiteral("^\\s*entity\\s+(\\w+)\\s+is\\b"),
                                         QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(TestFiles::Read(path)));
    QVERIFY2(match.hasMatch(), qPrintable(path));
    QCOMPARE(match.captured(1).toLower(), entity);
}

// The Standard system files are XML holding, in their module, every parameter the memory and
// transceiver steps set.
void TestTemplateContract::systemFilesHoldTheSetParameters()
{
    const QMap<QString, QStringList> parameters{
        {"vdr_ipir_x.qsys", {"GUI_MIFfilename", "GUI_NUMWORDS_A"}},
        {"vdr_mem_cu_x.qsys", {"GUI_MEMSIZE_WORDS", "GUI_QB_WIDTH"}},
        {"vdr_pointer_fifo_x.qsys", {"GUI_Depth", "GUI_Width"}},
        {"vdr_xcvr_atxpll.qsys", {"set_auto_reference_clock_frequency", "set_output_clock_frequency"}},
        {"vdr_xcvr_fpll.qsys", {"gui_desired_refclk_frequency", "gui_actual_refclk_frequency", "gui_hssi_output_clock_frequency"}},
        {"vdr_refclk_div.qsys", {"gui_desired_refclk_frequency", "gui_reference_clock_frequency", "gui_desired_outclk0_frequency"}},
        {"vdr_xcvr_tx.qsys", {"set_cdr_refclk_freq", "set_data_rate", "enh_pcs_pma_width", "enh_pld_pcs_width", "anlg_voltage"}},
        {"vdr_xcvr_rx.qsys", {"set_cdr_refclk_freq", "set_data_rate", "enh_pcs_pma_width", "enh_pld_pcs_width", "anlg_voltage"}},
        {"vdr_xcvr_rst.qsys", {"SYS_CLK_IN_MHZ"}},
        {"vdr_rx_msg_ram.qsys", {}},
        {"io_bidir.qsys", {}},
    };
    for (const QString &version : QDir(m_src + "/aa10").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = m_src + "/aa10/" + version;
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), parameters.size());
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            QDomDocument doc;
            QVERIFY2(doc.setContent(TestFiles::Read(folder + "/" + it.key())), qPrintable(it.key()));
            QCOMPARE(doc.documentElement().tagName(), QStringLiteral("system"));
            QStringList found;
            const QDomNodeList params = doc.documentElement().firstChildElement("module").elementsByTagName("parameter");
            for (int i = 0; i < params.size(); ++i)
                found << params.at(i).toElement().attribute("name");
            for (const QString &p : it.value())
                QVERIFY2(found.contains(p), qPrintable(it.key() + ": " + p));
        }
    }
}

QTEST_GUILESS_MAIN(TestTemplateContract)
#include "tst_TemplateContract.moc"
