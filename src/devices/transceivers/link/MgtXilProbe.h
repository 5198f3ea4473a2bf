#pragma once

#include "devices/transceivers/link/MgtXil.h"

// The probe's end: a Kintex-7 "ffg676" "-3" with four GTX lanes. Its kind is the upstream record's
// ProbeUsesQpll.
class MgtXilProbe : public MgtXil
{
public:
    // No clock found.
    static constexpr quint64 NoRefClock = ~quint64(0);

    PllAttributes *PllAttributesFor(quint64 refClk, quint64 rate) override;
    void SetPllKind(int kind) override;
    int PllKind() const override;
    int CreatePll() override;

    // The receiver equalisation: true DFE, false LPM.
    void SetDfe(bool dfe) { m_dfe = dfe; }
    bool Dfe() const { return m_dfe; }
    quint64 RefClk() const { return m_refClk; }

    // The clock for the probe's oscillator (above 10 and below 280 MHz) that reaches the rate:
    // the first above 100 MHz, else the first; NoRefClock when none.
    quint64 PickRefClock(quint64 rate);
    // Picks the clock for the link's line rate, keeps it and rebuilds the PLL model from it.
    quint64 SelectRefClock();
    // The per-lane receiver words, then the PLL's words for the attribute object.
    void ProbeDrpWrites(const PllAttributes *attrs, quint64 rate, QList<quint64> *out);

private:
    quint64 m_refClk = 0;
    bool m_dfe = false;
};
