/*
 * Creates the transceiver wizard IP for the link in Vivado, configures it and prepares the files
 * generated for it. Generate runs CreateGtWizardIp and then RunPostProcessing, which for
 * UltraScale collects the reset sources and fills in the wrapper, and for 7 series patches the
 * startup state machines. PrepareModel must come before anything that names the module or builds a
 * command, because the PLL name, dividers and rate it stores are used there.
 * RetrieveTransceiverSites is a step of its own that stores the site names in the link settings;
 * the UltraScale list cannot be built without them.
 */
#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPinMgt.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "devices/transceivers/pll/PllAttributes.h"
#include "foundation/files/WholeFile.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/VivadoIpCatalog.h"
#include "project/CfgDBLinkSettings.h"
#include "vendortool/shell/ShellIntf.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

// A value from the project as one Tcl word of a CONFIG list: braced, as the other values are,
// where braces keep it as it is; otherwise quoted.
QString Braced(const QString &value)
{
    const QString quoted = TclQuote(value);
    // A value that TclQuote changed is already a complete word; further braces would make its
    // quoting part of the value.
    return quoted == value ? QLatin1Char('{') + value + QLatin1Char('}') : quoted;
}

// 6.6 Gb/s: above it the user interface is 64 bits wide.
constexpr quint64 WideLineRate = Q_UINT64_C(6600000000);
constexpr char ProjectName[] = "VELDRIX";
constexpr char GtWrapper[] = "vdr_gt_wrapper.vhd";

// Twelve significant digits without trailing zeros: 10.3125 stays 10.3125 and 10.0 becomes 10.
QString G12(double value)
{
    return QString::number(value, 'g', 12);
}

// The optional ports and pattern checker both 7-series lists ask for.
QString PortFragments()
{
    return QStringLiteral(" CONFIG.gt0_val_port_rxpolarity {true}"
                          " CONFIG.gt0_val_port_loopback {true}"
                          " CONFIG.gt0_val_port_rxpowerdown {true}"
                          " CONFIG.gt0_val_prbs_detector {true}"
                          " CONFIG.gt0_val_port_txprbssel {true}"
                          " CONFIG.gt0_val_port_txprbsforceerr {true}");
}

// The eight clock-correction sequences, all zero.
QString ClockCorrectionFragments()
{
    QString c;
    for (int seq = 1; seq <= 2; ++seq) {
        for (int i = 1; i <= 4; ++i)
            c += QStringLiteral(" CONFIG.gt0_val_clk_cor_seq_%1_%2 {00000000}").arg(seq).arg(i);
    }
    return c;
}

// The reference clock of both directions and the two line rates.
QString ClockFragments(const QString &refClock, const QString &txRate, const QString &rxRate)
{
    return QStringLiteral(" CONFIG.identical_val_tx_reference_clock {%1}"
                          " CONFIG.identical_val_rx_reference_clock {%1}"
                          " CONFIG.gt0_val_tx_line_rate {%2}"
                          " CONFIG.gt0_val_rx_line_rate {%3}")
        .arg(refClock, txRate, rxRate);
}

} // namespace

// Only stores the shell and the search settings. The link settings and the reference clock come
// through SetConfiguration, which has to be called before a step is run.
IPGenTransceiversXil::IPGenTransceiversXil(ShellIntf *shell)
    : m_shell(shell)
    , m_syncSuffixes{QStringLiteral("_reset_sync"), QStringLiteral("_reset_inv_sync"), QStringLiteral("_bit_sync")}
    , m_pause([] { QThread::msleep(SearchPauseMs); })
{
}

IPGenTransceiversXil::~IPGenTransceiversXil() = default;

void IPGenTransceiversXil::LogCode(quint32 code, const QString &reason)
{
    EmitLog(ReturnMessages::instance()->GetMessageWithId(code, reason), 2, false);
}

bool IPGenTransceiversXil::IsUltraScaleFamily() const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    return fpga->IsUltraScale() || fpga->IsUltraScalePlus();
}

// Chooses which CONFIG list applies. The order matters for Zynq-7000: a part with GTP must be
// caught by the first 7-series test, since the second one takes every other Zynq-7000. None makes
// ConfigCommand fail.
IPGenTransceiversXil::GtList IPGenTransceiversXil::ListOfFamily() const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    if (IsUltraScaleFamily())
        return GtList::UltraScale;
    const QString type = m_linkSettings->Upstream()->MgtType();
    if (fpga->Family() == QLatin1String("Artix-7") || (fpga->IsZynq7000() && type == QLatin1String("GTP")))
        return GtList::Gtp;
    if (fpga->Family() == QLatin1String("Kintex-7") || fpga->Family() == QLatin1String("Virtex-7")
        || fpga->IsZynq7000())
        return GtList::GtxGth;
    return GtList::None;
}

// Besides naming the catalog IP, this text is what the reset sources and their module line are
// searched by. It is empty without link settings or for a family that has no wizard here.
QString IPGenTransceiversXil::WizardName() const
{
    if (!m_linkSettings)
        return QString();
    if (IsUltraScaleFamily())
        return QStringLiteral("gtwizard_ultrascale");
    if (m_linkSettings->Fpga()->IsSeries7())
        return QStringLiteral("gtwizard");
    return QString();
}

// The index belongs to the name only for a QPLL: QPLL with index 1 gives QPLL1, while CPLL stays
// as it is.
QString IPGenTransceiversXil::PllTypeName() const
{
    if (m_pllName == QLatin1String("QPLL"))
        return m_pllName + QString::number(m_qpllIndex);
    return m_pllName;
}

