/*
 * Turns PLL settings into the GTP's attribute codes, and reports false when a divider has no code.
 */
#include "devices/transceivers/attributes/PllAttributes_Gtp.h"

#include "devices/transceivers/attributes/CodeTables.h"
#include "devices/transceivers/pll/PllSettings.h"

bool PllAttributes_Gtp::Compute(const PllSettings &s)
{
    PllAttributes::Compute(s);
    // A failed lookup leaves its code alone, so without this reset a value from an earlier Compute
    // would remain.
    PllRefClkDivCode = PllCfgLow = PllCfgHigh = PllFbDiv45Code = PllFbDivCode = 0;
    RxClk25DivCode = TxClk25DivCode = TxOutDivCode = RxOutDivCode = 0;

    bool complete = CodeTables::GtpRefClkDivCode(s.M, &PllRefClkDivCode);
    PllCfgLow = 0x01C1;
    PllCfgHigh = 0x0068;
    complete = CodeTables::FbDiv45Code(s.N1, &PllFbDiv45Code) && complete;
    complete = CodeTables::GtpFbDivCode(s.N2, &PllFbDivCode) && complete;
    RxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    TxClk25DivCode = quint16(Clk25Div(s.RefClk) - 1);
    // Output dividers end at 8 here, so 16 makes the result incomplete.
    complete = CodeTables::OutDivCode(s.TxOutDiv, 8, &TxOutDivCode) && complete;
    complete = CodeTables::OutDivCode(s.RxOutDiv, 8, &RxOutDivCode) && complete;
    return complete;
}
