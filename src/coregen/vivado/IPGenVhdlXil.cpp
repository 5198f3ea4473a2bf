/*
 * Turns extracted VHDL templates into the debug core sources for one Xilinx part and hands them to
 * the Vivado project. Run sets the order: extract the archive, let the transceiver model settle
 * the PLL, delete variants that do not apply, fill and trim the rest, then add the files. The
 * steps share the source folder on disk and the project's link settings, so a later step sees what
 * an earlier one deleted, wrote or stored. Steps report a status where 0 means success, and
 * another value stops the chain.
 */
#include "coregen/vivado/IPGenVhdlXil.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "devices/FpgaDb.h"
#include "devices/FrequencyValues.h"
#include "devices/transceivers/attributes/PllAttributes_Gth.h"
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/MgtXil.h"
#include "devices/transceivers/pll/Clk25Div.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"
#include "vendortool/refclock/RefClockSharing.h"
#include "vendortool/shell/ShellIntf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int LevelInfo = 0;
constexpr int LevelError = 2;

QByteArray Dec(qint64 value)
{
    return QByteArray::number(value);
}

// The fixed format keeps a decimal point even for whole numbers, which a VHDL real literal needs:
// 125 becomes "125.000000".
QByteArray Fixed6(double value)
{
    return QString::number(value, 'f', 6).toLatin1();
}

bool IsUltraScaleFamily(const CfgDBFpga &fpga)
{
    return fpga.IsUltraScale() || fpga.IsUltraScalePlus();
}

// A 7-series part whose transceivers need a gated user clock at a 2:1 width ratio.
bool GatesUserClock(const CfgDBFpga &fpga, const QString &gtType)
{
    // Kintex-7 and Virtex-7 count whatever the GT type; a Zynq-7000 counts only with GTX.
    return fpga.IsKintex7() || fpga.IsVirtex7() || (fpga.IsZynq7000() && gtType == QLatin1String("GTX"));
}

} // namespace

IPGenVhdlXil::IPGenVhdlXil(ShellIntf *shell)
    : m_shell(shell)
{
}

IPGenVhdlXil::IPGenVhdlXil(ShellIntf *shell, const QString &dbgCfgPath)
    : IPGenVhdl(dbgCfgPath)
    , m_shell(shell)
{
}

// A model set from outside wins. Otherwise the cast yields null when the program's current model
// is not a Xilinx one, so callers must be ready for null.
MgtXil *IPGenVhdlXil::Model() const
{
    return m_model ? m_model : dynamic_cast<MgtXil *>(LinkTransceivers::Instance().Ip());
}

// The upstream's type stands for the whole link. It is compared exactly and in capitals, so "GTX"
// matches where "gtx" would not.
QString IPGenVhdlXil::GtType() const
{
    return m_coreInsertion->LinkSettings()->Upstream()->MgtType();
}

// GTP counts as shared whatever the QPLL flag says. For the other types the answer depends on the
// flag, so ask after the model has settled the PLL, as MakeSources does first.
bool IPGenVhdlXil::UsesSharedPll() const
{
    return GtType() == QLatin1String("GTP") || m_coreInsertion->LinkSettings()->Upstream()->IpUsesQpll();
}

quint64 IPGenVhdlXil::RefClockHz() const
{
    // A negative frequency becomes 0 before the unsigned cast; cast directly, -1 would turn into
    // 18446744073709551615.
    return quint64(qMax<qint64>(0, m_coreInsertion->LinkSettings()->RefClock()->Frequency()));
}

quint64 IPGenVhdlXil::LineRateHz() const
{
    return quint64(qMax<qint64>(0, LineRate()));
}

int IPGenVhdlXil::SolvePll(PllSettings *settings)
{
    MgtXil *model = Model();
    // A missing model gives -1, which FillFamilyPackage handles like any other nonzero result: no
    // package is written.
    return model ? model->PllSettings(RefClockHz(), LineRateHz(), settings) : -1;
}