// For UltraScale the name contains the PLL, such as vdr_gt_qpll1, and is complete only after
// PrepareModel. For 7 series it contains the transceiver type, such as vdr_gtx, which
// PatchStartupFsm relies on to find its files.
QString IPGenTransceiversXil::ModuleName() const
{
    if (IsUltraScaleFamily())
        return QStringLiteral("vdr_gt_%1").arg(PllTypeName().toLower());
    return QStringLiteral("vdr_") + m_linkSettings->Upstream()->MgtType().toLower();
}

// The folder where the project keeps the IP, for example
// <folder>/VELDRIX_PRJ/VELDRIX_PRJ.srcs/sources_1/ip/vdr_gtx. It follows the layout of a Vivado
// project and changes with the project name.
QString IPGenTransceiversXil::IpFolder() const
{
    return QStringLiteral("%1/%2_PRJ/%2_PRJ.srcs/sources_1/ip/%3")
        .arg(Folder(), QLatin1String(ProjectName), ModuleName());
}

QString IPGenTransceiversXil::ChannelEnable() const
{
    return TclList(m_linkSettings->Upstream()->TransceiverSites());
}

// Builds a list that alternates site and clock. The clock is named relative to the transceivers'
// bank, with a minus when its own bank has the lower number: transceivers in bank 226 with clock 0
// of bank 225 give d = 1 and clk0-1, and the reverse gives clk0+1. In the same bank the name has
// no suffix.
QString IPGenTransceiversXil::RefClockSource() const
{
    QString clock = QStringLiteral("clk%1").arg(m_refClock->RefClock());
    const int d = m_linkSettings->Upstream()->Bank().toInt() - m_refClock->Bank().toInt();
    if (d > 0)
        clock += QLatin1Char('-') + QString::number(d);
    else if (d < 0)
        clock += QLatin1Char('+') + QString::number(-d);
    QStringList entries;
    for (const QString &site : m_linkSettings->Upstream()->TransceiverSites())
        entries << site << clock;
    return TclList(entries);
}

// A negative stored rate becomes 0 here; converted directly to the unsigned type it would turn
// into a huge number. RefClockHz does the same for the frequency.
quint64 IPGenTransceiversXil::LineRate() const
{
    return quint64(std::max<qint64>(m_refClock->LineRate(), 0));
}

quint64 IPGenTransceiversXil::RefClockHz() const
{
    return quint64(std::max<qint64>(m_refClock->Frequency(), 0));
}

// The downstream direction may run at a fraction of the line rate: 10 Gb/s with a division of 4
// gives 2.5 Gb/s. A division of 0 or less leaves the rate undivided.
quint64 IPGenTransceiversXil::RxLineRate() const
{
    const int k = m_linkSettings->Downstream()->LinkRateDivision();
    return k > 0 ? LineRate() / quint64(k) : LineRate();
}

// Takes b/s and gives Gb/s: 10312500000 becomes 10.3125.
QString IPGenTransceiversXil::LineRateText(double rate) const
{
    return G12(rate / 1000000000.0);
}

int IPGenTransceiversXil::TxUserDataWidth() const
{
    return LineRate() > WideLineRate ? 64 : 32;
}

// Judged by the divided rate, so the two directions can differ: at 10 Gb/s with a division of 2
// the transmitter uses 64 bits and the receiver 32.
int IPGenTransceiversXil::RxUserDataWidth() const
{
    return RxLineRate() > WideLineRate ? 64 : 32;
}

// Setting 2 demands DFE and setting 0 leaves the choice to the undivided line rate, which must be
// above 6.6 Gb/s for DFE. With another setting the receiver uses LPM.
bool IPGenTransceiversXil::Dfe() const
{
    const int eq = m_linkSettings->Downstream()->Equalization();
    return eq == 2 || (eq == 0 && LineRate() > WideLineRate);
}

// Finds the DRP clock in MHz by dividing the reference clock by the smallest whole number that
// brings it below the slower of the two word clocks, that is, rate divided by internal data width.
// Depends on the PLL rate from PrepareModel. On failure the text is left empty.
bool IPGenTransceiversXil::DrpClock(QString *text) const
{
    text->clear();
    const quint64 f = RefClockHz();
    const quint64 l = LineRate();
    const double x = m_pllRateMHz * 1000 * 1000;
    const int wU = m_linkSettings->Upstream()->GtDataWidthForLineRate(qint64(l));
    const int wD = m_linkSettings->Downstream()->GtDataWidthForLineRate(qint64(x));
    const double unbounded = std::numeric_limits<double>::infinity();
    // A direction whose width is 0 sets no bound, which also avoids a division by zero. With both
    // at 0 the limit is infinite and the reference clock is used undivided.
    const double limit = std::min(wU ? double(l) / wU : unbounded, wD ? x / wD : unbounded);
    // Without a positive limit no divider brings the clock below it.
    if (!(limit > 0.0))
        return false;
    quint64 m = 1;
    // The clock must be strictly below the limit. At 5 Gb/s and 32 bits in both directions the
    // limit is 156.25 MHz; a reference clock of 156.25 MHz reaches it, so m becomes 2 and the text
    // 78.125.
    if (double(f) >= limit) {
        m = 2;
        while (double(f / m) >= limit)
            ++m;
    }
    *text = QStringLiteral("%1").arg(f / 1000000.0 / double(m));
    return true;
}

