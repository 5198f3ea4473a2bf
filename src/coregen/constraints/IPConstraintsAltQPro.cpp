/*
 * Gives a reference-clock pin the LVDS standard and AC-coupled termination, and passes lane pins
 * on to the assignments shared with Quartus Standard.
 */
#include "coregen/constraints/IPConstraintsAltQPro.h"

#include "foundation/text/TclQuote.h"

#include <QTextStream>

IPConstraintsAltQPro::IPConstraintsAltQPro() = default;

IPConstraintsAltQPro::~IPConstraintsAltQPro() = default;

void IPConstraintsAltQPro::RefClockIoConstraints(QTextStream &out, const QString &port)
{
    out << QStringLiteral("set_instance_assignment -name IO_STANDARD LVDS -to %1\n").arg(TclQuote(port));
    // Quartus Standard writes XCVR_A10_REFCLK_TERM_TRISTATE at this point instead.
    out << QStringLiteral("set_instance_assignment -name XCVR_REFCLK_PIN_TERMINATION AC_COUPLING -to %1\n").arg(TclQuote(port));
}

void IPConstraintsAltQPro::TransceiverIoConstraints(QTextStream &out, const QString &port)
{
    WriteTransceiverIo(out, port);
}
