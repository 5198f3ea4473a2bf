#pragma once

#include <QtGlobal>

// The divider set of a Xilinx transceiver PLL for one (reference clock, line rate) pair.
struct PllSettings
{
    quint64 RefClk = 0;
    quint64 LineRate = 0;
    int M = 1;        // reference-clock divider
    quint8 PllKind = 0; // 0 channel PLL, 1 quad PLL
    quint8 Dfe = 0;   // 1 DFE, 0 LPM
    int N2 = 1;       // feedback divider
    int N1 = 1;       // second feedback divider
    int F = 1;        // VCO factor
    quint64 Vco = 0;
    int TxOutDiv = 1;
    int RxOutDiv = 1;
};
