#pragma once

#include "devices/transceivers/link/MgtXil.h"

// The user FPGA's end on Xilinx devices. Its kind is the upstream record's IpUsesQpll, and it
// honours the user's PLL choice XilPllType: 0 automatic (channel PLL, else quad PLL), 1 channel
// PLL only, 2 quad PLL only; any other choice supports nothing.
class MgtXilIP : public MgtXil
{
public:
    // The kind is restored.
    QList<quint64> LineRates() override;
    bool IsLineRateSupported(quint64 rate) override;
    // The kind is left at the one used last.
    QList<quint64> RefClocksForLineRate(quint64 rate) override;
    // Always LPM.
    PllAttributes *PllAttributesFor(quint64 refClk, quint64 rate) override;
    void SetPllKind(int kind) override;
    int PllKind() const override;
    int CreatePll() override;

private:
    int XilPllType() const;
};