// With a cache hit the sources are still extracted and configured, but they are not added to the
// project and the step is not started. Otherwise the step runs in full, and its progress, log line
// and end state follow the status.
quint32 IPGenVhdlXil::Run(bool cacheHit)
{
    m_coreInsertion->LinkSettings()->Upstream()->SetScrambleSync(true);
    const uint row = uint(ConfigureCoreStepId.load());
    if (cacheHit) {
        quint32 status = ExtractTemplates(QLatin1String(VivadoArchive));
        if (status == 0)
            status = MakeSources();
        // Reached on failure too, so the row is handled as a used cache in either case while the
        // caller still gets the status.
        SkipUsedCache(row);
        return status;
    }
    StartStep(row);
    emit ProgressUpdate(row, ProgressBusy);
    quint32 status = ExtractTemplates(QLatin1String(VivadoArchive));
    if (status == 0)
        status = MakeSources();
    if (status == 0)
        status = AddSourcesToProject();
    if (status != 0) {
        emit ProgressUpdate(row, ProgressStopped);
        EmitLog(QStringLiteral("Failed to configure debug core."), LevelError, true);
        EndStep(EndError);
        return status;
    }
    emit ProgressUpdate(row, ProgressDone);
    EmitLog(QStringLiteral("Debug core configured."), LevelInfo, false);
    EndStep(EndDone);
    return 0;
}

quint32 IPGenVhdlXil::MakeSources()
{
    // The model settles which PLL the link takes (the shared quad PLL or the channel's own) when
    // it works out the link's attributes; the sources kept depend on it, so it is settled first,
    // as the packages written afterwards find it, whatever an earlier run left in the project.
    if (MgtXil *model = Model())
        model->PllAttributesFor(RefClockHz(), LineRateHz());
    // Deleting first leaves the writers only the variants of this link. TrimTransceiverChannel
    // relies on that: it takes a missing channel file as nothing to do.
    const quint32 status = RemoveUnusedSources();
    return status != 0 ? status : ConfigureSources();
}

// Each writer runs only if those before it returned 0. The cleanup comes last, so after a failure
// the leftover templates stay in the folder.
quint32 IPGenVhdlXil::ConfigureSources()
{
    quint32 status = WriteWrapper(QStringLiteral("vdr_wrapper_x.vhd"));
    if (status == 0)
        status = WriteTop(QStringLiteral("vdr_top_x.vhd"));
    if (status == 0)
        status = WriteConfigurationPackage();
    if (status == 0)
        status = WriteTransceiverPackages();
    if (status == 0)
        status = WriteUltraScaleGtWrapper();
    if (status == 0)
        status = TrimTransceiverChannel();
    if (status == 0)
        status = WriteFrontends();
    if (status == 0)
        status = WriteMemoryWrappers(QStringLiteral("vdr_mem_cu_x_wrapper_xil.vhd"));
    if (status == 0)
        status = WritePointerFifoWrappers(QStringLiteral("vdr_pointer_fifo_x_wrapper_xil.vhd"));
    if (status == 0)
        status = RemoveLeftoverSources();
    return status;
}

quint32 IPGenVhdlXil::RemoveUnusedSources()
{
    const CfgDBFpga *fpga = m_coreInsertion->LinkSettings()->Fpga();
    const bool series7 = fpga->IsSeries7();
    const bool us = fpga->IsUltraScale();
    const bool usPlus = fpga->IsUltraScalePlus();
    const QString type = GtType();
    QStringList names;
    if (!series7)
        names << "gt_refclk.vhd";
    if (!us)
        names << "gt_refclk_u.vhd";
    if (!usPlus)
        names << "gt_refclk_up.vhd";
    if (!series7)
        names << "user_clock_pll.vhd";
    if (!us && !usPlus)
        names << "user_clock_u.vhd";
    for (const char *t : {"gtp", "gtx", "gth"}) {
        // Outside the 7 series the first test holds for all three types, so no gt_rx_tx file
        // remains.
        if (!series7 || type != QString::fromLatin1(t).toUpper())
            names << QStringLiteral("gt_rx_tx_%1.vhd").arg(QLatin1String(t));
    }
    // With a shared PLL only the other types' PLL sources go. A link on the channel's own PLL
    // drops all three and the reset controller with them.
    if (type == QLatin1String("GTP"))
        names << "shared_pll_gth.vhd" << "shared_pll_gtx.vhd";
    else if (m_coreInsertion->LinkSettings()->Upstream()->IpUsesQpll())
        names << (type == QLatin1String("GTX") ? QStringList{"shared_pll_gth.vhd", "shared_pll_gtp.vhd"}
                                               : QStringList{"shared_pll_gtp.vhd", "shared_pll_gtx.vhd"});
    else
        names << "shared_pll_gth.vhd" << "shared_pll_gtp.vhd" << "shared_pll_gtx.vhd" << "shared_pll_reset_ctrl.vhd";
    for (const QString &name : names) {
        // Deleting a file that does not exist also fails, so a name must not be listed twice and
        // the folder must be freshly extracted. Files deleted before the failure are not restored.
        if (!QFile::remove(m_sourceFolder + QLatin1Char('/') + name))
            return SelectSourcesFailed;
    }
    return 0;
}