// Finds the free-running clock in MHz for the UltraScale wizard as the reference clock divided by
// n and h. Unlike DrpClock it needs both widths and a reference clock above 0, and otherwise fails
// with an empty text.
bool IPGenTransceiversXil::FreeRunFrequency(QString *text) const
{
    text->clear();
    const quint64 f = RefClockHz();
    const quint64 l = LineRate();
    const double x = m_pllRateMHz * 1000 * 1000;
    const int wU = m_linkSettings->Upstream()->GtDataWidthForLineRate(qint64(l));
    const int wD = m_linkSettings->Downstream()->GtDataWidthForLineRate(qint64(x));
    if (wU <= 0 || wD <= 0 || f == 0)
        return false;
    const quint64 u = l / quint64(wU);
    const double limit = std::min(double(u), x / wD);
    if (!(limit > 0.0))
        return false;
    quint64 n = 1;
    quint64 h = 1;
    if (double(f) >= limit) {
        n = 2;
        while (double(f / n) >= limit)
            ++n;
        // A divider above 8 is split into n and a further division by 2. Rounding up keeps the
        // product at least as large as before, so the clock stays below the limit: 9 becomes 5
        // times 2, which is 10.
        if (n > 8) {
            n = (n + 1) / 2;
            h = 2;
        }
    }
    // n grows further until the upstream word clock divided by it is at most 100 MHz. At 10 Gb/s
    // and 32 bits in both directions u is 312.5 MHz, so n goes from 1 to 4, and a reference clock
    // of 156.25 MHz gives 39.0625.
    while (u / n > 100000000)
        ++n;
    *text = G12(double(f) / double(n) / double(h) / 1000000.0);
    return true;
}

QString IPGenTransceiversXil::TxProgDivFrequency() const
{
    // The factor is 1/32, so the result is the line rate in MHz divided by 32: 10 Gb/s gives
    // 312.5.
    return G12(double(LineRate()) / 1000000.0 * 0.03125);
}

// Uses the shared transceiver model when it is of the Xilinx kind; the cast gives null for another
// kind or for none. Then a model owned by this object is made once, kept for later calls and given
// the current link settings each time. The caller must not delete the result.
MgtXil *IPGenTransceiversXil::Model()
{
    auto *model = dynamic_cast<MgtXil *>(LinkTransceivers::Instance().Ip());
    if (!model) {
        if (!m_ownModel)
            m_ownModel.reset(new MgtXilIP);
        model = m_ownModel.get();
        model->SetLinkCfg(m_linkSettings);
    }
    return model;
}

quint32 IPGenTransceiversXil::PrepareModel()
{
    // Results of an earlier run are cleared before the search, so after a failure the PLL name is
    // empty and ConfigCommand refuses to build a list from old values.
    m_model = Model();
    m_dividers = PllSettings();
    m_pllName.clear();
    m_qpllIndex = 0;
    m_pllQpllIndex = 0;
    m_pllRateMHz = 0.0;
    // The PLL kind that reaches the line rate is settled first, so that the dividers, the module
    // create_ip names and the module configured afterwards all belong to the same PLL.
    PllAttributes *attributes = m_model->PllAttributesFor(RefClockHz(), LineRate());
    if (!attributes)
        return GenerateFailed;
    // The value is in Mb/s; DrpClock and FreeRunFrequency multiply it by a million to get b/s.
    m_pllRateMHz = attributes->DownstreamRateMbps;
    m_model->PllSettings(RefClockHz(), LineRate(), &m_dividers);
    m_pllName = m_model->PllName();
    m_qpllIndex = m_model->QpllIndex();
    m_pllQpllIndex = m_model->PllQpllIndex();
    return 0;
}

// The list for 7-series parts with GTP. Both data widths are fixed at 32 here whatever the line
// rate, and CreateGtWizardIp expects exactly these when it reads them back.
QString IPGenTransceiversXil::GtpCommand(const QString &drpClock) const
{
    // In MHz with three decimals, so 156.25 MHz is written as 156.250; the same text goes to every
    // reference-clock key of this list.
    const QString r = QString::number(RefClockHz() / 1000000.0, 'f', 3);
    const QString tx = LineRateText(double(LineRate()));
    const QString rx = LineRateText(double(RxLineRate()));
    const QString pll = QStringLiteral("PLL%1").arg(m_pllQpllIndex);
    QString c = QStringLiteral("set_property -dict [list");
    c += QStringLiteral(" CONFIG.identical_val_tx_line_rate {%1}").arg(tx);
    c += QStringLiteral(" CONFIG.identical_val_rx_line_rate {%1}").arg(rx);
    c += QStringLiteral(" CONFIG.gt_val_tx_pll {%1}").arg(pll);
    c += QStringLiteral(" CONFIG.gt_val_rx_pll {%1}").arg(pll);
    c += QStringLiteral(" CONFIG.gt_val_extended_timeout {true}"
                        " CONFIG.gt0_val {true}"
                        " CONFIG.advanced_clocking {false}"
                        " CONFIG.gt0_val_tx_data_width {32}"
                        " CONFIG.gt0_val_rx_data_width {32}");
    c += QStringLiteral(" CONFIG.gt0_val_drp_clock {%1}").arg(drpClock);
    c += QStringLiteral(" CONFIG.gt0_val_rxusrclk {RXOUTCLK}"
                        " CONFIG.gt0_val_align_comma_double {true}"
                        " CONFIG.gt0_val_rx_termination_voltage {Programmable}"
                        " CONFIG.gt0_val_rx_cm_trim {800}");
    c += PortFragments();
    c += QStringLiteral(" CONFIG.gt0_usesharedlogic {0}"
                        " CONFIG.prbs_gen_check {true}"
                        " CONFIG.gt0_val_rx_refclk {REFCLK0_Q0}"
                        " CONFIG.gt0_val_tx_refclk {REFCLK0_Q0}");
    c += ClockFragments(r, tx, rx);
    c += QStringLiteral(" CONFIG.gt0_val_encoding {None}"
                        " CONFIG.gt0_val_tx_int_datawidth {16}"
                        " CONFIG.gt0_val_rx_int_datawidth {16}");
    c += QStringLiteral(" CONFIG.gt0_val_tx_reference_clock {%1}").arg(r);
    c += QStringLiteral(" CONFIG.gt0_val_rx_reference_clock {%1}").arg(r);
    c += QStringLiteral(" CONFIG.gt0_val_decoding {None}"
                        " CONFIG.gt0_val_tx_buffer_bypass_mode {Auto}"
                        " CONFIG.gt0_val_rx_buffer_bypass_mode {Auto}"
                        " CONFIG.gt0_val_align_comma_word {Two_Byte_Boundaries}");
    c += ClockCorrectionFragments();
    // Both PLLs get the same dividers, so the values fit whichever of them was selected above.
    for (int pllNo = 0; pllNo <= 1; ++pllNo) {
        c += QStringLiteral(" CONFIG.gt0_pll%1_fbdiv {%2}").arg(pllNo).arg(m_dividers.N2);
        c += QStringLiteral(" CONFIG.gt0_pll%1_fbdiv_45 {%2}").arg(pllNo).arg(m_dividers.N1);
        c += QStringLiteral(" CONFIG.gt0_pll%1_txout_div {%2}").arg(pllNo).arg(m_dividers.TxOutDiv);
        c += QStringLiteral(" CONFIG.gt0_pll%1_rxout_div {%2}").arg(pllNo).arg(m_dividers.RxOutDiv);
    }
    c += QStringLiteral("] [get_ips %1]").arg(ModuleName());
    return c;
}

