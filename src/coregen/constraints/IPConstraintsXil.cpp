/*
 * Writes the Vivado pin and transceiver constraints and turns a tagged template into the timing
 * script. Run first settles whether the reference clock is shared, because both the pinout and the
 * timing script depend on the answer. Outside Series 7, the transceiver step then reads the
 * wizard's locations file and stores the sites and cells it finds; GtCommonConstraints and
 * WriteTimingConstraints use them, so that step must come before both. WriteTimingConstraints
 * keeps or drops template blocks by tag, fills the placeholders with cells and clock periods and
 * writes the script, which WriteFiles sources in the netlist flow.
 */
#include "coregen/constraints/IPConstraintsXil.h"

#include "coregen/constraints/TagBlock.h"
#include "devices/FpgaDb.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/MgtXil.h"
#include "devices/transceivers/pll/PllAttributes.h"
#include "foundation/files/WholeFileDevice.h"
#include "foundation/text/TclQuote.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"
#include "vendortool/refclock/RefClockSharing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

constexpr int LevelWarning = 1;
constexpr int LevelError = 2;
constexpr int NrOfLanes = 6;

const QString ChannelInst = QStringLiteral("_channel_inst");

bool IsUltraScaleFamily(const CfgDBFpga &fpga)
{
    return fpga.IsUltraScale() || fpga.IsUltraScalePlus();
}

// The site of a LOC line: the word after "set_property LOC" (also behind a comment sign).
QString LocSite(const QString &line)
{
    static const QRegularExpression loc(QStringLiteral("set_property\\s+LOC\\s+(\\S+)"));
    return loc.match(line).captured(1);
}

// From the first "[" to the last "]", inclusive; empty without both.
QString BracketPart(const QString &line)
{
    // The last closing bracket is taken because a cell expression can hold bracketed indexes of
    // its own; stopping at the first one would cut it short.
    const int open = line.indexOf(QLatin1Char('['));
    const int close = line.lastIndexOf(QLatin1Char(']'));
    return open >= 0 && close > open ? line.mid(open, close - open + 1) : QString();
}

} // namespace

// Compared with the first six characters of the tool version, so 2019.1.3 counts as 2019.1. A
// version outside the list still gets its script, with a warning and with the async FIFO blocks
// marked default.
const QStringList IPConstraintsXil::SupportedVersions{
    "2014.4", "2015.1", "2015.2", "2015.3", "2015.4", "2016.1", "2016.2", "2016.3", "2016.4", "2017.1", "2017.2", "2017.3",
    "2017.4", "2018.1", "2018.2", "2018.3", "2019.1", "2019.2", "2020.1", "2021.1", "2021.2", "2022.1", "2022.2"};

IPConstraintsXil::IPConstraintsXil()
{
    // Quartus reconfiguration groups mean nothing to Vivado.
    m_reconfigGroupLines = false;
}

IPConstraintsXil::~IPConstraintsXil() = default;

// An explicitly set m_model wins. Otherwise the result is null when the current link transceiver
// is not a MgtXil, so callers must test it.
MgtXil *IPConstraintsXil::Model() const
{
    return m_model ? m_model : dynamic_cast<MgtXil *>(LinkTransceivers::Instance().Ip());
}

quint32 IPConstraintsXil::Run()
{
    // Cleared first so that a run without a link does not inherit the answer of an earlier run.
    // The flag must be final before the base class runs, since the pinout and the template's
    // dedicated_clock blocks follow it.
    m_refClockShared = false;
    // Sharing is a question for the linked Vivado; without a link nothing is shared.
    if (m_link) {
        RefClockSharing sharing(m_linkSettings, FpgaDb::Instance(), m_link);
        connect(&sharing, &RefClockSharing::Log, this, &IpInsertBase::EmitLog);
        m_refClockShared = sharing.IsRefClockShared();
    }
    return IPConstraints::Run();
}

// The caller's argument is ignored: m_refClockShared alone decides about the clock section. A
// missing or unreadable locations file ends the step here, before the base class writes its
// transceiver sections.
quint32 IPConstraintsXil::WriteTransceiverConstraints(bool)
{
    // The wizard's placement is collected for the timing file's channel cells; its lines are not
    // repeated in the pinout.
    QString discarded;
    QTextStream sink(&discarded);
    const quint32 status = TransceiverLocConstraints(sink);
    if (status != 0)
        return status;
    // A shared reference clock is placed by the user design already.
    return IPConstraints::WriteTransceiverConstraints(!m_refClockShared);
}

