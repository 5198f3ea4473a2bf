/*
 * Sets the Artix-7 GTP bands, which ignore the QPLL number, and chooses the line-rate table by
 * core voltage and speed grade.
 */
#include "devices/transceivers/series7/QPll_Artix7.h"

#include "devices/transceivers/pll/LimitText.h"
#include "devices/transceivers/series7/Series7Limits.h"

QPll_Artix7::QPll_Artix7(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Artix7::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Artix7::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "1.6", "3.3");
}

void QPll_Artix7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    // The voltage outranks the grade: a grade 2 part at 900 mV gets the low table, where divider 1
    // ends at 3.75 Gb/s instead of 6.6.
    if (CoreVoltage() != 900 && (HasDigit(grade, '3') || HasDigit(grade, '2'))) {
        Series7Limits::FullLineRateRange(min, max, outDiv);
    } else if (CoreVoltage() == 900 || HasDigit(grade, '1')) {
        Series7Limits::GtpLowLineRateRange(min, max, outDiv);
    } else {
        *min = *max = 0;
    }
}
