#pragma once

#include "devices/transceivers/pll/PllXil.h"

// The channel PLL of a Xilinx transceiver: VCO 1.6 to 3.3 GHz unless the family says otherwise.
class CPll : public PllXil
{
public:
    using PllXil::PllXil;

    QString Name() const override { return QStringLiteral("CPLL"); }
    int PllKind() const override { return 0; }
    void VcoRange(quint64 *min, quint64 *max) const override;
    QList<int> RefClkDivs() const override { return {1, 2}; }
    QList<int> FbDivs() const override { return {1, 2, 3, 4, 5}; }
    QList<int> FbDiv45s() const override { return {4, 5}; }
    QList<int> OutDivs() const override { return {1, 2, 4, 8}; }
};
