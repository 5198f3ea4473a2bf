/*
 * Writes the Quartus assignment lines for pins, IO standards and transceiver lanes, and builds the
 * SDC timing script. WriteFiles runs the timing part in a fixed order: open the script, set the
 * Tcl variables, add the clock constraints that read them, append the exceptions template, then
 * close. The open file and its stream are members shared by these steps, so the writing steps must
 * run between opening and closing. WriteTransceiverIo stands apart from that path and serves the
 * edition classes, which call it for a lane pin.
 */
#include "coregen/constraints/IPConstraintsAlt.h"

#include "project/ClockDivideRatio.h"
#include "devices/FrequencyValues.h"
#include "foundation/files/WholeFileDevice.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/TemplateText.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"

#include <QFile>
#include <QTextStream>

namespace {

// The marker of the template lines that only a full-duplex link (transceiver downstream) keeps.
const QString FullDuplexMarker = QStringLiteral("# only for FULL DUPLEX #");

// Receive lanes above this rate get the two-stage equaliser settings.
const char *const OneStageLimit = "6.6";

} // namespace

IPConstraintsAlt::IPConstraintsAlt() = default;

IPConstraintsAlt::~IPConstraintsAlt() = default;

QString IPConstraintsAlt::PinLocationLine(const QString &pin, const QString &port)
{
    return QStringLiteral("set_location_assignment %1 -to %2\n").arg(TclQuote(QStringLiteral("PIN_") + pin), TclQuote(port));
}

QString IPConstraintsAlt::IoStandardLine(const QString &port, const QString &ioStandard)
{
    return QStringLiteral("set_instance_assignment -name IO_STANDARD %1 -to %2\n").arg(QuartusIoStandard(ioStandard), TclQuote(port));
}

QString IPConstraintsAlt::GtTypeName()
{
    return QStringLiteral("GX");
}

// The double quotes keep a value with a space in it as one Tcl word. 1.8 V LVCMOS gives "1.8 V"; a
// name missing from the table, an empty one included, falls back to "3.0-V LVCMOS".
QString IPConstraintsAlt::QuartusIoStandard(const QString &name)
{
    static const struct {
        const char *name;
        const char *value;
    } table[] = {{"1.2 V LVCMOS", "1.2 V"}, {"1.5 V LVCMOS", "1.5 V"}, {"1.8 V LVCMOS", "1.8 V"}, {"2.5 V LVCMOS", "2.5 V"}};
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.name))
            return QStringLiteral("\"%1\"").arg(QLatin1String(entry.value));
    }
    return QStringLiteral("\"3.0-V LVCMOS\"");
}

QString IPConstraintsAlt::TransceiverFamilyCode() const
{
    return m_linkSettings->Fpga()->IsCyclone10() ? QStringLiteral("C10") : QStringLiteral("A10");
}

QString IPConstraintsAlt::SupplyText(int millivolts)
{
    return TemplateText::VccGxbText(millivolts);
}

void IPConstraintsAlt::WriteTransceiverIo(QTextStream &out, const QString &port) const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    // Other families get no lane assignments. The check must stay ahead of TransceiverFamilyCode,
    // which tells Cyclone 10 from the rest and nothing more.
    if (!fpga->IsCyclone10() && !fpga->IsArria10())
        return;
    const QString family = TransceiverFamilyCode();
    const QString supply = SupplyText(m_linkSettings->RefClock()->VccGxb());
    auto line = [&](const QString &assignment) {
        out << QStringLiteral("set_instance_assignment -name %1 -to %2\n").arg(assignment, TclQuote(port));
    };
    // The port name decides the direction: one containing gt_RX, in exactly that case, gets the
    // receiver settings, any other the transmitter ones.
    if (port.contains(QLatin1String("gt_RX"))) {
        line(QStringLiteral("XCVR_%1_RX_LINK SR").arg(family));
        line(QStringLiteral("XCVR_%1_RX_TERM_SEL R_R1").arg(family));
        line(QStringLiteral("XCVR_VCCR_VCCT_VOLTAGE %1").arg(supply));
        line(QStringLiteral("XCVR_%1_RX_ADP_VGA_SEL RADP_VGA_SEL_4").arg(family));
        // A division of 0 counts as 1, as in the core's configuration.
        const int division = m_linkSettings->Downstream()->LinkRateDivision();
        // Clamping a negative line rate to 0 keeps the unsigned cast from turning it into a huge
        // number. 10 Gb/s with a division of 2 gives 5 Gb/s, below the limit, so the S1_MODE
        // branch applies; with a division of 1 the rate exceeds it and the first branch applies.
        const quint64 rate = quint64(qMax<qint64>(0, m_linkSettings->RefClock()->LineRate())) / quint64(division > 0 ? division : 1);
        if (rate > ParseGigaValue(QLatin1String(OneStageLimit))) {
            line(QStringLiteral("XCVR_%1_RX_ONE_STAGE_ENABLE NON_S1_MODE").arg(family));
            line(QStringLiteral("XCVR_%1_RX_ADP_CTLE_ACGAIN_4S RADP_CTLE_ACGAIN_4S_4").arg(family));
            line(QStringLiteral("XCVR_%1_RX_EQ_DC_GAIN_TRIM NO_DC_GAIN").arg(family));
        } else {
            line(QStringLiteral("XCVR_%1_RX_ONE_STAGE_ENABLE S1_MODE").arg(family));
            line(QStringLiteral("XCVR_%1_RX_ADP_CTLE_EQZ_1S_SEL RADP_CTLE_EQZ_1S_SEL_3").arg(family));
            line(QStringLiteral("XCVR_%1_RX_EQ_DC_GAIN_TRIM STG2_GAIN7").arg(family));
        }
    } else {
        line(QStringLiteral("XCVR_%1_TX_LINK SR").arg(family));
        line(QStringLiteral("XCVR_%1_TX_SLEW_RATE_CTRL SLEW_R5").arg(family));
        line(QStringLiteral("XCVR_VCCR_VCCT_VOLTAGE %1").arg(supply));
    }
    line(QStringLiteral("IO_STANDARD \"HIGH SPEED DIFFERENTIAL I/O\""));
}