QString IPConstraintsXil::PinLocationLine(const QString &pin, const QString &port)
{
    return QStringLiteral("set_property PACKAGE_PIN %1 [get_ports %2]\n").arg(TclQuote(pin), TclQuote(port));
}

QString IPConstraintsXil::IoStandardLine(const QString &port, const QString &ioStandard)
{
    return QStringLiteral("set_property IOSTANDARD %1 [get_ports %2]\n").arg(VivadoIoStandard(ioStandard), TclQuote(port));
}

QString IPConstraintsXil::VivadoIoStandard(const QString &name)
{
    static const struct {
        const char *name;
        const char *value;
    } table[] = {{"1.2 V LVCMOS", "LVCMOS12"},
                 {"1.5 V LVCMOS", "LVCMOS15"},
                 {"1.8 V LVCMOS", "LVCMOS18"},
                 {"2.5 V LVCMOS", "LVCMOS25"},
                 {"3.0 V LVCMOS", "LVCMOS33"}};
    for (const auto &entry : table) {
        if (name == QLatin1String(entry.name))
            return QLatin1String(entry.value);
    }
    // A Vivado name goes through as it is, as one Tcl word.
    return TclQuote(name);
}

// The result fills the <mgt_instance> placeholder of the timing template for devices outside the
// UltraScale families. A transceiver type that the matching branch does not list gives an empty
// string, which removes the placeholder from the line.
QString IPConstraintsXil::GtTypeName()
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    const QString type = m_linkSettings->Upstream()->MgtType();
    if (fpga->IsSeries7()) {
        if (type == QLatin1String("GTP"))
            return QStringLiteral("*gtpe2_i");
        if (type == QLatin1String("GTX"))
            return QStringLiteral("*gtxe2_i");
        if (type == QLatin1String("GTH"))
            return QStringLiteral("*gthe2_i");
    } else if (fpga->IsUltraScale()) {
        if (type == QLatin1String("GTH"))
            return QStringLiteral("u_gthe3");
        if (type == QLatin1String("GTY"))
            return QStringLiteral("u_gtye3");
    }
    return QString();
}

// Searches depth first and stops at the first hit. The entries are unsorted, so with several files
// of the same name the file system's order decides which one is returned. A folder that does not
// exist has no entries and gives an empty path.
QString IPConstraintsXil::FindFileRecursive(const QString &name, const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == name)
            return entry.filePath();
        // Linked folders are not entered, because a link back to a parent would make the recursion
        // endless.
        if (entry.isDir() && !entry.isSymLink()) {
            const QString found = FindFileRecursive(name, entry.filePath());
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

quint32 IPConstraintsXil::TransceiverLocConstraints(QTextStream &out)
{
    if (m_linkSettings->Fpga()->IsSeries7())
        return 0;
    // Emptied before the search, so a failed or repeated run cannot leave sites and cells of an
    // earlier one behind, and first() means the first LOC line of this file.
    m_transceiverSites.clear();
    m_transceiverCells.clear();

    QString pll;
    if (MgtXil *model = Model()) {
        // The attribute query leaves the model at the PLL kind that reaches the line rate.
        const CfgDBRefClock *refClock = m_linkSettings->RefClock();
        model->PllAttributesFor(quint64(qMax<qint64>(0, refClock->Frequency())), quint64(qMax<qint64>(0, refClock->LineRate())));
        pll = model->PllName();
        // The locations file is named after the PLL, and a QPLL also carries its index: QPLL with
        // index 1 leads to vdr_gt_qpll1.xdc.
        if (pll == QLatin1String("QPLL"))
            pll += QString::number(model->QpllIndex());
    }
    const QString name = QStringLiteral("vdr_gt_%1.xdc").arg(pll.toLower());
    const QString project = ScriptsFolder() + QStringLiteral("/..") + QStringLiteral("/%1_PRJ/%1_PRJ").arg(QStringLiteral("VELDRIX"));
    // The .srcs tree has priority; .gen is searched only when nothing was found there.
    QString path = FindFileRecursive(name, project + QStringLiteral(".srcs"));
    if (path.isEmpty())
        path = FindFileRecursive(name, project + QStringLiteral(".gen"));
    if (path.isEmpty())
        return LocationsFileMissing;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return LocationsFileUnreadable;
    static const QRegularExpression nameFilter(QStringLiteral("\\{[ ]{0,}NAME[ ]{0,}=~[ ]{0,}\\*"));
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        // The wizard's cell filters point into the debug core's instance.
        line.replace(nameFilter, QStringLiteral("{NAME =~ */i_vdr_top_core*"));
        if (!line.trimmed().startsWith(QLatin1Char('#')))
            out << line << "\n";
        // This test is separate from the one above, so LOC lines behind a comment sign are
        // collected although they are not written out. Both lists grow together, which keeps a
        // site and its cell at the same index, and the cell already has the rewritten name filter.
        if (line.contains(QLatin1String("set_property LOC"))) {
            m_transceiverSites << LocSite(line);
            m_transceiverCells << BracketPart(line);
        }
    }
    return 0;
}

