/*
 * Gives a reference-clock pin the LVDS standard and switches its termination tristate off, and
 * passes lane pins on to the assignments shared with Quartus Pro.
 */
#include "coregen/constraints/IPConstraintsAltQStd.h"

#include "foundation/text/TclQuote.h"

#include <QTextStream>

IPConstraintsAltQStd::IPConstraintsAltQStd() = default;

IPConstraintsAltQStd::~IPConstraintsAltQStd() = default;

void IPConstraintsAltQStd::RefClockIoConstraints(QTextStream &out, const QString &port)
{
    out << QStringLiteral("set_instance_assignment -name IO_STANDARD LVDS -to %1\n").arg(TclQuote(port));
    // Quartus Pro writes XCVR_REFCLK_PIN_TERMINATION at this point instead.
    out << QStringLiteral("set_instance_assignment -name XCVR_A10_REFCLK_TERM_TRISTATE TRISTATE_OFF -to %1\n").arg(TclQuote(port));
}

void IPConstraintsAltQStd::TransceiverIoConstraints(QTextStream &out, const QString &port)
{
    WriteTransceiverIo(out, port);
}