// The list for 7-series parts with GTX or GTH. Here the user data widths follow the line rate of
// each direction, while the internal widths stay at 32.
QString IPGenTransceiversXil::GtxGthCommand(const QString &drpClock) const
{
    const QString type = m_linkSettings->Upstream()->MgtType();
    const QString r = QString::number(RefClockHz() / 1000000.0, 'f', 3);
    const QString tx = LineRateText(double(LineRate()));
    const QString rx = LineRateText(double(RxLineRate()));
    const bool gth = type == QLatin1String("GTH");
    // The name of the DFE mode depends on the transceiver type, while LPM has one name for both.
    const QString dfeMode = Dfe() ? (gth ? QStringLiteral("DFE-Auto_(no_sliding_TAP)") : QStringLiteral("DFE-Auto"))
                                  : QStringLiteral("LPM-Auto");
    QString c = QStringLiteral("set_property -dict [list");
    if (type == QLatin1String("GTX") || gth)
        c += QStringLiteral(" CONFIG.gt_type {%1}").arg(type);
    c += QStringLiteral(" CONFIG.gt_column {right_column}");
    c += QStringLiteral(" CONFIG.identical_val_tx_line_rate {%1}").arg(tx);
    c += QStringLiteral(" CONFIG.identical_val_rx_line_rate {%1}").arg(rx);
    c += QStringLiteral(" CONFIG.gt0_val_tx_data_width {%1}").arg(TxUserDataWidth());
    c += QStringLiteral(" CONFIG.gt0_val_rx_data_width {%1}").arg(RxUserDataWidth());
    c += QStringLiteral(" CONFIG.gt0_val_tx_int_datawidth {32}"
                        " CONFIG.gt0_val_rx_int_datawidth {32}");
    c += QStringLiteral(" CONFIG.gt0_val_drp_clock {%1}").arg(drpClock);
    c += QStringLiteral(" CONFIG.gt_val_extended_timeout {true}"
                        " CONFIG.gt0_val_txbuf_en {true}"
                        " CONFIG.gt0_val_rxbuf_en {true}"
                        " CONFIG.gt0_val_align_comma_double {true}"
                        " CONFIG.gt0_val_align_comma_word {Four_Byte_Boundaries}");
    c += PortFragments();
    c += QStringLiteral(" CONFIG.prbs_gen_check {true}");
    // This list takes the PLL name without an index, unlike the UltraScale list, which uses
    // PllTypeName.
    c += QStringLiteral(" CONFIG.gt_val_tx_pll {%1}").arg(m_pllName);
    c += QStringLiteral(" CONFIG.gt_val_rx_pll {%1}").arg(m_pllName);
    c += QStringLiteral(" CONFIG.gt0_val_rx_refclk {REFCLK0_Q0}"
                        " CONFIG.gt0_val_tx_refclk {REFCLK0_Q0}"
                        " CONFIG.advanced_clocking {false}");
    c += ClockFragments(r, tx, rx);
    c += QStringLiteral(" CONFIG.gt0_val_encoding {None}"
                        " CONFIG.gt0_val_decoding {None}");
    c += QStringLiteral(" CONFIG.gt0_val_tx_reference_clock {%1}").arg(r);
    c += QStringLiteral(" CONFIG.gt0_val_rx_reference_clock {%1}").arg(r);
    // The CPLL and QPLL keys are filled from the same dividers; the PLL named above decides which
    // set matters. The QPLL has no keys here for N1 and the output dividers.
    c += QStringLiteral(" CONFIG.gt0_val_cpll_refclk_div {%1}").arg(m_dividers.M);
    c += QStringLiteral(" CONFIG.gt0_val_cpll_fbdiv {%1}").arg(m_dividers.N2);
    c += QStringLiteral(" CONFIG.gt0_val_cpll_fbdiv_45 {%1}").arg(m_dividers.N1);
    c += QStringLiteral(" CONFIG.gt0_val_cpll_rxout_div {%1}").arg(m_dividers.RxOutDiv);
    c += QStringLiteral(" CONFIG.gt0_val_cpll_txout_div {%1}").arg(m_dividers.TxOutDiv);
    c += QStringLiteral(" CONFIG.gt0_val_qpll_refclk_div {%1}").arg(m_dividers.M);
    c += QStringLiteral(" CONFIG.gt0_val_qpll_fbdiv {%1}").arg(m_dividers.N2);
    c += QStringLiteral(" CONFIG.gt0_val_tx_buffer_bypass_mode {Auto}"
                        " CONFIG.gt0_val_rx_buffer_bypass_mode {Auto}"
                        " CONFIG.gt0_val_txoutclk_source {false}"
                        " CONFIG.gt0_val_rxusrclk {RXOUTCLK}");
    c += QStringLiteral(" CONFIG.gt0_val_dfe_mode {%1}").arg(dfeMode);
    c += QStringLiteral(" CONFIG.gt0_val_rx_termination_voltage {Programmable}"
                        " CONFIG.gt0_val_rx_cm_trim {800}");
    c += ClockCorrectionFragments();
    c += QStringLiteral("] [get_ips %1]").arg(ModuleName());
    return c;
}

