#pragma once

#include "devices/transceivers/link/Mgt.h"

// A transceiver model whose reference clocks reach from 1 Hz to 1 GHz, so that the configuration
// check's clock test passes unless the band of the clock output is what it meets.
class WideRangeModel : public Mgt
{
public:
    QList<quint64> LineRates() override { return {}; }
    bool IsLineRateSupported(quint64) override { return false; }
    QList<quint64> RefClocksForLineRate(quint64) override { return {}; }
    void RefClockRange(quint64 *min, quint64 *max) override
    {
        *min = 1;
        *max = 1000000000;
    }
};
