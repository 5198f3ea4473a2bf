#pragma once

#include <QtGlobal>

// Register codes of divider values. Each lookup writes the code and answers true, or answers false
// and leaves *code alone when the value has none.
namespace CodeTables {

// Reference-clock and channel feedback dividers (7-series GTX/GTH, UltraScale): 1 gives 16, 2 gives
// 0, 3 gives 1, 4 gives 2, 5 gives 3, 6 gives 5, 8 gives 6, 10 gives 7, 12 gives 13, 16 gives 14,
// 20 gives 15.
bool DividerCode(int value, quint16 *code);
// Output dividers 1, 2, 4, ... up to maxDiv give 0, 1, 2, ...
bool OutDivCode(int value, int maxDiv, quint16 *code);
// The second feedback divider: 4 gives 0, 5 gives 1.
bool FbDiv45Code(int value, quint16 *code);
// The 7-series GTX/GTH quad PLL feedback divider.
bool QpllFbDivCode(int n2, quint16 *code);
// The Artix-7 GTP PLL dividers: reference clock (1 gives 16, 2 gives 0) and feedback (1 to 5).
bool GtpRefClkDivCode(int value, quint16 *code);
bool GtpFbDivCode(int value, quint16 *code);

} // namespace CodeTables