// The list for UltraScale and UltraScale+. Values taken from the project go through Braced, while
// computed numbers and fixed words are braced directly.
QString IPGenTransceiversXil::UltraScaleCommand(const QString &freeRun) const
{
    const QStringList sites = m_linkSettings->Upstream()->TransceiverSites();
    // The first site is the master channel in both directions. ConfigCommand lets no empty site
    // list get this far.
    const QString master = sites.value(0);
    const QString pllType = PllTypeName();
    const QString refClk = G12(RefClockHz() / 1000000.0);
    const QString source = RefClockSource();
    const bool dfe = Dfe();
    QString c = QStringLiteral("set_property -dict [list");
    c += QStringLiteral(" CONFIG.GT_TYPE %1").arg(Braced(m_linkSettings->Upstream()->MgtType()));
    c += QStringLiteral(" CONFIG.CHANNEL_ENABLE %1").arg(Braced(ChannelEnable()));
    // The insertion loss goes with the equalizer mode set further down: 20 with DFE, 4 with LPM.
    // Both come from the same flag, so they cannot disagree.
    c += QStringLiteral(" CONFIG.INS_LOSS_NYQ {%1}").arg(dfe ? 20 : 4);
    c += QStringLiteral(" CONFIG.TX_MASTER_CHANNEL %1").arg(Braced(master));
    c += QStringLiteral(" CONFIG.TX_PLL_TYPE {%1}").arg(pllType);
    c += QStringLiteral(" CONFIG.TX_LINE_RATE {%1}").arg(LineRateText(double(LineRate())));
    c += QStringLiteral(" CONFIG.TX_REFCLK_FREQUENCY {%1}").arg(refClk);
    c += QStringLiteral(" CONFIG.TX_USER_DATA_WIDTH {%1}").arg(TxUserDataWidth());
    c += QStringLiteral(" CONFIG.TX_INT_DATA_WIDTH {32}");
    c += QStringLiteral(" CONFIG.RX_MASTER_CHANNEL %1").arg(Braced(master));
    c += QStringLiteral(" CONFIG.RX_PLL_TYPE {%1}").arg(pllType);
    c += QStringLiteral(" CONFIG.RX_LINE_RATE {%1}").arg(LineRateText(double(RxLineRate())));
    c += QStringLiteral(" CONFIG.RX_REFCLK_FREQUENCY {%1}").arg(refClk);
    c += QStringLiteral(" CONFIG.RX_USER_DATA_WIDTH {%1}").arg(RxUserDataWidth());
    c += QStringLiteral(" CONFIG.RX_EQ_MODE {%1}").arg(dfe ? QStringLiteral("DFE") : QStringLiteral("LPM"));
    c += QStringLiteral(" CONFIG.RX_INT_DATA_WIDTH {32}"
                        " CONFIG.RX_COMMA_ALIGN_WORD {4}"
                        " CONFIG.RX_COMMA_SHOW_REALIGN_ENABLE {false}"
                        " CONFIG.RX_SLIDE_MODE {PCS}"
                        " CONFIG.ENABLE_OPTIONAL_PORTS {rxpd_in rxpolarity_in txprbsforceerr_in txprbssel_in");
    // The brace opened for the port list is still open here, so the DRP clock port can join it
    // when the CPLL is used. The closing brace follows for either PLL.
    if (m_pllName == QLatin1String("CPLL"))
        c += QStringLiteral(" drpclk_in");
    c += QStringLiteral(" }");
    c += QStringLiteral(" CONFIG.RX_REFCLK_SOURCE %1").arg(Braced(source));
    c += QStringLiteral(" CONFIG.TX_REFCLK_SOURCE %1").arg(Braced(source));
    // These settings leave the reset controller and the user clocking out of the IP itself. That
    // is why the reset sources have to be found and added to the project afterwards.
    c += QStringLiteral(" CONFIG.LOCATE_RESET_CONTROLLER {EXAMPLE_DESIGN}"
                        " CONFIG.LOCATE_TX_USER_CLOCKING {EXAMPLE_DESIGN}"
                        " CONFIG.LOCATE_RX_USER_CLOCKING {EXAMPLE_DESIGN}");
    c += QStringLiteral(" CONFIG.FREERUN_FREQUENCY {%1}").arg(freeRun);
    c += QStringLiteral(" CONFIG.RX_JTOL_FC {0.89982}"
                        " CONFIG.RX_CB_MAX_LEVEL {1}");
    c += QStringLiteral(" CONFIG.TXPROGDIV_FREQ_SOURCE {%1}").arg(pllType);
    c += QStringLiteral(" CONFIG.TXPROGDIV_FREQ_VAL {%1}] [get_ips %2]").arg(TxProgDivFrequency(), ModuleName());
    return c;
}

