/*
 * Turns the project's capture units and link settings into one ordered list of port records that
 * the text writers render. CorePortList builds it from the given options; VerilogCorePorts derives
 * the I2C and receive options from the downstream link type and filters the result. No state is
 * kept between calls, so the order depends only on the settings and options passed in.
 */
#include "coregen/export/ports/CorePortList.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBUpstream.h"

namespace {

// Leaves unit and group at -1; the capture unit loop fills them in afterwards, and the I2C and
// transceiver ports keep -1.
CorePort Port(const QString &name, CorePort::Direction direction, CorePort::Section section, CorePort::Kind kind,
              int width = 1, bool vector = false)
{
    CorePort port;
    port.name = name;
    port.direction = direction;
    port.section = section;
    port.kind = kind;
    port.width = width;
    port.vector = vector;
    return port;
}

} // namespace

bool DownstreamIsI2c(const CfgDBLinkSettings *link)
{
    return link->Downstream()->LinkType() != 1;
}

QList<CorePort> CorePortList(const CfgDBLinkSettings *link, const CfgDBCaptureUnits *units,
                             const CorePortOptions &options)
{
    QList<CorePort> ports;
    for (int u = 0; u < units->NrOfCaptureUnits(); ++u) {
        const CfgDBCaptureUnit *unit = units->CaptureUnit(u);
        const int trigger = unit->MaxTriggerWidth();
        // A data width of 0 drops the data port below, whereas a trigger width of 0 still adds a
        // vector port, which IsEmptyVector then reports.
        const int data = DataOnlyBits(unit);
        CorePort clock = Port(QStringLiteral("cu%1_Clk").arg(u), CorePort::In, CorePort::TriggerAndData, CorePort::Clock);
        clock.unit = u;
        ports << clock;
        // Unit 0 with two groups and data bits lists cu0_Clk, cu0_dg0_Trig, cu0_dg0_Data,
        // cu0_dg1_Trig, cu0_dg1_Data, cu0_EventOut.
        for (int g = 0; g < unit->NrOfDataGroups(); ++g) {
            CorePort trig = Port(QStringLiteral("cu%1_dg%2_Trig").arg(u).arg(g), CorePort::In, CorePort::TriggerAndData,
                                 CorePort::Trigger, trigger, true);
            trig.unit = u;
            trig.group = g;
            ports << trig;
            if (data != 0) {
                CorePort d = Port(QStringLiteral("cu%1_dg%2_Data").arg(u).arg(g), CorePort::In, CorePort::TriggerAndData,
                                  CorePort::Data, data, true);
                d.unit = u;
                d.group = g;
                ports << d;
            }
        }
        CorePort event = Port(QStringLiteral("cu%1_EventOut").arg(u), CorePort::Out, CorePort::TriggerAndData,
                              CorePort::EventOut);
        event.unit = u;
        ports << event;
    }
    if (options.i2c) {
        ports << Port(QStringLiteral("SCL"), CorePort::In, CorePort::DownstreamI2c, CorePort::Scl)
              << Port(QStringLiteral("SDA"), CorePort::InOut, CorePort::DownstreamI2c, CorePort::Sda);
    }
    // With no enabled lane the gt_RX and gt_TX vectors get width 0 but stay in the list; the
    // reference clock is single-bit whatever the lane count.
    const int lanes = link->Upstream()->NrOfEnabledMGTs();
    const QList<QLatin1String> legs = options.differential
                                          ? QList<QLatin1String>{QLatin1String("p"), QLatin1String("n")}
                                          : QList<QLatin1String>{QLatin1String("p")};
    for (const QLatin1String &leg : legs)
        ports << Port(QStringLiteral("gt_RefClk_%1").arg(leg), CorePort::In, CorePort::Upstream, CorePort::RefClock);
    if (options.receive) {
        for (const QLatin1String &leg : legs)
            ports << Port(QStringLiteral("gt_RX_%1").arg(leg), CorePort::In, CorePort::Upstream, CorePort::Rx, lanes, true);
    }
    for (const QLatin1String &leg : legs)
        ports << Port(QStringLiteral("gt_TX_%1").arg(leg), CorePort::Out, CorePort::Upstream, CorePort::Tx, lanes, true);
    return ports;
}

QList<CorePort> VerilogCorePorts(const CfgDBLinkSettings *link, const CfgDBCaptureUnits *units, bool differential)
{
    CorePortOptions options;
    options.differential = differential;
    options.i2c = DownstreamIsI2c(link);
    options.receive = !options.i2c;
    QList<CorePort> ports;
    // Width 0 would become the range [-1:0], which Verilog reads as two bits, so such ports must
    // not reach the writer.
    for (const CorePort &port : CorePortList(link, units, options)) {
        if (!port.IsEmptyVector())
            ports << port;
    }
    return ports;
}

// A 7-character text padded to 20 gains 13 blanks; one of 20 or more gets no blank at all, so
// callers add any separator they rely on.
QString PadTextRight(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}
