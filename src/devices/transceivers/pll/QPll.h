#pragma once

#include "devices/transceivers/pll/PllXil.h"

// The quad PLL of a Xilinx transceiver. A quad may hold two (QPLL0 and QPLL1); QpllNumber (1 or 2)
// says which one the object stands for, and the searches try both, QPLL0 first. The one that
// solved stays selected.
class QPll : public PllXil
{
public:
    using PllXil::PllXil;

    QString Name() const override { return QStringLiteral("QPLL"); }
    int PllKind() const override { return 1; }
    QList<int> RefClkDivs() const override { return {1, 2, 3, 4}; }
    QList<int> FbDivs() const override { return {16, 20, 32, 40, 64, 66, 80, 100}; }
    QList<int> VcoFactors() const override { return {2}; }
    QList<int> OutDivs() const override { return {1, 2, 4, 8, 16}; }

    bool IsLineRateSupported(quint64 rate) override;
    QList<quint64> LineRates() override;
    QList<quint64> RefClocksForLineRate(quint64 rate) override;
    int SolveDividers(quint64 refClk, quint64 rate, PllSettings *out) override;
    PllAttributes *Attributes(quint64 refClk, quint64 rate, bool dfe) override;

    // 0 for QPLL0, 1 for QPLL1.
    virtual int QpllIndex() const { return m_qpllNumber - 1; }
    void SetQpllIndex(int index) { m_qpllNumber = index + 1; }
    int QpllNumber() const { return m_qpllNumber; }

private:
    int m_qpllNumber = 1;
};
