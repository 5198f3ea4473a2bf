/*
 * Fills the Tcl templates of the transceiver blocks with values from the link settings. Run
 * settles which template files carry the normal names, then hands over to the base sequence, whose
 * Generate operations each build a tag list and pass it through LoadAndFill or, where the template
 * must be examined or a decision made after loading, through Fill directly. All of them share the
 * template folder, which SetOutputFolder derives from the FPGA, so the configuration must be set
 * first, then the folder, then Run called. The filled script goes to a new name, which leaves the
 * template itself unchanged.
 */
#include "insertion/transceivers/IPGenTransceiverAltQPro.h"

#include "insertion/base/QuartusVersion.h"
#include "insertion/base/TemplateText.h"
#include "project/CfgDB.h"

#include <QFile>

// The code sets are passed by const reference, which before C++17 requires a definition outside
// the class; from C++17 on these lines are redundant but allowed. RenameFailed is only returned by
// value and needs none.
constexpr IPGenTransceiverAltQPro::Codes IPGenTransceiverAltQPro::PllCodes;
constexpr IPGenTransceiverAltQPro::Codes IPGenTransceiverAltQPro::TxCodes;
constexpr IPGenTransceiverAltQPro::Codes IPGenTransceiverAltQPro::RxCodes;
constexpr IPGenTransceiverAltQPro::Codes IPGenTransceiverAltQPro::ResetCodes;
constexpr IPGenTransceiverAltQPro::Codes IPGenTransceiverAltQPro::RefClkDivCodes;

namespace {

// The two template sets of Quartus 17, in the order refclk divider, ATX PLL, fPLL, receiver,
// transmitter; the reset controller has one template only.
const char *const NormalTemplates[] = {"vdr_refclk_div_x.tcl", "vdr_xcvr_atxpll_x.tcl", "vdr_xcvr_fpll_x.tcl",
                                       "vdr_xcvr_rx_x.tcl", "vdr_xcvr_tx_x.tcl"};
// Must keep the same order and length as NormalTemplates: UseEsTemplates renames entry i of this
// list to entry i of the other, so a swapped pair would put one block's template under another
// block's name.
const char *const EsTemplates[] = {"vdr_refclk_div_es_x.tcl", "vdr_xcvr_atxpll_es_x.tcl",
                                   "vdr_xcvr_fpll_es_x.tcl", "vdr_xcvr_rx_es_x.tcl", "vdr_xcvr_tx_es_x.tcl"};

} // namespace

void IPGenTransceiverAltQPro::SetOutputFolder(const QString &workFolder)
{
    // Dereferences the link settings, so SetConfiguration must have run before.
    m_templateFolder = QStringLiteral("%1/src/%2").arg(workFolder, QuartusFamilyCode(*m_linkSettings->Fpga()));
}

QString IPGenTransceiverAltQPro::Part() const
{
    return m_linkSettings->Fpga()->Part();
}

// The template set has to be settled before the base run, because the Generate operations load the
// normal names only. Other major versions than 17 leave the folder as it was unpacked. For an
// engineering sample the folder must be freshly unpacked: a second run would delete the renamed
// templates and then find nothing left to rename.
quint32 IPGenTransceiverAltQPro::Run()
{
    const bool engineeringSample = PartSuffixIsS1(Part());
    QString version;
    const quint32 read = QuartusVersion(version, false);
    if (read != 0)
        return read;
    if (VersionMajor(version) == 17) {
        const quint32 rc = engineeringSample ? UseEsTemplates() : RemoveEsTemplates();
        if (rc != 0)
            return rc;
    }
    return IPGenTransceiverAlt::Run();
}

quint32 IPGenTransceiverAltQPro::RemoveEsTemplates()
{
    // The result of each removal is ignored, so a template that is absent or cannot be deleted
    // does not stop the run.
    for (const char *name : EsTemplates)
        QFile::remove(QStringLiteral("%1/%2").arg(m_templateFolder, QLatin1String(name)));
    return 0;
}

quint32 IPGenTransceiverAltQPro::UseEsTemplates()
{
    // The normal files must go first, because QFile::rename does not overwrite an existing target.
    // A normal template that could not be deleted therefore shows up as a failed rename in the
    // loop below.
    for (const char *name : NormalTemplates)
        QFile::remove(QStringLiteral("%1/%2").arg(m_templateFolder, QLatin1String(name)));
    for (int i = 0; i < int(sizeof(EsTemplates) / sizeof(EsTemplates[0])); ++i) {
        // For i = 0, vdr_refclk_div_es_x.tcl becomes vdr_refclk_div_x.tcl. A failure leaves the
        // earlier renames in place.
        const quint32 rc = RenameTemplate(QLatin1String(EsTemplates[i]), QLatin1String(NormalTemplates[i]));
        if (rc != 0)
            return rc;
    }
    return 0;
}