quint32 IPConstraintsXil::GtCommonConstraints(QTextStream &out)
{
    if (m_linkSettings->Fpga()->IsSeries7() || m_transceiverSites.isEmpty())
        return 0;
    static const QRegularExpression site(QStringLiteral("^([^_]+)_CHANNEL_X(\\d+)Y(\\d+)$"));
    const QRegularExpressionMatch match = site.match(m_transceiverSites.first());
    if (!match.hasMatch())
        return 0;
    const QString prefix = match.captured(1);
    // For GTHE3 the buffer name ends in GTE3, as in GTHE3_COMMON.IBUFDS0_GTE3 for reference clock
    // 0; other prefixes are repeated unchanged.
    const QString suffix = prefix == QLatin1String("GTHE3") ? QStringLiteral("GTE3") : prefix;
    // Four channels share one COMMON row, and the bank difference moves the row to the reference
    // clock's bank. Site GTHE3_CHANNEL_X0Y8 with clock bank 226 and upstream bank 225 gives 8 / 4
    // + 226 - 225 = 3, so GTHE3_COMMON_X0Y3.
    const int row = match.captured(3).toInt() / 4 + m_linkSettings->RefClock()->Bank().toInt()
                    - m_linkSettings->Upstream()->Bank().toInt();
    const QString instance = QStringLiteral("i_%1").arg(m_runInsertion->IpInstanceName());
    const QString cell = QStringLiteral("[get_cells -hierarchical -regexp %1]")
                             .arg(TclQuote(QStringLiteral(".*%1/i_vdr_top_core/u_lnk/u_gt/g_refck_buf.u_refck/u_refclk").arg(instance)));
    out << QStringLiteral("set_property BEL %1_COMMON.IBUFDS%2_%3 %4\n")
               .arg(prefix)
               .arg(m_linkSettings->RefClock()->RefClock())
               .arg(suffix, cell);
    out << QStringLiteral("set_property LOC %1_COMMON_X%2Y%3 %4\n").arg(prefix, match.captured(2)).arg(row).arg(cell);
    return 0;
}

// Rewrites in place the channel index of the receive cell, the number between the last opening
// bracket and the last "]." of the text. In ..._channel_inst[2].X that is the 2. Text that does
// not fit the pattern causes warnings but no failure, and the caller uses whatever is left in
// cell.
void IPConstraintsXil::AdjustTransceiverLocIndex(QString &cell)
{
    const int close = cell.lastIndexOf(QLatin1String("]."));
    const int open = cell.lastIndexOf(QLatin1Char('['));
    if (open < ChannelInst.size() || cell.mid(open - ChannelInst.size(), ChannelInst.size()) != ChannelInst)
        EmitLog(QStringLiteral("Could not find \"%1\" string in transceiver LOC constraint.").arg(ChannelInst), LevelWarning, false);
    const bool bracketed = open >= 0 && close > open;
    bool ok = false;
    int index = bracketed ? cell.mid(open + 1, close - open - 1).toInt(&ok) : 0;
    // Two cases end here: without brackets the text stays as it is, while brackets around
    // something other than a number are filled below with an index counted from 0.
    if (!ok) {
        EmitLog(QStringLiteral("Could not find valid transceiver index."), LevelWarning, false);
        index = 0;
    }
    // An SFP probe receives on the channel after the upstream lanes that precede its downstream lane.
    if (m_linkSettings->Connector()->Type() == 1) {
        const CfgDBDownstream *down = m_linkSettings->Downstream();
        // Counts the enabled upstream lanes before the first enabled downstream lane. With
        // upstream lanes 0 and 1 and downstream lane 2, an index of 0 becomes 2. If no downstream
        // lane is enabled, the upstream lanes among all six are counted.
        for (int i = 0; i < NrOfLanes && !down->EnableMGT(i); ++i) {
            if (m_linkSettings->Upstream()->EnableMGT(i))
                ++index;
        }
    }
    // The whole number between the brackets is the index.
    if (bracketed)
        cell.replace(open + 1, close - open - 1, QString::number(index));
}

quint32 IPConstraintsXil::WriteFiles()
{
    const quint32 status = WriteTimingConstraints();
    if (status != 0 || !IsNetlistFlow())
        return status;
    return SourceThroughLink(m_timingPath, QStringLiteral("timing")) ? 0 : TimingSourceFailed;
}