// Works out the complete configuration command without talking to Vivado. The command is cleared
// first and stays empty on failure. PrepareModel must have succeeded before.
quint32 IPGenTransceiversXil::ConfigCommand(QString *command) const
{
    command->clear();
    // Nothing can be worked out without the PLL that reaches the line rate.
    if (m_pllName.isEmpty())
        return GenerateFailed;
    QString drpClock;
    switch (ListOfFamily()) {
    case GtList::Gtp:
        if (!DrpClock(&drpClock))
            return GenerateFailed;
        *command = GtpCommand(drpClock);
        return 0;
    case GtList::GtxGth:
        if (!DrpClock(&drpClock))
            return GenerateFailed;
        *command = GtxGthCommand(drpClock);
        return 0;
    case GtList::UltraScale: {
        QString freeRun;
        // The sites come from the link settings, where RetrieveTransceiverSites puts them; without
        // one there is neither a channel to enable nor a master.
        if (m_linkSettings->Upstream()->TransceiverSites().isEmpty() || !FreeRunFrequency(&freeRun))
            return GenerateFailed;
        *command = UltraScaleCommand(freeRun);
        return 0;
    }
    case GtList::None:
        break;
    }
    return GenerateFailed;
}

// Reads a width back from the IP to see that Vivado took it. A wrong or unreadable number gives
// GenerateFailed before the shell's own code is looked at.
quint32 IPGenTransceiversXil::CheckWidth(const QString &property, int expected)
{
    QString reply;
    const quint32 code = quint32(m_shell->SendCommand(
        QStringLiteral("get_property CONFIG.%1 [get_ips %2]").arg(property, ModuleName()), &reply, nullptr, false));
    if (VivadoIpCatalog::ReplyNumber(reply) != expected)
        return GenerateFailed;
    return code;
}

// The order is fixed: PLL, command text, create_ip, configuration, read-back, generate_target. The
// first failure ends it, and an IP created by then stays in the project.
quint32 IPGenTransceiversXil::CreateGtWizardIp()
{
    if (!m_linkSettings || !m_shell)
        return GenerateFailed;
    quint32 code = PrepareModel();
    if (code)
        return code;
    // Every value is worked out before Vivado is asked for anything: a configuration that has no
    // value creates no IP.
    QString config;
    code = ConfigCommand(&config);
    if (code)
        return code;

    QString version;
    // The version itself is not used further; the query serves as a test that Vivado answers
    // before an IP is created.
    code = quint32(m_shell->GetVivadoVersion(&version));
    if (code)
        return code;

    const bool ultraScale = IsUltraScaleFamily();
    const QString module = ModuleName();
    QString reply;
    code = quint32(m_shell->SendCommand(VivadoIpCatalog::CreateIpCommand(WizardName(), module), &reply, nullptr, false));
    // The .xci is looked for before the code is tested, so a reply without it gives GenerateFailed
    // even when the shell returned a code of its own.
    if (!VivadoIpCatalog::NamesXci(reply, module))
        return GenerateFailed;
    if (code)
        return code;

    code = quint32(m_shell->SendCommand(config, &reply, nullptr, true));
    if (code)
        return code;

    const bool series7 = !ultraScale;
    const bool gtp = ListOfFamily() == GtList::Gtp;
    // The property names differ between the two wizards. For GTP the expected width is 32 at every
    // rate, because its list asks for that; TxUserDataWidth would give 64 above 6.6 Gb/s and make
    // the check fail.
    code = CheckWidth(series7 ? QStringLiteral("gt0_val_tx_data_width") : QStringLiteral("TX_USER_DATA_WIDTH"),
                      gtp ? 32 : TxUserDataWidth());
    if (code)
        return code;
    code = CheckWidth(series7 ? QStringLiteral("gt0_val_rx_data_width") : QStringLiteral("RX_USER_DATA_WIDTH"),
                      gtp ? 32 : RxUserDataWidth());
    if (code)
        return code;

    // Generating the target makes Vivado write the synthesis sources of the IP, which the
    // post-processing then searches for in the work folder.
    const QString xci = QStringLiteral("%1/%2.xci").arg(IpFolder(), module);
    return quint32(m_shell->SourceText(QStringLiteral("generate_target synthesis [get_files %1]").arg(TclQuote(xci)),
                                       &reply));
}

// For UltraScale the order matters: CollectResetFiles finds the files, AddResetFiles adds them to
// the project, and WriteGtWrapper reads the module name from the reset file found first.
quint32 IPGenTransceiversXil::RunPostProcessing()
{
    if (IsUltraScaleFamily()) {
        quint32 code = CollectResetFiles();
        if (!code)
            code = AddResetFiles();
        if (!code)
            code = WriteGtWrapper();
        return code;
    }
    return PatchStartupFsm();
}

// Post-processing runs only after the IP was created. Both outcomes go through EndRow, so the step
// that was started is also ended.
quint32 IPGenTransceiversXil::Generate()
{
    const uint id = uint(TransceiversStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);
    quint32 code = CreateGtWizardIp();
    if (!code)
        code = RunPostProcessing();
    return EndRow(id, code, QStringLiteral("Generated transceiver."), QStringLiteral("Failed to generate transceiver."));
}

// Shared end of both steps: sets the progress, logs the matching text, ends the step and hands the
// code back, so that a caller can return the result directly.
quint32 IPGenTransceiversXil::EndRow(uint id, quint32 code, const QString &done, const QString &failed)
{
    if (code) {
        emit ProgressUpdate(id, ProgressStopped);
        EmitLog(failed, 2, true);
        EndStep(EndError);
        return code;
    }
    emit ProgressUpdate(id, ProgressDone);
    EmitLog(done, 0, false);
    EndStep(EndDone);
    return 0;
}

