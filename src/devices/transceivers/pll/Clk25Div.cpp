/*
 * Rounds down to whole MHz, then divides rounding up: 156.25 MHz becomes 156, giving 7.
 */
#include "devices/transceivers/pll/Clk25Div.h"

void Clk25Div::Set(quint64 refClkHz)
{
    constexpr quint64 MaxDiv = 32;
    const quint64 mhz = refClkHz / 1000000;
    if (mhz <= 25) {
        m_value = 1;
        return;
    }
    const quint64 n = (mhz + 24) / 25;
    m_value = int(n < MaxDiv ? n : MaxDiv);
}