quint32 IPGenTransceiverAltQPro::RenameTemplate(const QString &from, const QString &to)
{
    return QFile::rename(QStringLiteral("%1/%2").arg(m_templateFolder, from),
                         QStringLiteral("%1/%2").arg(m_templateFolder, to))
               ? 0
               : RenameFailed;
}

// The stored type of each value selects how it is written, so callers steer the number format
// through the type they put into the tag list. The first replacement that reports a failure ends
// the call before Save, and no script is written for that module.
quint32 IPGenTransceiverAltQPro::Fill(TemplateText &text, const QString &module, const Tags &tags,
                                      const Codes &codes)
{
    for (const auto &tag : tags) {
        int rc = 0;
        // QVariant::type() returns QVariant's own enumeration, whose values match the QMetaType
        // ones; the cast to int lets the case labels use the latter.
        switch (int(tag.second.type())) {
        case QMetaType::Double:
            rc = text.ReplaceDouble(tag.first, tag.second.toDouble());
            break;
        case QMetaType::Int:
            rc = text.ReplaceUInt(tag.first, tag.second.toInt());
            break;
        case QMetaType::ULongLong:
            rc = text.ReplaceUInt64(tag.first, tag.second.toULongLong());
            break;
        default:
            rc = text.Replace(tag.first, tag.second.toString());
            break;
        }
        if (rc != 0)
            return codes.parameter;
    }
    QString why;
    return text.Save(QStringLiteral("%1/%2.tcl").arg(m_templateFolder, module), &why) == 0 ? 0
                                                                                         : LogWriteFailure(codes.write, why);
}

quint32 IPGenTransceiverAltQPro::LoadAndFill(const QString &module, const Tags &tags, const Codes &codes)
{
    TemplateText text;
    if (text.Load(QStringLiteral("%1/%2_x.tcl").arg(m_templateFolder, module)) != 0)
        return codes.read;
    return Fill(text, module, tags, codes);
}

// Both PLL templates take the same tags and share PllCodes, so the returned code alone does not
// tell which of the two failed.
quint32 IPGenTransceiverAltQPro::GeneratePll(const QString &name)
{
    return LoadAndFill(name,
                       {{QStringLiteral("<DEVICE>"), Part()},
                        {QStringLiteral("<REFERENCE_CLOCK_FREQ>"), ReferenceMHz()},
                        {QStringLiteral("<OUTPUT_CLOCK_FREQ>"), SerialClockMHz()},
                        {QStringLiteral("<VCCR_GXB>"), SupplyText()},
                        {QStringLiteral("<IP_FILE_PATH>"), m_templateFolder}},
                       PllCodes);
}

quint32 IPGenTransceiverAltQPro::GenerateAtxPll()
{
    return GeneratePll(QStringLiteral("vdr_xcvr_atxpll"));
}

quint32 IPGenTransceiverAltQPro::GenerateFPll()
{
    return GeneratePll(QStringLiteral("vdr_xcvr_fpll"));
}

quint32 IPGenTransceiverAltQPro::GenerateRefClkDiv()
{
    return LoadAndFill(QStringLiteral("vdr_refclk_div"),
                       {{QStringLiteral("<DEVICE>"), Part()},
                        {QStringLiteral("<REFERENCE_CLOCK_FREQ>"), ReferenceMHz()},
                        {QStringLiteral("<OUTPUT_CLOCK_FREQ>"), DividedMHz()},
                        {QStringLiteral("<VCCR_GXB>"), SupplyText()},
                        {QStringLiteral("<IP_FILE_PATH>"), m_templateFolder}},
                       RefClkDivCodes);
}

quint32 IPGenTransceiverAltQPro::GenerateTx()
{
    // Held in an int so that Fill takes the integer branch; the same value also decides the
    // <TX_FULL> setting, 5 for a width of 32 and 10 for any other.
    const int width = DataWidth();
    return LoadAndFill(QStringLiteral("vdr_xcvr_tx"),
                       {{QStringLiteral("<DEVICE>"), Part()},
                        {QStringLiteral("<VCCR_GXB>"), SupplyText()},
                        {QStringLiteral("<TX_RATE>"), RateMbps()},
                        {QStringLiteral("<PCS_PMA_WIDTH>"), width},
                        {QStringLiteral("<TX_FULL>"), width == 32 ? 5 : 10},
                        {QStringLiteral("<IP_FILE_PATH>"), m_templateFolder}},
                       TxCodes);
}