// Unlike RemoveUnusedSources, this ignores failed deletions, because its list repeats names that
// may be gone already, such as gt_refclk_up.vhd.
quint32 IPGenVhdlXil::RemoveLeftoverSources()
{
    const CfgDBFpga *fpga = m_coreInsertion->LinkSettings()->Fpga();
    const bool series7 = fpga->IsSeries7();
    const bool us = fpga->IsUltraScale();
    const bool usPlus = fpga->IsUltraScalePlus();
    const QString type = GtType();
    QStringList names;
    if (series7) {
        for (const char *t : {"gtp", "gtx", "gth"}) {
            if (type != QString::fromLatin1(t).toUpper())
                names << QStringLiteral("gt_family_pkg_%1_x.vhd").arg(QLatin1String(t));
        }
        // The receiver reset sequence stays for GTP on any 7-series part and for GTH on a Virtex-7
        // only.
        if (type != QLatin1String("GTP") && !(type == QLatin1String("GTH") && fpga->IsVirtex7()))
            names << "gt_rx_reset_seq.vhd";
    } else {
        names << "gt_family_pkg_gtp_x.vhd" << "gt_family_pkg_gtx_x.vhd" << "gt_family_pkg_gth_x.vhd" << "gt_refclk.vhd"
              << "gt_rx16_tx32_gtx.vhd" << "user_clock.vhd" << "startup_clock.vhd" << "gt_rx_reset_seq.vhd";
    }
    if (!us)
        names << "gt_refclk_u.vhd" << "gt_rx16_tx32_gthu.vhd" << "startup_clock_u.vhd";
    if (!usPlus)
        names << "gt_refclk_up.vhd";
    if (!us && !usPlus)
        names << "user_clock_u.vhd";
    // UltraScale parts use the filled GT wrapper and so drop the link, control, reset and shared
    // PLL sources; a 7-series part drops the wrapper template instead.
    if (us || usPlus)
        names << "gt_link.vhd" << "gt_link_ctrl.vhd" << "gt_reset_ctrl.vhd" << "vdr_tx_buffer.vhd" << "shared_pll_gth.vhd"
              << "shared_pll_gtp.vhd" << "shared_pll_gtx.vhd";
    else
        names << "vdr_gt_wrapper_x.vhd";
    // Exactly 6.6 still counts as the lower range and keeps vdr_pkt_encoder.vhd.
    // TrimTransceiverChannel draws the transmit limit at the same point, so change both together
    // or the encoder and the channel no longer match.
    if (LineRateHz() > ParseGigaValue(QStringLiteral("6.6")))
        names << "vdr_pkt_encoder.vhd";
    else
        names << "vdr_pkt_encoder_64.vhd" << "vdr_tx_buffer.vhd";
    // Several of them went already.
    for (const QString &name : names)
        QFile::remove(m_sourceFolder + QLatin1Char('/') + name);
    return 0;
}