// An unknown family or part gives an empty list and no failure; RetrieveSites then stores an empty
// site list.
QList<FpgaPin *> IPGenTransceiversXil::UpstreamBankPins() const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    const FpgaFamily *family = FpgaDb::Instance()->FindFamily(fpga->Family());
    Fpga *part = family ? family->FindPart(fpga->Part(), false) : nullptr;
    return part ? part->MgtPinsOfBank(m_linkSettings->Upstream()->Bank()) : QList<FpgaPin *>();
}

quint32 IPGenTransceiversXil::RetrieveSites()
{
    // The project must be in pin-planning mode before the I/O design can be opened, and the
    // package pins can be queried only in an open design.
    quint32 code = quint32(
        m_shell->SendCommand(QStringLiteral("set_property design_mode PinPlanning [current_fileset]"), nullptr, nullptr, false));
    QString reply;
    if (!code)
        code = quint32(m_shell->SendCommand(QStringLiteral("open_io_design -name io_1"), &reply, nullptr, false));
    // Each lookup replaces the sites, also one that could not ask for any.
    const CfgDBUpstream *upstream = m_linkSettings->Upstream();
    QStringList sites;
    for (FpgaPin *pin : code ? QList<FpgaPin *>() : UpstreamBankPins()) {
        // The cast gives null for a pin that is not a transceiver pin. Such a pin is skipped, as
        // is one whose channel the link settings do not enable.
        const auto *mgt = dynamic_cast<const FpgaPinMgt *>(pin);
        if (!mgt || mgt->MgtPinType() != 0 || mgt->Polarity() != 0 || !upstream->EnableMGT(mgt->MgtPinIndex()))
            continue;
        code = quint32(m_shell->SendCommand(
            QStringLiteral("get_sites -of_objects [get_package_pins %1]").arg(pin->Location()), &reply, nullptr, false));
        if (code)
            break;
        // A site name has three parts joined by underscores, and the last one is kept:
        // GTHE3_CHANNEL_X0Y4 gives X0Y4. An empty reply splits into one part and is refused with
        // PinFormatInvalid.
        const QStringList parts = reply.split(QLatin1Char('_'), Qt::KeepEmptyParts);
        if (parts.size() != 3) {
            code = PinFormatInvalid;
            break;
        }
        sites << parts.at(2);
    }
    // Runs after a failure too: the list then holds the sites found before it, or none when the
    // design could not be opened.
    m_linkSettings->Upstream()->SetTransceiverSites(sites);
    return code;
}

quint32 IPGenTransceiversXil::RetrieveTransceiverSites()
{
    const uint id = uint(TransceiverSitesStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);
    // Missing settings or a missing shell are turned into a code instead of an early return, so
    // the row already started still ends through EndRow.
    const quint32 code = (m_linkSettings && m_shell) ? RetrieveSites() : GenerateFailed;
    return EndRow(id, code, QStringLiteral("Retrieve transceiver sites."),
                  QStringLiteral("Failed to retrieve transceiver sites."));
}