quint32 IPGenTransceiverAltQPro::GenerateRx()
{
    const QString module = QStringLiteral("vdr_xcvr_rx");
    TemplateText text;
    // The template must be readable whatever the link type.
    if (text.Load(QStringLiteral("%1/%2_x.tcl").arg(m_templateFolder, module)) != 0)
        return RxCodes.read;
    // Without a transceiver link nothing is saved, so no vdr_xcvr_rx.tcl is produced and the step
    // still succeeds.
    if (!HasTransceiverReceiver())
        return 0;
    // A rate that is not positive cannot be fitted into the receiver's range (nor divided by a
    // division that is not): the rate tag has no value to take.
    double rate = 0.0;
    int width = 0;
    // The width needs a positive line-rate division even when SymLink is off and the rate is
    // fitted without it, so a division of zero ends here in both cases.
    if (!ReceiverRate(&rate) || !ReceiverDataWidth(&width))
        return RxCodes.parameter;

    // Stratix 10 takes the rate with 4 decimals; its reference clock is scaled with the rounded
    // rate so that their ratio stays exact.
    const double reference = ReferenceMHz();
    double receiverReference = reference;
    int decimals = 6;
    if (m_linkSettings->Fpga()->IsStratix10()) {
        decimals = 4;
        // Computes rounded rate * reference / rate. With a rate of 2000.00004 and a reference of
        // 100.000002 the ratio is 20; the rate rounds to 2000.0000 and the reference becomes 100,
        // which keeps the ratio at 20. Leaving the reference unscaled would pair it with a rate
        // that is no longer its multiple.
        receiverReference = double(qint64(rate * 10000.0 + 0.5)) / (rate / reference) / 10000.0;
    }
    // The rate is handed over as ready text, because a double would go through ReplaceDouble and
    // lose the chosen number of decimals.
    return Fill(text, module,
                {{QStringLiteral("<DEVICE>"), Part()},
                 {QStringLiteral("<VCCR_GXB>"), SupplyText()},
                 {QStringLiteral("<REFERENCE_CLOCK_FREQ>"), receiverReference},
                 {QStringLiteral("<RX_RATE>"), QString::number(rate, 'f', decimals)},
                 {QStringLiteral("<PCS_PMA_WIDTH>"), width},
                 {QStringLiteral("<RX_FULL>"), width == 32 ? 5 : 10},
                 {QStringLiteral("<IP_FILE_PATH>"), m_templateFolder}},
                RxCodes);
}

quint32 IPGenTransceiverAltQPro::GenerateReset()
{
    const QString module = QStringLiteral("vdr_xcvr_rst");
    TemplateText text;
    if (text.Load(QStringLiteral("%1/%2_x.tcl").arg(m_templateFolder, module)) != 0)
        return ResetCodes.read;
    // The conversion to quint64 drops the fraction, it does not round: 214.84 MHz is written as
    // 214.
    Tags tags{{QStringLiteral("<DEVICE>"), Part()},
              {QStringLiteral("<FREERUN_CLOCK_FREQ>"), QVariant::fromValue(quint64(DividedMHz()))}};
    QString version;
    // The result is not examined, since Run ends on a failed version read before it reaches this
    // operation.
    QuartusVersion(version, false);
    const QString tileTag = QStringLiteral("<TILE_TYPE>");
    // The tag is added only if the template contains it, because Fill treats a failed replacement
    // as an error. Of the Stratix 10 parts, only one that both ends in S1 and reports "L-Tile"
    // gets l_tile; every other combination gets h_tile.
    if (VersionMajor(version) > 17 && text.Contains(tileTag) && m_linkSettings->Fpga()->IsStratix10()) {
        const bool lTile = PartSuffixIsS1(Part()) && m_linkSettings->Fpga()->TileType() == QLatin1String("L-Tile");
        tags.append({tileTag, lTile ? QStringLiteral("l_tile") : QStringLiteral("h_tile")});
    }
    tags.append({QStringLiteral("<IP_FILE_PATH>"), m_templateFolder});
    return Fill(text, module, tags, ResetCodes);
}

quint32 IPGenTransceiverAltQPro::FinishRxList()
{
    // The receiver script is complete after GenerateRx, so this last operation of the base
    // sequence has nothing to add.
    return 0;
}