QString IPGenVhdlXil::WrapperAttributes(int indent)
{
    // The version the generation detected; the shell is asked only without one.
    QString version = ToolVersion();
    if (version.isEmpty() && m_shell)
        m_shell->GetVivadoVersion(&version);
    bool isYear = false;
    // A version that does not start with a number leaves isYear false and keeps the older
    // attribute name.
    const int year = version.left(4).toInt(&isYear);
    QString name = QStringLiteral("buffer_type");
    // The first four characters give the year and the last one the release: "2016.4" keeps
    // buffer_type, while "2017.1" and "2018.1" take io_buffer_type.
    if (isYear && (year > 2017 || (year == 2017 && version.right(1).toInt() > 0)))
        name = QStringLiteral("io_buffer_type");

    // VHDL wants the attribute declared before it is applied to a signal, so this line comes ahead
    // of the port lines.
    QString text = PadPortName(QStringLiteral("attribute %1").arg(name), AttributeColumn, indent) + QStringLiteral(": string;\n");
    auto line = [&](const QString &port) {
        text += PadPortName(QStringLiteral("attribute %1 of %2").arg(name, port), AttributeColumn, indent)
                + QStringLiteral(": signal is \"none\";\n");
    };
    // The port names are built from the unit and group numbers and must match the wrapper's
    // spelling, since VHDL rejects an attribute on an undeclared name. Unit 0 with one group gives
    // cu0_Clk, cu0_dg0_Trig, perhaps cu0_dg0_Data, and cu0_EventOut.
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(i);
        // Attributes follow the ports the wrapper declares.
        const bool dataPort = DataOnlyBits(unit) != 0;
        line(QStringLiteral("cu%1_Clk").arg(i));
        for (int j = 0; j < unit->NrOfDataGroups(); ++j) {
            line(QStringLiteral("cu%1_dg%2_Trig").arg(i).arg(j));
            if (dataPort)
                line(QStringLiteral("cu%1_dg%2_Data").arg(i).arg(j));
        }
        line(QStringLiteral("cu%1_EventOut").arg(i));
    }
    for (const char *port : {"gt_RefClkBufOut", "gt_RefClkODiv2Out", "gt_RefClkCESyncOut", "gt_RefClkClrSyncOut"})
        line(QLatin1String(port));
    if (m_coreInsertion->LinkSettings()->Downstream()->LinkType() != 1) {
        line(QStringLiteral("SCL"));
        line(QStringLiteral("SDA"));
    }
    for (const char *port : {"gt_RefClk_p", "gt_RefClk_n", "gt_TX_p", "gt_TX_n", "gt_RX_p", "gt_RX_n", "gt_RefClk_buf_o",
                             "gt_RefClk_buf_odiv2"})
        line(QLatin1String(port));
    RemoveTrailingNewline(text);
    return text;
}

quint32 IPGenVhdlXil::FillLinkPackage(QByteArray &package)
{
    bool shared = false;
    // Sharing is a question for the user's Vivado; without a link nothing is shared.
    if (m_link) {
        RefClockSharing sharing(m_coreInsertion->LinkSettings(), FpgaDb::Instance(), m_link);
        // Connected before the question is asked, so that messages raised while answering it reach
        // this step's log.
        connect(&sharing, &RefClockSharing::Log, this, &IpInsertBase::EmitLog);
        shared = sharing.IsRefClockShared();
    }
    // Only this placeholder is filled here; the package then goes to the base class for the rest,
    // and its status is the result.
    ReplacePlaceholder(package, "<RefClkShared>", shared ? "1" : "0");
    return IPGenVhdl::FillLinkPackage(package);
}

quint32 IPGenVhdlXil::AddSourcesToProject()
{
    QStringList files = QDir(m_sourceFolder).entryList(QDir::Files, QDir::Unsorted);
    // The constraints file lies in the same folder but is not to be added as a source.
    files.removeAll(QStringLiteral("timing_constraints_x.xdc"));
    // Each path is quoted on its own inside one braced Tcl list, so a single command adds them
    // all.
    QString command = QStringLiteral("add_files -norecurse {");
    for (const QString &file : files)
        command += TclQuote(QStringLiteral("%1/%2").arg(m_sourceFolder, file)) + QLatin1Char(' ');
    command += QLatin1Char('}');
    QString reply;
    // Without a shell the status is AddFilesFailed and the method returns below, which is why the
    // later call can use m_shell without a test.
    quint32 status = m_shell ? quint32(m_shell->SendCommand(command, &reply, nullptr, true)) : AddFilesFailed;
    if (status != 0)
        return status;
    // Every name in the reply is a file that was sent, each once.
    for (const QString &part : reply.split(QLatin1Char(' '))) {
        const QString name = QFileInfo(part).fileName();
        // An empty piece counts as unknown, so an empty reply ends in AddFilesFailed as well.
        const int at = name.isEmpty() ? -1 : files.indexOf(name);
        if (at < 0)
            return AddFilesFailed;
        files.removeAt(at);
    }
    // The top entity can be named only once its file is in the project. For an instance called
    // "core" it is "core_wrapper".
    return quint32(m_shell->SendCommand(
        QStringLiteral("set_property top %1_wrapper [current_fileset]").arg(m_coreInsertion->RunInsertion()->IpInstanceName()),
        nullptr, nullptr, false));
}

// ---------------------------------------------------------------------------------------------
// Transceiver packages

