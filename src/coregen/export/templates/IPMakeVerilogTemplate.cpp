/*
 * Turns the link settings and capture units into Verilog text in two phases: BuildSections fills
 * one list of lines per part, then BuildText writes the lists in reading order with their
 * indentation. The wire, capture unit and instance parts walk the same VerilogCorePorts list, so
 * their names and widths agree. The pin and transceiver parts are composed from Name, Legs and
 * LanePin, and must spell the pins alike. The lists are members that are cleared before they are
 * filled, so a repeated build does not pile up lines.
 */
#include "coregen/export/templates/IPMakeVerilogTemplate.h"

#include "coregen/export/ports/CorePortList.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBUpstream.h"

#include <QIODevice>
#include <QTextStream>

// Any downstream link that is not I2C counts as the transceiver link, so the template has either
// the I2C pins or the receive lane.
bool IPMakeVerilogTemplate::Transceiver() const
{
    return !DownstreamIsI2c(LinkSettings());
}

// Each call fills only its own list and reads none of the others; the order of the text is set in
// BuildText.
void IPMakeVerilogTemplate::BuildSections()
{
    BuildPortSection();
    BuildDeclarationSection();
    BuildCaptureUnitSection();
    BuildInstanceSection();
    BuildTransceiverSection();
}

void IPMakeVerilogTemplate::BuildPortSection()
{
    m_portSection.clear();
    QStringList directions;
    // Records a pin twice: its name for the port list and a direction line for the block below it.
    // For core0 the clock pin gives "core0_SCL," and "input  core0_SCL;". The direction texts are
    // all seven characters long, which lines up the names.
    auto pin = [&](const QString &name, const char *direction) {
        m_portSection << name + QLatin1Char(',');
        directions << QLatin1String(direction) + name + QLatin1Char(';');
    };
    if (!Transceiver()) {
        pin(QStringLiteral("%1_SCL").arg(Name()), "input  ");
        pin(QStringLiteral("%1_SDA").arg(Name()), "inout  ");
    }
    for (const QString &leg : Legs())
        pin(QStringLiteral("%1_gt_RefClk_%2").arg(Name(), leg), "input  ");
    if (Transceiver()) {
        // Only lane 0 is received, however many lanes transmit.
        for (const QString &leg : Legs())
            pin(LanePin(QStringLiteral("RX"), 0, leg), "input  ");
    }
    const int lanes = LinkSettings()->Upstream()->NrOfEnabledMGTs();
    for (int k = 0; k < lanes; ++k) {
        for (const QString &leg : Legs())
            pin(LanePin(QStringLiteral("TX"), k, leg), "output ");
    }
    // The directions were collected apart so that they can follow the complete list of names.
    m_portSection << QString() << QStringLiteral("// and define the I/O directions") << QString() << directions;
}

void IPMakeVerilogTemplate::BuildDeclarationSection()
{
    m_declarationSection.clear();
    m_declarationSection << QStringLiteral("// Probes - trigger and data");
    bool transceiverHeader = false;
    for (const CorePort &port : VerilogCorePorts(LinkSettings(), CaptureUnits(), DifferentialPins())) {
        // The I2C ports need no wire: BuildInstanceSection connects them straight to the pins.
        if (port.section == CorePort::DownstreamI2c)
            continue;
        // The flag puts the heading before the first upstream port only.
        if (port.section == CorePort::Upstream && !transceiverHeader) {
            m_declarationSection << QStringLiteral("// Transceiver interface ");
            transceiverHeader = true;
        }
        // A vector of width 8 becomes wire [7:0]. The vector flag decides, not the width, so a
        // one-bit vector is still declared as [0:0].
        const QString type = port.vector ? QStringLiteral("wire [%1:0]").arg(port.width - 1) : QStringLiteral("wire");
        m_declarationSection << PadRight(type, 15) + port.name + QLatin1Char(';');
    }
}

// The right-hand sides are comments, so these assigns are no valid Verilog until the user puts in
// a signal and a semicolon.
void IPMakeVerilogTemplate::BuildCaptureUnitSection()
{
    m_captureUnitSection.clear();
    for (const CorePort &port : VerilogCorePorts(LinkSettings(), CaptureUnits(), DifferentialPins())) {
        switch (port.kind) {
        case CorePort::Clock:
            // The unit's heading comes with its clock, so triggers and data stand under the right
            // heading only if they follow that clock in the port list.
            m_captureUnitSection << QString() << QStringLiteral("// Capture unit %1").arg(port.unit)
                                 << PadRight(QStringLiteral("assign %1").arg(port.name), 35)
                                        + QStringLiteral("= // clock for capture unit %1").arg(port.unit);
            break;
        case CorePort::Trigger:
            m_captureUnitSection << PadRight(QStringLiteral("assign %1[%2:0]").arg(port.name).arg(port.width - 1), 35)
                                        + QStringLiteral("= // trigger input for capture unit %1, data group %2")
                                              .arg(port.unit)
                                              .arg(port.group);
            break;
        case CorePort::Data:
            m_captureUnitSection << PadRight(QStringLiteral("assign %1[%2:0]").arg(port.name).arg(port.width - 1), 35)
                                        + QStringLiteral("= // data input for capture unit %1, data group %2")
                                              .arg(port.unit)
                                              .arg(port.group);
            break;
        default: break;
        }
    }
}