namespace {

// Entries of a folder in name order, folders and files alike, hidden ones left out.
QFileInfoList Entries(const QDir &folder)
{
    return folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Searches depth first in name order and returns the first match, or an empty string. An entry's
// own name is tested before its content is entered, and a folder can match as well as a file.
QString FindFirst(const QDir &folder, const std::function<bool(const QString &)> &matches)
{
    for (const QFileInfo &entry : Entries(folder)) {
        if (matches(entry.fileName()))
            return entry.filePath();
        if (entry.isDir()) {
            const QString found = FindFirst(QDir(entry.absoluteFilePath()), matches);
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

// Both texts must occur in the entry's own name, in either order; the path above it does not
// count.
QString IPGenTransceiversXil::FindFileContaining(const QString &text1, const QString &text2, const QDir &folder)
{
    return FindFirst(folder, [&](const QString &name) { return name.contains(text1) && name.contains(text2); });
}

QString IPGenTransceiversXil::FindFileNamed(const QString &name, const QDir &folder)
{
    return FindFirst(folder, [&](const QString &entry) { return entry == name; });
}

// Finds the reset controller's source and its synchronizer files, waiting between searches because
// they may not be on disk yet. Fills m_resetFile and m_extraFiles for the two steps that follow.
quint32 IPGenTransceiversXil::CollectResetFiles()
{
    const QString wizard = WizardName();
    m_resetFile.clear();
    for (int search = 1; search <= ResetFileSearches; ++search) {
        // The synchronizer names contain "_reset" too, so the name order decides: in one folder a
        // name ending in _reset.v comes before one ending in _reset_sync.v, as the dot sorts
        // before the underscore.
        m_resetFile = FindFileContaining(wizard, QStringLiteral("_reset"), QDir(Folder()));
        if (!m_resetFile.isEmpty())
            break;
        if (search == ResetFileSearches) {
            LogCode(ResetFileNotFound);
            return ResetFileNotFound;
        }
        m_pause();
    }
    // The reset file can appear before the files beside it, so one more pause comes before these
    // are searched.
    m_pause();

    m_extraFiles.clear();
    quint32 result = 0;
    const QDir resetFolder = QFileInfo(m_resetFile).absoluteDir();
    // Each suffix has its own number of searches, and only the folder of the reset file and those
    // below it are looked through. A missing file is logged and the loop goes on, so one run
    // reports each suffix that was not found; the code returned at the end still stops the step.
    for (const QString &suffix : m_syncSuffixes) {
        for (int search = 1; search <= SyncFileSearches; ++search) {
            const QString found = FindFileContaining(wizard, suffix, resetFolder);
            if (!found.isEmpty()) {
                m_extraFiles << found;
                break;
            }
            if (search == SyncFileSearches) {
                LogCode(ResetFileNotFound);
                result = ResetFileNotFound;
                break;
            }
            m_pause();
        }
    }
    return result;
}

quint32 IPGenTransceiversXil::AddResetFiles()
{
    // The outer braces make one Tcl list for add_files, and each path is quoted as an element of
    // it, so a path with spaces does not fall apart into several files.
    QString command = QStringLiteral("add_files -norecurse { ") + TclQuote(m_resetFile) + QLatin1Char(' ');
    for (const QString &file : qAsConst(m_extraFiles))
        command += TclQuote(file) + QLatin1Char(' ');
    command += QLatin1Char('}');
    QString reply;
    const quint32 code = quint32(m_shell->SendCommand(command, &reply, nullptr, false));
    if (code)
        LogCode(code);
    return code;
}

// Takes the module name from the source itself, since the text between the wizard's name and
// "_reset" is not known here. The name stays empty on failure.
quint32 IPGenTransceiversXil::ReadResetModuleName(const QString &path, QString &name) const
{
    name.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ResetFileNotFound;
    const QString wizard = WizardName();
    const QString reset = QStringLiteral("_reset");
    QTextStream in(&file);
    QString line;
    while (name.isEmpty() && in.readLineInto(&line)) {
        if (!line.contains(QLatin1String("module")) || !line.contains(wizard) || !line.contains(reset))
            continue;
        // Cuts from the wizard's name up to and including the first "_reset" after it: "module
        // gtwizard_ultrascale_abc_reset #(" gives gtwizard_ultrascale_abc_reset. When "_reset"
        // stands only before the wizard's name, the search goes on with the next line.
        const int from = line.indexOf(wizard);
        const int to = line.indexOf(reset, from);
        if (to >= 0)
            name = line.mid(from, to + reset.size() - from);
    }
    // Without the controller's module line the wrapper could only lose its reset instance.
    return name.isEmpty() ? ResetFileNotFound : 0;
}

// Puts the reset controller's module name into the wrapper in the work folder's src, which must
// already be there. The name has to match the file AddResetFiles added, or the instance in the
// wrapper would refer to no module.
quint32 IPGenTransceiversXil::WriteGtWrapper()
{
    QString module;
    quint32 code = ReadResetModuleName(m_resetFile, module);
    if (code) {
        LogCode(code);
        return code;
    }
    const QString path = QStringLiteral("%1/src/%2").arg(Folder(), QLatin1String(GtWrapper));
    QFile in(path);
    // Opened without text mode, so the line endings go back as they were read.
    if (!in.open(QIODevice::ReadOnly)) {
        LogCode(ResetFileNotFound);
        return ResetFileNotFound;
    }
    QByteArray bytes = in.readAll();
    in.close();
    // Each occurrence of the placeholder is replaced. A wrapper filled in earlier has none left
    // and is saved with the same content.
    bytes.replace(QByteArrayLiteral("<gt_reset>"), module.toLatin1());
    // Written under a new name and renamed once synced: a failed write leaves the wrapper as it was.
    QString why;
    if (!WholeFile::Save(path, bytes, &why)) {
        LogCode(ResetFileWriteFailed, QStringLiteral("Cannot write %1: %2.").arg(path, why));
        return ResetFileWriteFailed;
    }
    return 0;
}

// Rewrites the receive and transmit startup state machines of the 7-series wizard so that their
// refclk_lost signal is a constant '0'. The files exist only after generate_target and are handled
// one after the other, so a failure at the second leaves the first already patched.
quint32 IPGenTransceiversXil::PatchStartupFsm()
{
    const QString type = m_linkSettings->Upstream()->MgtType().toLower();
    const QDir work(Folder());
    const QStringList paths{FindFileNamed(QStringLiteral("vdr_%1_rx_startup_fsm.vhd").arg(type), work),
                            FindFileNamed(QStringLiteral("vdr_%1_tx_startup_fsm.vhd").arg(type), work)};
    static const QRegularExpression refClkLost(QStringLiteral("refclk_lost.*<="));
    for (const QString &path : paths) {
        if (path.isEmpty())
            return StartupFileFailed;
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
            return StartupFileFailed;
        QByteArray patched;
        {
            QTextStream reader(&in);
            // The stream buffers its output. It is destroyed at the end of this block, which puts
            // the remaining text into patched before that is saved.
            QTextStream writer(&patched, QIODevice::WriteOnly);
            QString line;
            while (reader.readLineInto(&line)) {
                // The old assignment stays as a comment and a new one follows with the same
                // indentation and target: "  refclk_lost <= a;" becomes "--   refclk_lost <= a;"
                // and "  refclk_lost <= '0';".
                if (refClkLost.match(line).hasMatch()) {
                    writer << "-- " << line << '\n';
                    writer << line.left(line.indexOf(QLatin1String("<=")) + 2) << " '0';" << '\n';
                } else {
                    writer << line << '\n';
                }
            }
        }
        // Reading lines stops in the same way at the end of the file and at a read error. Without
        // this test a file read only in part would replace the complete one.
        if (in.error() != QFileDevice::NoError)
            return StartupFileFailed;
        // Closed before the save, because some systems refuse to replace a file that is still
        // open.
        in.close();
        // The patched machine replaces the wizard's only once it is written whole.
        QString why;
        if (!WholeFile::Save(path, patched, &why))
            return LogWriteFailure(StartupFileFailed, QStringLiteral("Cannot write %1: %2.").arg(path, why));
    }
    return 0;
}