quint32 IPGenVhdlXil::CheckWidths(const QList<int> &widths)
{
    for (int width : widths) {
        if (width <= 0)
            return LogError(NoPllConfiguration);
    }
    return 0;
}

// The general package is written for every part, the family package only for the 7 series. A
// 7-series type other than the three below gets no family package and still returns 0.
quint32 IPGenVhdlXil::WriteTransceiverPackages()
{
    const quint32 status = FillTransceiverPackage();
    if (status != 0 || !m_coreInsertion->LinkSettings()->Fpga()->IsSeries7())
        return status;
    const QString type = GtType();
    if (type == QLatin1String("GTP"))
        return FillGtpFamilyPackage();
    if (type == QLatin1String("GTX"))
        return FillGtxFamilyPackage();
    if (type == QLatin1String("GTH"))
        return FillGthFamilyPackage();
    return 0;
}

// Works out widths, user clocks and the reference clock divider, then fills gt_pkg.vhd. It also
// stores the divided clock frequency in the project's reference clock, so calling it changes the
// link settings.
quint32 IPGenVhdlXil::FillTransceiverPackage()
{
    QByteArray text;
    quint32 status = ReadTemplate(QStringLiteral("gt_pkg_x.vhd"), PackageTemplateFailed, text);
    if (status != 0)
        return status;
    CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    const CfgDBUpstream *up = link->Upstream();
    const CfgDBDownstream *down = link->Downstream();
    const CfgDBFpga *fpga = link->Fpga();
    const quint64 f = RefClockHz();
    const quint64 r = LineRateHz();

    const int txWidth = up->GtDataWidthForLineRate(qint64(r));
    MgtXil *model = Model();
    const PllAttributes *attrs = model ? model->PllAttributesFor(f, r) : nullptr;
    if (!attrs)
        return LogError(NoPllConfiguration);
    // The model gives the downstream rate in Mbit/s; the width lookup and the clocks below need
    // bit/s.
    const double rxRate = attrs->DownstreamRateMbps * 1000 * 1000;
    const int rxWidth = down->GtDataWidthForLineRate(qint64(quint64(rxRate)));
    // All four widths are divisors further down, so a zero among them has to stop the method here.
    status = CheckWidths({txWidth, rxWidth, up->GtDataWidth(), down->GtDataWidth()});
    if (status != 0)
        return status;
    // The user clock is the line rate over the interface width: 5 Gbit/s at 32 bits gives 156.25
    // MHz.
    const quint64 txUsrClk = r / quint64(txWidth);
    const double rxUsrClk = rxRate / rxWidth;
    const double slow = qMin(double(txUsrClk), rxUsrClk);
    // A zero rate would otherwise trap the loop below: the divided clock falls to 0, which is
    // still not less than a slowest clock of 0.
    if (slow <= 0)
        return LogError(NoPllConfiguration);

    // Finds the smallest divider that brings the reference clock strictly below the slower user
    // clock. With both at 156.25 MHz, 1 is not enough and 2 gives 78.125 MHz; a 125 MHz reference
    // is already below and stays at 1.
    quint64 ratio = 1;
    if (double(f) >= slow) {
        ratio = 2;
        while (double(f / ratio) >= slow)
            ++ratio;
    }
    int refClkDivRatio = 1;
    // A divider above 8 is split into a fixed 2 and a half rounded up, so the product never falls
    // short of the one found: 9 becomes 2 times 5.
    if (IsUltraScaleFamily(*fpga) && ratio > 8) {
        refClkDivRatio = 2;
        ratio = (ratio + 1) / 2;
    }
    // The transmit user clock over the same divider must not exceed 100 MHz either. At 156.25 MHz
    // a ratio of 1 is raised to 2, giving 78.125 MHz.
    while (txUsrClk / ratio > 100000000)
        ++ratio;
    link->RefClock()->SetDividedClockFrequency(qint64(f / ratio));

    const bool sharedPll = UsesSharedPll();
    const QByteArray shared = sharedPll ? "1" : "0";
    ReplacePlaceholder(text, "<ClkDivRatio>", Dec(qint64(ratio)));
    ReplacePlaceholder(text, "<RefClkDivRatio>", Dec(refClkDivRatio));
    ReplacePlaceholder(text, "<UseSharedPll>", shared);
    ReplacePlaceholder(text, "<IncludeSharedPll>", shared);
    ReplacePlaceholder(text, "<SharedPllReset>", shared);
    // The model cannot be null here, because the attributes tested above came from it.
    ReplacePlaceholder(text, "<SharedPllIndex>", Dec(sharedPll ? model->PllQpllIndex() : 0));
    ReplacePlaceholder(text, "<SimGtRefClk>", Fixed6(double(f) / 1000 / 1000));
    ReplacePlaceholder(text, "<RefClkSel>", RefClockSelect().toLatin1());
    ReplacePlaceholder(text, "<KeepGtWidth>", fpga->IsSeries7() ? "1" : "0");
    int rxIndex = 0;
    // A failure here is held back: the package is still filled and written, and this status is
    // returned only if the write succeeds.
    const quint32 linkStatus = DownstreamLinkIndex(rxIndex);
    ReplacePlaceholder(text, "<RxLinkIndex>", Dec(rxIndex));
    ReplacePlaceholder(text, "<RxLinkRate>", Fixed6(rxRate / 1000 / 1000 / 1000));
    ReplacePlaceholder(text, "<UsePowerGood>", fpga->IsSeries7() ? "0" : "1");
    // Compares the width chosen for the line rate with the transceiver's own: 32 over 16 gives 2,
    // the one ratio at which the clock may be gated.
    const uint txRatio = uint(txWidth) / uint(up->GtDataWidth());
    ReplacePlaceholder(text, "<TxUsrClkDivRatio>", Dec(txRatio));
    ReplacePlaceholder(text, "<TxUsrClkGated>", txRatio == 2 && GatesUserClock(*fpga, GtType()) ? "1" : "0");
    // The period is in nanoseconds: 5000 Mbit/s over a width of 20 is 250 MHz, written as
    // 4.000000.
    ReplacePlaceholder(text, "<TxOutClkPeriod>", Fixed6(1000 / ((double(r) / 1000 / 1000) / up->GtDataWidth())));
    const uint rxRatio = uint(rxWidth) / uint(down->GtDataWidth());
    ReplacePlaceholder(text, "<RxUsrClkDivRatio>", Dec(rxRatio));
    ReplacePlaceholder(text, "<RxUsrClkGated>", rxRatio == 2 && GatesUserClock(*fpga, GtType()) ? "1" : "0");
    ReplacePlaceholder(text, "<RxOutClkPeriod>", Fixed6(1000 / ((rxRate / 1000 / 1000) / down->GtDataWidth())));

    status = WriteSource(QStringLiteral("gt_pkg.vhd"), text, PackageWriteFailed);
    return status != 0 ? status : linkStatus;
}

