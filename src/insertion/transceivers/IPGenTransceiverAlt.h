#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>

class CfgDB;
class CfgDBLinkSettings;

// The transceiver step of a Quartus generation: writes the project's link settings into the six
// transceiver IP blocks of the debug core (ATX PLL, fPLL, reference-clock divider, transmitter,
// receiver, reset controller) in the family template folder that the generation unpacked. The
// Standard variant edits the shipped .qsys files in place; the Pro variant fills Tcl templates.
// The step has no progress row and logs nothing: each operation returns 0 or its error code.
class IPGenTransceiverAlt : public IpInsertBase
{
public:
    // The error codes of one IP block: its file cannot be read, a parameter or tag has no value,
    // the result cannot be written.
    struct Codes
    {
        quint32 read;
        quint32 parameter;
        quint32 write;
    };

    IPGenTransceiverAlt() = default;

    // Keeps the link settings of the project's core-insertion section (borrowed).
    void SetConfiguration(CfgDB *project);
    // The template folder below the run's work folder.
    virtual void SetOutputFolder(const QString &workFolder) = 0;

    // fPLL, ATX PLL, reference-clock divider, transmitter, receiver, reset controller and the
    // receiver list, stopping at the first failure, whose code it returns.
    virtual quint32 Run();
    virtual quint32 GenerateAtxPll() = 0;
    virtual quint32 GenerateFPll() = 0;
    virtual quint32 GenerateRefClkDiv() = 0;
    virtual quint32 GenerateTx() = 0;
    virtual quint32 GenerateRx() = 0;
    virtual quint32 GenerateReset() = 0;
    virtual quint32 FinishRxList() = 0;

    // The number text of every non-integer setting: 6 decimals, trailing zeros dropped, one kept.
    static QString FormatDouble(double value);
    // The supply text of a transceiver supply in mV: "0_9V", "1_0V", "1_1V", else empty.
    static QString VccGxbText(int millivolts);
    // The divider of the free-running clock: 1 while the reference clock rounded to whole MHz is
    // at most 249, else the smallest k for which that value / k is at most 249.
    static quint64 DividerK(quint64 referenceClockHz);
    // The receiver's rate in Mb/s: the line rate divided by the line-rate division with SymLink
    // on, else halved or doubled into (1600, 3200]. False for a rate or division that is not
    // positive (the fitting could never end).
    static bool ReceiverRateMbps(quint64 lineRate, bool symLink, int division, double *rate);

protected:
    // The values of the settings, from the link settings.
    quint64 ReferenceClock() const;
    quint64 LineRate() const;
    double ReferenceMHz() const;
    double SerialClockMHz() const;
    double RateMbps() const;
    int DataWidth() const;
    double DividedMHz() const;
    QString SupplyText() const;
    // The receiver's rate and data width; false as above, and for the width without a positive
    // line-rate division.
    bool ReceiverRate(double *rate) const;
    bool ReceiverDataWidth(int *width) const;
    // The downstream link is a transceiver link.
    bool HasTransceiverReceiver() const;

    CfgDBLinkSettings *m_linkSettings = nullptr;
    QString m_templateFolder;
};
