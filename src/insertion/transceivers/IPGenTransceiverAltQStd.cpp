/*
 * Writes the link settings into the .qsys files of the transceiver blocks. Each Generate operation
 * only assembles parameter names with their texts and chooses an attempt mode; EditFile does the
 * loading, setting and saving. Since a file is saved under the path it was loaded from, the
 * shipped version is replaced by the edited one. SetOutputFolder must precede the Generate
 * operations, and SetConfiguration must precede them too because every value comes from the link
 * settings.
 */
#include "insertion/transceivers/IPGenTransceiverAltQStd.h"

#include "insertion/base/XmlFile.h"
#include "project/CfgDB.h"

// Needed before C++17, as EditFile takes the codes by const reference.
constexpr IPGenTransceiverAltQStd::Codes IPGenTransceiverAltQStd::PllCodes;
constexpr IPGenTransceiverAltQStd::Codes IPGenTransceiverAltQStd::TxCodes;
constexpr IPGenTransceiverAltQStd::Codes IPGenTransceiverAltQStd::RxCodes;
constexpr IPGenTransceiverAltQStd::Codes IPGenTransceiverAltQStd::RefClkDivCodes;
constexpr IPGenTransceiverAltQStd::Codes IPGenTransceiverAltQStd::ResetCodes;

void IPGenTransceiverAltQStd::SetOutputFolder(const QString &workFolder)
{
    m_templateFolder = QStringLiteral("%1/src/aa10").arg(workFolder);
}

// The attempt mode affects only how many parameters are tried after a miss. Whatever the mode, one
// miss leads to the parameter code and Save is not reached, so the file on disk keeps its earlier
// content.
quint32 IPGenTransceiverAltQStd::EditFile(const QString &module, const Parameters &parameters,
                                          Attempt attempt, const Codes &codes)
{
    const QString path = QStringLiteral("%1/%2.qsys").arg(m_templateFolder, module);
    XmlFile file;
    if (file.Load(path) != 0)
        return codes.read;
    const QStringList tagPath{QStringLiteral("system"), QStringLiteral("module"), QStringLiteral("parameter")};
    bool allSet = true;
    for (int i = 0; i < parameters.size(); ++i) {
        if (file.SetValue(tagPath, parameters.at(i).first, parameters.at(i).second))
            continue;
        allSet = false;
        // With FirstThenAll a miss at index 0 stops the loop, while a miss at index 1 still lets
        // index 2 and later be tried.
        if (attempt == Attempt::UntilMissing || (attempt == Attempt::FirstThenAll && i == 0))
            break;
    }
    if (!allSet)
        return codes.parameter;
    QString why;
    return file.Save(path, &why) == 0 ? 0 : LogWriteFailure(codes.write, why);
}

quint32 IPGenTransceiverAltQStd::GenerateAtxPll()
{
    return EditFile(QStringLiteral("vdr_xcvr_atxpll"),
                    {{QStringLiteral("set_auto_reference_clock_frequency"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("set_output_clock_frequency"), FormatDouble(SerialClockMHz())}},
                    Attempt::UntilMissing, PllCodes);
}

quint32 IPGenTransceiverAltQStd::GenerateFPll()
{
    // The desired and the actual reference frequency get the same text, so the two settings cannot
    // disagree.
    return EditFile(QStringLiteral("vdr_xcvr_fpll"),
                    {{QStringLiteral("gui_desired_refclk_frequency"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("gui_actual_refclk_frequency"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("gui_hssi_output_clock_frequency"), FormatDouble(SerialClockMHz())}},
                    Attempt::UntilMissing, PllCodes);
}

quint32 IPGenTransceiverAltQStd::GenerateRefClkDiv()
{
    return EditFile(QStringLiteral("vdr_refclk_div"),
                    {{QStringLiteral("gui_desired_refclk_frequency"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("gui_reference_clock_frequency"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("gui_desired_outclk0_frequency"), FormatDouble(DividedMHz())}},
                    Attempt::UntilMissing, RefClkDivCodes);
}

quint32 IPGenTransceiverAltQStd::GenerateTx()
{
    // One width serves both the PMA and the PLD side, so both interfaces of the transmitter stay
    // equally wide.
    const QString width = QString::number(DataWidth());
    return EditFile(QStringLiteral("vdr_xcvr_tx"),
                    {{QStringLiteral("set_cdr_refclk_freq"), FormatDouble(ReferenceMHz())},
                     {QStringLiteral("set_data_rate"), FormatDouble(RateMbps())},
                     {QStringLiteral("enh_pcs_pma_width"), width},
                     {QStringLiteral("enh_pld_pcs_width"), width},
                     {QStringLiteral("anlg_voltage"), SupplyText()}},
                    Attempt::All, TxCodes);
}

quint32 IPGenTransceiverAltQStd::GenerateRx()
{
    // Tested before the file is opened, so an absent or unreadable receiver file does not matter
    // for a link of another type.
    if (!HasTransceiverReceiver())
        return 0;
    // A rate that is not positive cannot be fitted into the receiver's range (nor divided by a
    // division that is not): the rate parameter has no value to take.
    double rate = 0.0;
    int width = 0;
    const bool symLink = m_linkSettings->Downstream()->SymLink();
    // The width is asked for only with SymLink on; with it off, a division that is not positive is
    // no obstacle, as the rate is then fitted by halving or doubling.
    if (!ReceiverRate(&rate) || (symLink && !ReceiverDataWidth(&width)))
        return RxCodes.parameter;
    Parameters parameters{{QStringLiteral("set_cdr_refclk_freq"), FormatDouble(ReferenceMHz())},
                          {QStringLiteral("set_data_rate"), FormatDouble(rate)}};
    // Without SymLink the two width parameters are not touched and keep the values of the shipped
    // file.
    if (symLink) {
        parameters.append({QStringLiteral("enh_pcs_pma_width"), QString::number(width)});
        parameters.append({QStringLiteral("enh_pld_pcs_width"), QString::number(width)});
    }
    parameters.append({QStringLiteral("anlg_voltage"), SupplyText()});
    // The reference clock stands first in the list, so it is the parameter whose absence ends the
    // attempt at once.
    return EditFile(QStringLiteral("vdr_xcvr_rx"), parameters, Attempt::FirstThenAll, RxCodes);
}

quint32 IPGenTransceiverAltQStd::GenerateReset()
{
    // The cast cuts the fraction off: a divided clock of 214.84 MHz is written as "214".
    return EditFile(QStringLiteral("vdr_xcvr_rst"),
                    {{QStringLiteral("SYS_CLK_IN_MHZ"), QString::number(quint64(DividedMHz()))}},
                    Attempt::UntilMissing, ResetCodes);
}

quint32 IPGenTransceiverAltQStd::FinishRxList()
{
    // GenerateRx leaves no work over, so success is reported directly.
    return 0;
}
