/*
 * Turns PLL settings into UltraScale attribute codes, for the quad and the channel PLL alike,
 * whichever is in use.
 */
#include "devices/transceivers/attributes/PllAttributes_GthuGtyu.h"

#include "devices/transceivers/attributes/CodeTables.h"
#include "devices/transceivers/pll/PllSettings.h"

bool PllAttributes_GthuGtyu::Compute(const PllSettings &s)
{
    PllAttributes::Compute(s);
    QpllRefClkDivCode = QpllFbDiv = RxClk25DivCode = CpllRefClkDivCode = 0;
    CpllFbDiv45Code = CpllFbDivCode = TxClk25DivCode = TxOutDivCode = RxOutDivCode = 0;

    bool complete = CodeTables::DividerCode(s.M, &QpllRefClkDivCode);
    // The code is the divider less 2: 66 gives 64.
    QpllFbDiv = quint16(quint16(s.N2 & 0xFFFF) - 2);
    RxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    CpllRefClkDivCode = QpllRefClkDivCode;
    bool channelPllComplete = CodeTables::FbDiv45Code(s.N1, &CpllFbDiv45Code);
    // The lookup stands left of && so that it runs even after a miss.
    channelPllComplete = CodeTables::DividerCode(s.N2, &CpllFbDivCode) && channelPllComplete;
    TxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    complete = CodeTables::OutDivCode(s.TxOutDiv, 32, &TxOutDivCode) && complete;
    complete = CodeTables::OutDivCode(s.RxOutDiv, 32, &RxOutDivCode) && complete;
    // Missing channel PLL codes count only when PllKind is 0.
    return complete && (s.PllKind != 0 || channelPllComplete);
}