// The search starts again after each edit because the edit changes the list, and the loop relies
// on Keep and Drop both taking the found tag out. With repeated false only the first block is
// handled and later ones stay untouched.
void IPConstraintsXil::HandleTag(QStringList &lines, const QString &tag, bool repeated, bool keep)
{
    for (TagBlock block = TagBlock::Find(lines, tag); block.Found(); block = TagBlock::Find(lines, tag)) {
        if (keep)
            TagBlock::Keep(lines, block);
        else
            TagBlock::Drop(lines, block);
        if (!repeated)
            break;
    }
}

// The attributes are alternatives: one that fits is enough, and a block without a fitting one is
// dropped by the caller.
bool IPConstraintsXil::AsyncFifoBlockMatches(const TagBlock &block) const
{
    const QString c6 = m_toolVersion.left(6);
    for (const auto &attribute : block.attributes) {
        if (attribute.first == QLatin1String("vivado_version")) {
            const QString &value = attribute.second;
            // The test for an empty version is needed because a string always contains the empty
            // string, which would make every listed version match.
            if ((!c6.isEmpty() && value.contains(c6)) || TagBlock::VersionAtLeast(c6, value)
                || (!SupportedVersions.contains(c6) && value.contains(QLatin1String("default"))))
                return true;
        } else if (attribute.first == QLatin1String("ultrascale_ultrascaleplus_keep")) {
            if (IsUltraScaleFamily(*m_linkSettings->Fpga()))
                return true;
        }
    }
    return false;
}

// The rate that the PLL attributes report takes precedence. Without a model or attributes the line
// rate is divided instead, a division of 0 counting as 1: 10 Gb/s with a division of 2 gives 5000.
double IPConstraintsXil::ReceiveRateMbps() const
{
    const CfgDBRefClock *refClock = m_linkSettings->RefClock();
    const quint64 lineRate = quint64(qMax<qint64>(0, refClock->LineRate()));
    if (MgtXil *model = Model()) {
        if (const PllAttributes *attrs = model->PllAttributesFor(quint64(qMax<qint64>(0, refClock->Frequency())), lineRate))
            return attrs->DownstreamRateMbps;
    }
    const int division = m_linkSettings->Downstream()->LinkRateDivision();
    return double(lineRate / quint64(division > 0 ? division : 1)) / 1e6;
}

