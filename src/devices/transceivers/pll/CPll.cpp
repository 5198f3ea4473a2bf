/*
 * Supplies the default VCO limits, converted from GHz text to Hz.
 */
#include "devices/transceivers/pll/CPll.h"

#include "devices/transceivers/pll/LimitText.h"

void CPll::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "1.6", "3.3");
}