QString IPGenVhdlXil::RefClockSelect() const
{
    const CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    // The banks are compared as text. A reference clock in the same bank gives 1, in a lower one
    // 3, in a higher one 5, and a nonzero clock number adds 1. Values thus run from 1 to 6 and fit
    // three bits: a lower bank with clock 1 gives 4, written "100" with its quotes.
    const int order = QString::compare(link->RefClock()->Bank(), link->Downstream()->Bank());
    int value = order < 0 ? 3 : order > 0 ? 5 : 1;
    if (link->RefClock()->RefClock() != 0)
        ++value;
    return QStringLiteral("\"%1\"").arg(value, 3, 2, QLatin1Char('0'));
}

quint32 IPGenVhdlXil::FillGthFamilyPackage()
{
    return FillFamilyPackage(Family::Gth);
}

quint32 IPGenVhdlXil::FillGtpFamilyPackage()
{
    return FillFamilyPackage(Family::Gtp);
}

quint32 IPGenVhdlXil::FillGtxFamilyPackage()
{
    return FillFamilyPackage(Family::Gtx);
}

// Fills the package of one 7-series GT type from two answers of the model, the divider set and the
// attributes. Either one missing ends in NoPllConfiguration, and nothing is written before both
// are known.
quint32 IPGenVhdlXil::FillFamilyPackage(Family family)
{
    const QString letters = family == Family::Gth ? QStringLiteral("gth") : family == Family::Gtp ? QStringLiteral("gtp") : QStringLiteral("gtx");
    QByteArray text;
    quint32 status = ReadTemplate(QStringLiteral("gt_family_pkg_%1_x.vhd").arg(letters), PackageTemplateFailed, text);
    if (status != 0)
        return status;
    // Without a divider set there are no dividers to write.
    PllSettings settings;
    if (SolvePll(&settings) != 0)
        return LogError(NoPllConfiguration);
    Clk25Div clk25;
    // The divider comes from the reference clock alone, so transmitter and receiver get the same
    // value.
    clk25.Set(RefClockHz());
    ReplacePlaceholder(text, "<PllFbDiv>", Dec(settings.N2));
    ReplacePlaceholder(text, "<PllFbDiv45>", Dec(settings.N1));
    ReplacePlaceholder(text, "<PllRefClkDiv>", Dec(settings.M));
    ReplacePlaceholder(text, "<TxClk25Div>", Dec(clk25.Value()));
    ReplacePlaceholder(text, "<RxClk25Div>", Dec(clk25.Value()));
    ReplacePlaceholder(text, "<TxOutDiv>", Dec(settings.TxOutDiv));
    ReplacePlaceholder(text, "<RxOutDiv>", Dec(settings.RxOutDiv));
    // The QPLL placeholders take the same M and N2 as the general ones, as there is one divider
    // set per link. The GTP package is left out.
    if (family != Family::Gtp) {
        ReplacePlaceholder(text, "<QPllRefClkDiv>", Dec(settings.M));
        ReplacePlaceholder(text, "<QPllFbDiv>", Dec(settings.N2));
    }
    const bool qpll = m_coreInsertion->LinkSettings()->Upstream()->IpUsesQpll();
    if (family == Family::Gtx) {
        // This value also stands when the link does not use the QPLL, so the placeholder is always
        // replaced.
        QByteArray cfg = "x\"06801C1\"";
        if (qpll) {
            // Both bands include their ends. A QPLL frequency between them, say 9 GHz, is logged
            // and returned as GtxVcoInvalid, with no package written.
            if (settings.Vco >= ParseGigaValue(QStringLiteral("5.93")) && settings.Vco <= ParseGigaValue(QStringLiteral("8.0"))) {
                cfg = "x\"06801C1\"";
            } else if (settings.Vco >= ParseGigaValue(QStringLiteral("9.80")) && settings.Vco <= ParseGigaValue(QStringLiteral("12.5"))) {
                cfg = "x\"0680181\"";
            } else {
                EmitLog(QStringLiteral("Unexpected VCO frequency of %1 GHz for the GTX transceiver.\n").arg(double(settings.Vco / 1000000) / 1000)
                            + QStringLiteral("Valid VCO ranges are from 5.93GHz to 8.0GHz and from 9.8GHz and 12.5GHz.\n\n")
                            + ReturnMessages::instance()->GetMessageWithId(GtxVcoInvalid),
                        LevelError, false);
                return GtxVcoInvalid;
            }
        }
        ReplacePlaceholder(text, "<QPllCfg>", cfg);
    }
    MgtXil *model = Model();
    PllAttributes *attrs = model ? model->PllAttributesFor(RefClockHz(), LineRateHz()) : nullptr;
    if (!attrs)
        return LogError(NoPllConfiguration);
    ReplacePlaceholder(text, "<RxLineBitRate>", Dec(qint64(attrs->DownstreamRateMbps)));
    if (family == Family::Gth) {
        const auto *gth = dynamic_cast<const PllAttributes_Gth *>(attrs);
        ReplacePlaceholder(text, "<GthRxCdrCfg>", gth ? gth->RxCdrCfgText.toLatin1() : QByteArray());
        // The QPLL selects the high row whatever the frequency; otherwise the VCO must lie above
        // 3.3 GHz, and exactly 3.3 takes the low row.
        const bool high = settings.Vco > ParseGigaValue(QStringLiteral("3.3")) || qpll;
        // Entry i fills the placeholder numbered i. The entries carry their own VHDL quotes,
        // double for bit strings and single for one bit, so the two kinds must not be swapped.
        const char *const highPi[] = {"\"00\"", "\"11\"", "\"11\"", "\"11\"", "'0'", "'0'", "\"100\""};
        const char *const lowPi[] = {"\"00\"", "\"00\"", "\"00\"", "\"11\"", "'1'", "'1'", "\"001\""};
        for (int i = 0; i < 7; ++i)
            ReplacePlaceholder(text, QStringLiteral("<RxPiCfg%1>").arg(i).toLatin1(), high ? highPi[i] : lowPi[i]);
    } else if (family == Family::Gtx) {
        const auto *gtx = dynamic_cast<const PllAttributes_Gtx *>(attrs);
        ReplacePlaceholder(text, "<GtxRxCdrCfg>", gtx ? gtx->RxCdrCfgText.toLatin1() : QByteArray());
    }
    return WriteSource(QStringLiteral("gt_family_pkg_%1.vhd").arg(letters), text, PackageWriteFailed);
}