// All editing happens on a list of lines in memory, and the script is opened only after the checks
// have passed, so a failure on the way leaves an earlier script alone. The template is deleted as
// soon as it is read, so even a failed run needs a new one next time.
quint32 IPConstraintsXil::WriteTimingConstraints()
{
    QString text;
    {
        QFile templ(QStringLiteral("%1/../src/%2").arg(ScriptsFolder(), QStringLiteral("timing_constraints_x.xdc")));
        if (!templ.open(QIODevice::ReadOnly | QIODevice::Text))
            return TimingExceptionsFailed;
        text = QString::fromUtf8(templ.readAll());
        templ.close();
        templ.remove();
    }
    // A final newline would make split add an empty last line, and the writing loop would turn
    // that into an extra blank line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));

    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    const CfgDBUpstream *up = m_linkSettings->Upstream();
    const CfgDBRefClock *refClock = m_linkSettings->RefClock();
    const bool ultraScale = IsUltraScaleFamily(*fpga);

    HandleTag(lines, QStringLiteral("dedicated_clock"), true, !m_refClockShared);
    HandleTag(lines, QStringLiteral("series_7"), true, !ultraScale);
    HandleTag(lines, QStringLiteral("ultrascale_ultrascaleplus"), true, ultraScale);

    if (ultraScale) {
        static const QStringList cellTags{"<mgt_channnel_cell_tx>", "<mgt_channnel_cell_rx>", "<mgt_channnel_cell_no_inst_name>"};
        // Looks at the lines left after the family blocks were settled, so the wizard's cells are
        // demanded only if a remaining line uses them. The check below also keeps first() from
        // being called on an empty list.
        const bool needsCell = std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return std::any_of(cellTags.cbegin(), cellTags.cend(), [&](const QString &tag) { return line.contains(tag); });
        });
        if (needsCell && m_transceiverCells.isEmpty()) {
            EmitLog(QStringLiteral("The transceiver locations file holds no LOC constraint."), LevelError, false);
            return LocationsFileUnreadable;
        }
        if (needsCell) {
            // The first collected cell stands for the transmitter; the receiver starts from the
            // same text and differs only if its index is adjusted.
            const QString tx = m_transceiverCells.first();
            QString rx = tx;
            AdjustTransceiverLocIndex(rx);
            QString noInstance = tx;
            noInstance.replace(QLatin1String("$vdr_top_inst_name"), QLatin1String("*"));
            for (QString &line : lines) {
                line.replace(QLatin1String("<mgt_channnel_cell_tx>"), tx);
                line.replace(QLatin1String("<mgt_channnel_cell_rx>"), rx);
                line.replace(QLatin1String("<mgt_channnel_cell_no_inst_name>"), noInstance);
            }
        }
    } else {
        const QString gtType = GtTypeName();
        for (QString &line : lines)
            line.replace(QLatin1String("<mgt_instance>"), gtType);
    }

    const qint64 refHz = refClock->Frequency();
    // A divided clock that was never computed counts as the reference clock itself.
    const qint64 initHz = refClock->DividedClockFrequency() > 0 ? refClock->DividedClockFrequency() : refHz;
    // Kept only when the init clock is slower than the reference clock. At 156.25 MHz divided to
    // 78.125 MHz the block stays, and the periods become 6.4 for <refclk> and 12.8 for <initclk>.
    HandleTag(lines, QStringLiteral("down_div"), true, initHz < refHz);
    const qint64 lineRate = refClock->LineRate();
    HandleTag(lines, QStringLiteral("ultrascale_ultrascaleplus_64bit"), false,
              ultraScale && up->GtDataWidthForLineRate(lineRate) == 64);

    const int width = up->GtDataWidth();
    if (width <= 0) {
        EmitLog(QStringLiteral("The transceiver type \"%1\" has no data width.").arg(up->MgtType()), LevelError, false);
        return TimingExceptionsFailed;
    }
    // One parallel word takes width bits, so the clock is the line rate over the width, and its
    // period is in nanoseconds. 10.3125 Gb/s at width 32 is 322.265625 MHz, written as 3.10303.
    const double txOutClk = 1 / (double(lineRate) / width / 1000 / 1000 / 1000);
    const QList<QPair<QString, QString>> values{
        {"<rxoutclk>", FormatSignificant(1 / ((ReceiveRateMbps() * 1000 * 1000 / width) / 1000 / 1000 / 1000))},
        {"<txoutclk>", FormatSignificant(txOutClk)},
        {"<refclk>", FormatSignificant(1 / (double(refHz) / 1000 / 1000 / 1000))},
        {"<initclk>", FormatSignificant(1 / (double(initHz) / 1000 / 1000 / 1000))},
        {"<nrcu>", QString::number(m_captureUnits->NrOfCaptureUnits())}};
    const bool gtx7 = fpga->IsKintex7() || fpga->IsVirtex7() || (fpga->IsZynq7000() && up->MgtType() == QLatin1String("GTX"));
    // Integer division: the flag is set when the width for this line rate is twice the configured
    // one. The <txoutclk_gt_2> period is then doubled, 6.20606 for a <txoutclk> of 3.10303.
    const bool doubled = gtx7 && up->GtDataWidthForLineRate(lineRate) / width == 2;
    for (QString &line : lines) {
        for (const auto &value : values)
            line.replace(value.first, value.second);
        if (doubled)
            line.replace(QLatin1String("<txoutclk_gt_2>"), FormatSignificant(2 * txOutClk));
    }

    const QString c6 = m_toolVersion.left(6);
    if (!SupportedVersions.contains(c6))
        EmitLog(QStringLiteral("Vivado version %1 is not officially supported yet.\n").arg(m_toolVersion)
                    + QStringLiteral("Contact Orvane in case of problems."),
                LevelWarning, false);
    // HandleTag does not fit here because it applies one decision to all blocks, while these are
    // judged one by one from their own attributes.
    for (TagBlock block = TagBlock::Find(lines, QStringLiteral("async_fifos")); block.Found();
         block = TagBlock::Find(lines, QStringLiteral("async_fifos"))) {
        if (AsyncFifoBlockMatches(block))
            TagBlock::Keep(lines, block);
        else
            TagBlock::Drop(lines, block);
    }
    HandleTag(lines, QStringLiteral("full_duplex"), false, m_linkSettings->Downstream()->LinkType() == 1);

    m_timingPath = ScriptPath(QStringLiteral("timing.sdc"));
    std::unique_ptr<WholeFileDevice> file;
    std::unique_ptr<QTextStream> out;
    if (!OpenScript(m_timingPath, file, out))
        return TimingExceptionsFailed;
    for (const QString &line : lines)
        *out << line << "\n";
    return CloseScript(file, out, true) ? 0 : TimingExceptionsFailed;
}
