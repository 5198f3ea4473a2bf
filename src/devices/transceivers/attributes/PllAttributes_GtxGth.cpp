/*
 * Computes the codes that the 7-series GTX and GTH share. The link width is read from the switch
 * file once, at construction, and each Compute then resets and refills the codes. Compute calls
 * the derived class's ComputeRxCdr, which hands its own table and word array back to LookUpRxCdr.
 * Codes are filled for both PLLs, but the result depends only on the one in use.
 */
#include "devices/transceivers/attributes/PllAttributes_GtxGth.h"

#include "devices/transceivers/attributes/CodeTables.h"
#include "devices/transceivers/cdr/RxCdrProbe.h"
#include "devices/transceivers/pll/LimitText.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "foundation/app/DbgCfgIni.h"

namespace {

// Any line naming "LinkWidth" whose third word is 64 selects the 64-bit link width; a later line
// never takes it back.
bool ReadWideLink(const QString &switchFile)
{
    const DbgCfgIni ini(switchFile.isEmpty() ? DbgCfgIni::DefaultPath() : switchFile);
    const QList<QStringList> lines =
        ini.MatchingLines(QStringLiteral("LinkWidth"), DbgCfgIni::KeyMatch::Containment);
    for (const QStringList &words : lines) {
        bool ok = false;
        // The size test guards the access to the third word, and ok rejects text that is no
        // number.
        if (words.size() > 2 && words.at(2).trimmed().toInt(&ok, 10) == 64 && ok)
            return true;
    }
    return false;
}

} // namespace

PllAttributes_GtxGth::PllAttributes_GtxGth(CfgDBLinkSettings *linkSettings,
                                           const QString &switchFile)
    : PllAttributes(linkSettings)
    , WideLink(ReadWideLink(switchFile))
{
}

bool PllAttributes_GtxGth::Compute(const PllSettings &s)
{
    PllAttributes::Compute(s);
    // Lookups that fail leave their code alone, so the reset keeps values of an earlier call out.
    QpllRefClkDivCode = QpllCfgLow = QpllCfgHigh = QpllFbDivCode = QpllFbDivRatio = 0;
    RxClk25DivCode = CpllRefClkDivCode = CpllFbDiv45Code = CpllFbDivCode = 0;
    TxClk25DivCode = TxOutDivCode = RxOutDivCode = RxIntDataWidth = DataWidthCode = 0;

    const bool quad = s.PllKind != 0;
    bool pllComplete = CodeTables::DividerCode(s.M, &QpllRefClkDivCode);
    QpllCfgHigh = 0x0068;
    bool quadComplete = true;
    if (!quad) {
        QpllCfgLow = 0x01C1;
    } else if (GigaLimit("5.93") <= s.Vco && s.Vco <= GigaLimit("8.0")) {
        QpllCfgLow = 0x01C1;
    } else if (GigaLimit("9.80") <= s.Vco && s.Vco <= GigaLimit("12.5")) {
        QpllCfgLow = 0x0181;
    } else {
        quadComplete = false;
    }
    // The lookup comes before && so that the code is written even when the VCO fits no band.
    quadComplete = CodeTables::QpllFbDivCode(s.N2, &QpllFbDivCode) && quadComplete;
    // Only a feedback divider of 66 clears the ratio bit.
    QpllFbDivRatio = s.N2 == 66 ? 0 : 1;
    RxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    CpllRefClkDivCode = QpllRefClkDivCode;
    bool channelPllComplete = CodeTables::FbDiv45Code(s.N1, &CpllFbDiv45Code);
    channelPllComplete = CodeTables::DividerCode(s.N2, &CpllFbDivCode) && channelPllComplete;
    TxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    bool channelComplete = CodeTables::OutDivCode(s.TxOutDiv, 16, &TxOutDivCode);
    channelComplete = CodeTables::OutDivCode(s.RxOutDiv, 16, &RxOutDivCode) && channelComplete;
    RxIntDataWidth = 1;
    DataWidthCode = WideLink ? 6 : 4;
    const bool cdrFound = ComputeRxCdr(s);

    // A divider that only the unused PLL cannot express does no harm: N2 = 66 has a quad code but
    // no channel code, and is accepted for the quad PLL.
    pllComplete = pllComplete && (quad ? quadComplete : channelPllComplete);
    return pllComplete && channelComplete && cdrFound;
}

bool PllAttributes_GtxGth::LookUpRxCdr(const RxCdrProbe &table, const PllSettings &s,
                                       quint16 *words, int count)
{
    for (int i = 0; i < count; ++i)
        words[i] = 0;
    const QString mode = s.Dfe ? QStringLiteral("DFE") : QStringLiteral("LPM");
    // The tolerance is fixed at 200 ppm, so rows with another value are never found from here.
    const RxCdrProbeItem *row = table.Find(s.RxOutDiv, s.LineRate, mode, 200);
    if (!row)
        return false;
    const QList<quint64> hex = HexWords(row->Value());
    // Copies no more than both sides hold; words the row does not supply stay 0, and surplus ones
    // are dropped.
    for (int i = 0; i < count && i < hex.size(); ++i)
        words[i] = quint16(hex.at(i));
    return true;
}
