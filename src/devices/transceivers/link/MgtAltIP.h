#pragma once

#include "devices/transceivers/link/Mgt.h"

class DeviceAC;

// The user FPGA's end on Zevod devices: the fPLL of the family ("Cyclone 10", "Arria 10",
// "Stratix 10"), brought up to date with the link settings before every query.
class MgtAltIP : public Mgt
{
public:
    QList<quint64> LineRates() override;
    bool IsLineRateSupported(quint64 rate) override;
    QList<quint64> RefClocksForLineRate(quint64 rate) override;
    void RefClockRange(quint64 *min, quint64 *max) override;

    // Builds or reuses the family's fPLL and loads the device into it; another family drops the
    // model. The model's limits, or null without a model.
    DeviceAC *UpdatePll();
};
