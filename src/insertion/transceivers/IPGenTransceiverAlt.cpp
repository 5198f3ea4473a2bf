/*
 * Turns the project's link settings into the numbers and texts that the transceiver IP blocks
 * need, and runs the generating operations one after another. The protected getters read the clock
 * and downstream sections through the borrowed settings pointer, so SetConfiguration has to come
 * before them. The static helpers hold the arithmetic and depend on their arguments alone, while
 * the subclasses decide where the values are written.
 */
#include "insertion/transceivers/IPGenTransceiverAlt.h"

#include "insertion/base/TemplateText.h"
#include "project/CfgDB.h"

quint32 IPGenTransceiverAlt::Run()
{
    // The array order is the execution order; a nonzero code leaves the later blocks ungenerated.
    for (quint32 (IPGenTransceiverAlt::*generate)() :
         {&IPGenTransceiverAlt::GenerateFPll, &IPGenTransceiverAlt::GenerateAtxPll,
          &IPGenTransceiverAlt::GenerateRefClkDiv, &IPGenTransceiverAlt::GenerateTx,
          &IPGenTransceiverAlt::GenerateRx, &IPGenTransceiverAlt::GenerateReset,
          &IPGenTransceiverAlt::FinishRxList}) {
        const quint32 rc = (this->*generate)();
        if (rc != 0)
            return rc;
    }
    return 0;
}

void IPGenTransceiverAlt::SetConfiguration(CfgDB *project)
{
    m_linkSettings = project->CoreInsertion()->LinkSettings();
}

QString IPGenTransceiverAlt::FormatDouble(double value)
{
    return TemplateText::FormatDouble(value);
}

QString IPGenTransceiverAlt::VccGxbText(int millivolts)
{
    return TemplateText::VccGxbText(millivolts);
}

quint64 IPGenTransceiverAlt::DividerK(quint64 referenceClockHz)
{
    // Rounds half up to whole MHz: 644530000 Hz gives 645, hence 645 / 250 + 1 = 3 (645 / 3 =
    // 215), while 250 gives 2.
    const quint64 mhz = referenceClockHz / 1000000 + (referenceClockHz % 1000000 >= 500000 ? 1 : 0);
    // The smallest k with mhz / k <= 249 (integer division), i.e. mhz < 250 k.
    return mhz <= 249 ? 1 : mhz / 250 + 1;
}

bool IPGenTransceiverAlt::ReceiverRateMbps(quint64 lineRate, bool symLink, int division, double *rate)
{
    double e = double(lineRate) / 1000000.0;
    if (!(e > 0.0))
        return false;
    if (symLink) {
        if (division <= 0)
            return false;
        e /= division;
    } else {
        // 10312.5 is halved to 5156.25, then to 2578.125. A rate of exactly 1600 is doubled to
        // 3200 below and stays there, since the upper bound is inclusive.
        while (e > 3200.0)
            e /= 2.0;
        while (e <= 1600.0)
            e *= 2.0;
    }
    *rate = e;
    return true;
}

quint64 IPGenTransceiverAlt::ReferenceClock() const
{
    return quint64(m_linkSettings->RefClock()->Frequency());
}

quint64 IPGenTransceiverAlt::LineRate() const
{
    return quint64(m_linkSettings->RefClock()->LineRate());
}

double IPGenTransceiverAlt::ReferenceMHz() const
{
    return double(ReferenceClock()) / 1000000.0;
}

double IPGenTransceiverAlt::SerialClockMHz() const
{
    // Half the line rate: 10312500000 gives 5156.25 MHz.
    return double(LineRate()) * 0.5 / 1000000.0;
}

double IPGenTransceiverAlt::RateMbps() const
{
    return double(LineRate()) / 1000000.0;
}

int IPGenTransceiverAlt::DataWidth() const
{
    return m_linkSettings->Upstream()->GtDataWidthForLineRate(qint64(LineRate()));
}

double IPGenTransceiverAlt::DividedMHz() const
{
    return ReferenceMHz() / double(DividerK(ReferenceClock()));
}

QString IPGenTransceiverAlt::SupplyText() const
{
    return VccGxbText(m_linkSettings->RefClock()->VccGxb());
}

bool IPGenTransceiverAlt::ReceiverRate(double *rate) const
{
    const CfgDBDownstream *downstream = m_linkSettings->Downstream();
    return ReceiverRateMbps(LineRate(), downstream->SymLink(), downstream->LinkRateDivision(), rate);
}

bool IPGenTransceiverAlt::ReceiverDataWidth(int *width) const
{
    const int division = m_linkSettings->Downstream()->LinkRateDivision();
    // Checked before the cast to quint64, where a negative division would wrap to a huge divisor
    // and zero would divide by zero.
    if (division <= 0)
        return false;
    *width = m_linkSettings->Upstream()->GtDataWidthForLineRate(qint64(LineRate() / quint64(division)));
    return true;
}

bool IPGenTransceiverAlt::HasTransceiverReceiver() const
{
    return m_linkSettings->Downstream()->LinkType() == 1;
}