quint32 IPConstraintsAlt::WriteFiles()
{
    quint32 status = OpenTimingFile();
    if (status != 0)
        return status;
    WriteSdcHeader();
    WriteClockConstraints();
    status = AppendTimingExceptions();
    // A timing file without its exceptions is not left for the export to take.
    const bool closed = CloseScript(m_timingFile, m_timingStream, status == 0);
    // A close failure is reported only if the exceptions went in, so an earlier error code is not
    // overwritten.
    if (status == 0 && !closed)
        status = LogCode(TimingFileFailed, true);
    return status;
}

quint32 IPConstraintsAlt::OpenTimingFile()
{
    m_timingPath = ScriptPath(QStringLiteral("timing.sdc"));
    if (!OpenScript(m_timingPath, m_timingFile, m_timingStream))
        return LogCode(TimingFileFailed, true);
    return 0;
}

// The entity variable comes first because the netlist flow defines the instance variable through
// it, and the clock constraints read it later.
void IPConstraintsAlt::WriteSdcHeader()
{
    QTextStream &out = *m_timingStream;
    out << QStringLiteral("\nset %1 %2\n").arg(QStringLiteral("vdr_top_entity_name"), TclQuote(WrapperName()));
    if (IsNetlistFlow())
        out << QStringLiteral("set %1 $%2\n").arg(QStringLiteral("vdr_top_inst_name"), QStringLiteral("vdr_top_entity_name"));
    else
        out << QStringLiteral("set %1 %2\n").arg(QStringLiteral("vdr_top_inst_name"), QStringLiteral("blk_vdr.u_core"));
}

void IPConstraintsAlt::WriteClockConstraints()
{
    QTextStream &out = *m_timingStream;
    out << "\n#\n" << "# Clock constraints\n" << "#\n";
    // The braces end the Tcl variable name before the underscore; without them Tcl would look up
    // vdr_top_entity_name_vdr_refclk.
    out << QStringLiteral("set ref_clock_name ${%1}_vdr_refclk\n").arg(QStringLiteral("vdr_top_entity_name"));
    const CfgDBRefClock *refClock = m_linkSettings->RefClock();
    const double ghz = double(refClock->Frequency()) / 1000 / 1000 / 1000;
    // The period is in nanoseconds: 156250000 Hz becomes 0.15625 GHz and is written as 6.4.
    out << QStringLiteral("create_clock -name $ref_clock_name -period %1 [get_ports ${%2}_gt_RefClk_p]\n")
               .arg(FormatSignificant(1.0 / ghz), QStringLiteral("vdr_top_entity_name"));
    out << "derive_pll_clocks\n" << "derive_clock_uncertainty\n";
    // The bypass nets are excepted only at a divide ratio of 1; with any other ratio the clock
    // section ends here.
    if (ClockDivideRatio(*refClock) != 1)
        return;
    QString version;
    QuartusVersion(version, false);
    // Quartus Pro from 19.3 names generate blocks with a dot; older versions need the escaped form.
    const uint major = VersionMajor(version);
    // The minor number counts only for major 19: Pro 19.3 and 20.1 get the dotted name, Pro 19.2
    // the escaped one.
    const bool dotted = IsQuartusPro(version) && (major > 19 || (major == 19 && VersionMinor(version) > 2));
    const QString bypass = dotted ? QStringLiteral("g_bypass.u_rst_sync") : QStringLiteral("\\g_bypass:u_rst_sync");
    out << "\n";
    // Tcl braces keep the backslash of the escaped name and the square brackets literal, so the
    // filter reaches get_nets unchanged.
    out << QStringLiteral("set_false_path -to [query_collection -all [get_nets {*u_veldrix_xcvr|u_sta_ck|%1|sync_rst[0][*]}]]\n").arg(bypass);
    out << QStringLiteral("set_false_path -to [query_collection -all [get_nets {*u_veldrix_xcvr|u_sta_ck|%1|out_rst_n[0]}]]\n").arg(bypass);
}

quint32 IPConstraintsAlt::AppendTimingExceptions()
{
    QFile templ(QStringLiteral("%1/../src/%2").arg(ScriptsFolder(), QStringLiteral("timing_exceptions.sdc")));
    if (!templ.open(QIODevice::ReadOnly | QIODevice::Text))
        return TimingExceptionsFailed;
    const bool fullDuplex = m_linkSettings->Downstream()->LinkType() == 1;
    const QString units = QString::number(m_captureUnits->NrOfCaptureUnits());
    QTextStream in(&templ);
    in.setCodec("UTF-8");
    QTextStream &out = *m_timingStream;
    QString line;
    while (in.readLineInto(&line)) {
        // In full duplex only the marker is cut out, which leaves the rest of the line as a
        // command; otherwise the whole line is left out.
        if (line.contains(FullDuplexMarker)) {
            if (!fullDuplex)
                continue;
            line.remove(FullDuplexMarker);
        }
        line.replace(QLatin1String("<nrcu>"), units);
        out << line << "\n";
    }
    templ.close();
    // The template is used up here, so another run needs a fresh copy in the source folder or it
    // fails at the open.
    templ.remove();
    return 0;
}
