/*
 * Holds the limit texts that the PLL classes pick from, and turns an output divider into a row
 * position and then into a range.
 */
#include "devices/transceivers/ultrascale/UltraScaleLimits.h"

#include "devices/transceivers/pll/LimitText.h"

namespace UltraScaleLimits {

// The fifth entry is null, so a channel PLL gets no range at divider 16. These const arrays have
// external linkage only because the header declares them extern first.
Row CpllMin = {"4.0", "2.0", "1.0", "0.5", nullptr};
Row CpllWide = {"12.5", "6.25", "3.125", "1.5625", nullptr};
Row CpllNarrow = {"8.5", "4.25", "2.125", "1.0625", nullptr};
Row Qpll0Min = {"9.8", "4.9", "2.45", "1.225", "0.6125"};
Row Qpll1Min = {"8.0", "4.0", "2.0", "1.0", "0.5"};

namespace {

int DivIndex(int outDiv)
{
    switch (outDiv) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return -1;
    }
}

} // namespace

void QuadVcoRange(int qpllNumber, quint64 *min, quint64 *max)
{
    if (qpllNumber == 1)
        SetGigaRange(min, max, "9.8", "16.375");
    else
        SetGigaRange(min, max, "8.0", "13.0");
}

// Divider 4 has index 2, so CpllMin with CpllWide gives 1.0 to 3.125 Gb/s.
void SetRange(quint64 *min, quint64 *max, int outDiv, const char *const *minRow,
              const char *const *maxRow)
{
    *min = 0;
    *max = 0;
    const int i = DivIndex(outDiv);
    // The index and the row pointer are tested before the entry is read, so an unknown divider or
    // a null row ends here with 0 and 0.
    if (i < 0 || !minRow || !minRow[i])
        return;
    *min = GigaLimit(minRow[i]);
    if (maxRow && maxRow[i])
        *max = GigaLimit(maxRow[i]);
}

QList<int> SeventeenFbDivs()
{
    return {16, 20, 32, 40, 60, 64, 66, 80, 84, 90, 96, 100, 112, 120, 125, 150, 160};
}

QList<int> FbDivs16To160()
{
    QList<int> divs;
    // Both ends count: 160 - 16 + 1 = 145.
    divs.reserve(145);
    for (int n = 16; n <= 160; ++n)
        divs.append(n);
    return divs;
}

} // namespace UltraScaleLimits