// Names the wrapper's serial pins after the GT type: GTH gives gthrxn_in and GTY gives gtyrxn_in.
// A 7-series part needs no wrapper and returns 0 at once.
quint32 IPGenVhdlXil::WriteUltraScaleGtWrapper()
{
    if (!IsUltraScaleFamily(*m_coreInsertion->LinkSettings()->Fpga()))
        return 0;
    const QString templateName = QStringLiteral("vdr_gt_wrapper_x.vhd");
    QByteArray text;
    const quint32 status = ReadTemplate(templateName, GtWrapperOpenFailed, text);
    if (status != 0)
        return status;
    const QString type = GtType();
    const QString letter = type == QLatin1String("GTH") ? QStringLiteral("h") : type == QLatin1String("GTY") ? QStringLiteral("y") : type;
    for (const char *pin : {"rxn_in", "rxp_in", "txn_out", "txp_out"})
        ReplacePlaceholder(text, QStringLiteral("<gt_%1>").arg(QLatin1String(pin)).toLatin1(),
                           QStringLiteral("gt%1%2").arg(letter, QLatin1String(pin)).toLatin1());
    QString output = templateName;
    output.replace(QLatin1String("_x.vhd"), QLatin1String(".vhd"));
    return WriteSource(output, text, GtWrapperWriteFailed);
}