// Connects each port to the wire of the same name from BuildDeclarationSection, apart from the I2C
// ports.
void IPMakeVerilogTemplate::BuildInstanceSection()
{
    m_instanceSection.clear();
    m_instanceSection << QString() << QStringLiteral("%1 u_core (").arg(Name()) << QStringLiteral("   // Trigger and Data");
    bool upstreamHeader = false;
    for (const CorePort &port : VerilogCorePorts(LinkSettings(), CaptureUnits(), DifferentialPins())) {
        // The first port outside the trigger and data section brings the heading, an I2C port
        // included.
        if (port.section != CorePort::TriggerAndData && !upstreamHeader) {
            m_instanceSection << QStringLiteral("   // Upstream");
            upstreamHeader = true;
        }
        // With the name core0, a port SCL is connected to core0_SCL, the pin that BuildPortSection
        // adds.
        const QString wire = port.section == CorePort::DownstreamI2c ? QStringLiteral("%1_%2").arg(Name(), port.name)
                                                                      : port.name;
        m_instanceSection << QStringLiteral("   .%1(%2),").arg(port.name, wire);
    }
    // Verilog allows no comma after the last connection. This relies on the last line being a
    // connection, not a heading.
    m_instanceSection.last().chop(1);
    m_instanceSection << QStringLiteral(");\n");
}

// Joins the pins of BuildPortSection to the core's wires: inputs run from pin to wire, outputs
// from wire to pin.
void IPMakeVerilogTemplate::BuildTransceiverSection()
{
    m_transceiverSection.clear();
    m_transceiverSection << QStringLiteral("// Transceiver inputs");
    for (const QString &leg : Legs())
        m_transceiverSection << PadRight(QStringLiteral("assign gt_RefClk_%1").arg(leg), 33)
                                    + QStringLiteral("= %1_gt_RefClk_%2;").arg(Name(), leg);
    const int lanes = LinkSettings()->Upstream()->NrOfEnabledMGTs();
    // Without a lane there is no receive wire to assign.
    if (Transceiver() && lanes > 0) {
        for (const QString &leg : Legs())
            m_transceiverSection << PadRight(QStringLiteral("assign gt_RX_%1[0]").arg(leg), 33)
                                        + QStringLiteral("= %1;").arg(LanePin(QStringLiteral("RX"), 0, leg));
    }
    m_transceiverSection << QStringLiteral("// Transceiver outputs");
    // Each lane has its own pin, but the core has one vector per leg, so lane k takes bit k.
    for (int k = 0; k < lanes; ++k) {
        for (const QString &leg : Legs())
            m_transceiverSection << PadRight(QStringLiteral("assign %1").arg(LanePin(QStringLiteral("TX"), k, leg)), 33)
                                        + QStringLiteral("= gt_TX_%1[%2];").arg(leg).arg(k);
    }
}

// Builds the sections anew and writes them to the device; the stream flushes its remaining text
// when it goes out of scope at the return.
int IPMakeVerilogTemplate::BuildText(QIODevice &device)
{
    BuildSections();
    QTextStream out(&device);
    out.setCodec("UTF-8");
    SetIndent(0);
    WriteLines({QStringLiteral("//"), QStringLiteral("// Add following lines to the entity to connect the"),
                QStringLiteral("// %1 interface.").arg(QStringLiteral("VELDRIX IP")), QStringLiteral("//")},
               out, true);
    // Pins and code are indented by three, the explanatory comments by none; the indent holds
    // until the next SetIndent.
    SetIndent(3);
    WriteLines(m_portSection, out, true);
    SetIndent(0);
    WriteLines({QStringLiteral("\n//"), QStringLiteral("// Following snippet illustrated how to connect the IP."),
                QStringLiteral("// Connect the clocks, triggers and data signals when indicated by the comments."),
                QStringLiteral("//\n")},
               out, true);
    SetIndent(3);
    WriteLines(m_declarationSection, out, true);
    WriteLines(m_captureUnitSection, out, true);
    WriteLines(m_instanceSection, out, true);
    WriteLines(m_transceiverSection, out, true);
    // The text ends with a line of the indentation alone.
    WriteLines({QString()}, out, true);
    return 0;
}