// Cuts the tagged options this link does not use out of the channel source. The file is rewritten
// under its own name, so a removed block comes back only with a new extraction.
quint32 IPGenVhdlXil::TrimTransceiverChannel()
{
    const QString name = QStringLiteral("gt_rx_tx_%1.vhd").arg(GtType().toLower());
    const QString path = QStringLiteral("%1/%2").arg(m_sourceFolder, name);
    // Normal for UltraScale parts, whose channel sources RemoveUnusedSources has deleted.
    if (!QFile::exists(path))
        return 0;
    QStringList lines;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return ChannelReadFailed;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // Without this the split would yield an extra empty line, and the join below would add a
        // newline each time.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        lines = text.split(QLatin1Char('\n'));
    }
    const quint64 limit = ParseGigaValue(QStringLiteral("6.6"));
    if (LineRateHz() <= limit)
        RemoveTaggedBlocks(QStringLiteral("<opt_64b_tx>"), lines);
    // The receive rate is the line rate over this division, with anything below 1 taken as 1. At
    // 10 Gbit/s and a division of 2 the receiver runs at 5, so its 64b block goes while the
    // transmit block stays.
    const int division = m_coreInsertion->LinkSettings()->Downstream()->LinkRateDivision();
    if (LineRateHz() / quint64(division > 0 ? division : 1) <= limit)
        RemoveTaggedBlocks(QStringLiteral("<opt_64b_rx>"), lines);
    MgtXil *model = Model();
    // Called for its effect on the model: PllName below should answer for this link's clock and
    // rate. The returned attributes are not needed.
    if (model)
        model->PllAttributesFor(RefClockHz(), LineRateHz());
    // Without a model the name is empty, so both the CPLL and the QPLL blocks are removed.
    const QString pll = model ? model->PllName() : QString();
    if (pll != QLatin1String("CPLL"))
        RemoveTaggedBlocks(QStringLiteral("<opt_cpll>"), lines);
    if (pll != QLatin1String("QPLL"))
        RemoveTaggedBlocks(QStringLiteral("<opt_qpll>"), lines);
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    // The trimmed channel replaces the template only once it is written whole.
    return WriteSource(name, text.toUtf8(), ChannelWriteFailed);
}

// The same tag opens and closes a block, so blocks of one tag cannot nest. The lines a, tag, b,
// tag, c become a, c. Blocks that are kept also keep their marker lines, since this runs only for
// unwanted options.
void IPGenVhdlXil::RemoveTaggedBlocks(const QString &tag, QStringList &lines)
{
    bool inside = false;
    QStringList kept;
    for (const QString &line : lines) {
        const bool marker = line.contains(tag);
        if (inside) {
            if (marker)
                inside = false;
            continue;
        }
        if (marker) {
            inside = true;
            continue;
        }
        kept << line;
    }
    lines = kept;
}
