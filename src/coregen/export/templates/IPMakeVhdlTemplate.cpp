/*
 * Turns the link settings and capture units into VHDL text: BuildSections fills one list of lines
 * per part, and BuildText sets the lists between the fixed lines that open, divide and close a
 * block. Signals, capture unit assignments and port map come from the same TemplatePorts list, so
 * a port has the same name and width in all three. Pins and transceiver assignments are composed
 * from Name, Legs and LanePin and have to match each other. The name and the pin style must be set
 * before the build, since they shape nearly all of the lines.
 */
#include "coregen/export/templates/IPMakeVhdlTemplate.h"

#include "coregen/export/ports/CorePortList.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBUpstream.h"

#include <QIODevice>
#include <QTextStream>

namespace {

// Keeps the port options in one place for the three sections that walk the list. I2C and receive
// ports exclude each other: exactly one of the two is requested.
QList<CorePort> TemplatePorts(const CfgDBLinkSettings *link, const CfgDBCaptureUnits *units, bool differential,
                              bool hdmi)
{
    CorePortOptions options;
    options.differential = differential;
    options.i2c = hdmi;
    options.receive = !hdmi;
    return CorePortList(link, units, options);
}

} // namespace

// Connector type 0 is the HDMI case; any other value selects the receive lane.
bool IPMakeVhdlTemplate::Hdmi() const
{
    return LinkSettings()->Connector()->Type() == 0;
}

// A port gt_RefClk_p is filled up to 20 characters before the arrow. The comma is always added,
// and BuildInstanceSection takes it off the last line.
QString IPMakeVhdlTemplate::PortMapLine(const QString &port, const QString &signal)
{
    return PadRight(port, 20) + QStringLiteral("=> %1,").arg(signal);
}

// The sections do not depend on each other, as each method clears and fills its own list;
// BuildText decides where they appear.
void IPMakeVhdlTemplate::BuildSections()
{
    BuildPackageSection();
    BuildPortSection();
    BuildDeclarationSection();
    BuildCaptureUnitSection();
    BuildInstanceSection();
    BuildTransceiverSection();
}

void IPMakeVhdlTemplate::BuildPackageSection()
{
    m_packageSection.clear();
    // A name core0_wrapper gives "use work.core0_wrapper_pkg.all;". The closing line break leaves
    // an empty line below the clause.
    m_packageSection << QStringLiteral("library work;") << QStringLiteral("   use work.%1_pkg.all;\n").arg(Name());
}

void IPMakeVhdlTemplate::BuildPortSection()
{
    m_portSection.clear();
    // The colons line up one space after a reference clock pin with a one-letter leg:
    // core0_gt_RefClk_p has 17 characters, so the column is 18 for core0.
    const int column = QStringLiteral("%1_gt_RefClk_%2").arg(Name(), QStringLiteral("p")).size() + 1;
    auto port = [&](const QString &pin, const QString &direction) {
        // The longest direction, inout, has five letters, so a field of six keeps a space before
        // the type.
        m_portSection << PadRight(pin, column) + QStringLiteral(": ") + PadRight(direction, 6) + QStringLiteral("std_logic;");
    };
    if (Hdmi()) {
        port(QStringLiteral("%1_SCL").arg(Name()), QStringLiteral("in"));
        port(QStringLiteral("%1_SDA").arg(Name()), QStringLiteral("inout"));
    }
    for (const QString &leg : Legs())
        port(QStringLiteral("%1_gt_RefClk_%2").arg(Name(), leg), QStringLiteral("in"));
    if (!Hdmi()) {
        // The receive side has lane 0 alone, whatever the number of transmit lanes.
        for (const QString &leg : Legs())
            port(LanePin(QStringLiteral("RX"), 0, leg), QStringLiteral("in"));
    }
    const int lanes = LinkSettings()->Upstream()->NrOfEnabledMGTs();
    // Without an enabled lane the loop adds no transmit pin.
    for (int k = 0; k < lanes; ++k) {
        for (const QString &leg : Legs())
            port(LanePin(QStringLiteral("TX"), k, leg), QStringLiteral("out"));
    }
}

void IPMakeVhdlTemplate::BuildDeclarationSection()
{
    m_declarationSection.clear();
    m_declarationSection << QStringLiteral("-- Probes - trigger and data");
    bool transceiverHeader = false;
    for (const CorePort &port : TemplatePorts(LinkSettings(), CaptureUnits(), DifferentialPins(), Hdmi())) {
        if (port.section == CorePort::DownstreamI2c)
            continue; // the I2C lines go straight to the entity's pins
        // The flag makes the heading appear once, before the first upstream port.
        if (port.section == CorePort::Upstream && !transceiverHeader) {
            m_declarationSection << QStringLiteral("-- Transceiver interface");
            transceiverHeader = true;
        }
        QString type;
        // Clocks, triggers and data start at zero, so one that the user leaves undriven has a
        // defined value in simulation. The other kinds get no initial value.
        switch (port.kind) {
        case CorePort::Clock: type = QStringLiteral(": std_logic := '0';"); break;
        case CorePort::Trigger:
        case CorePort::Data:
            // A width of 8 gives 7 downto 0. A width of 0 would give -1 downto 0, which VHDL
            // accepts as an empty range, so such a port needs no special case here.
            type = QStringLiteral(": std_logic_vector(%1 downto 0) := (others => '0');").arg(port.width - 1);
            break;
        case CorePort::Rx:
        case CorePort::Tx: type = QStringLiteral(": std_logic_vector(%1 downto 0);").arg(port.width - 1); break;
        default: type = QStringLiteral(": std_logic;"); break;
        }
        m_declarationSection << QStringLiteral("signal ") + PadRight(port.name, 20) + type;
    }
}

// Leaves one unfinished assignment per clock, trigger and data port: a comment stands where the
// user puts the signal and the semicolon. Other ports are skipped.
void IPMakeVhdlTemplate::BuildCaptureUnitSection()
{
    m_captureUnitSection.clear();
    for (const CorePort &port : TemplatePorts(LinkSettings(), CaptureUnits(), DifferentialPins(), Hdmi())) {
        switch (port.kind) {
        // The clock opens the unit's group with an empty line and a heading, so it has to come
        // before the unit's triggers and data in the port list.
        case CorePort::Clock:
            m_captureUnitSection << QString() << QStringLiteral("-- Capture unit %1").arg(port.unit)
                                 << PadRight(port.name, 28) + QStringLiteral("<= -- clock for capture unit %1").arg(port.unit);
            break;
        case CorePort::Trigger:
            // The range is written out to show the user how many bits to supply: width 16 gives
            // (15 downto 0).
            m_captureUnitSection << PadRight(QStringLiteral("%1(%2 downto 0)").arg(port.name).arg(port.width - 1), 28)
                                        + QStringLiteral("<= -- trigger input for capture unit %1, data group %2")
                                              .arg(port.unit)
                                              .arg(port.group);
            break;
        case CorePort::Data:
            m_captureUnitSection << PadRight(QStringLiteral("%1(%2 downto 0)").arg(port.name).arg(port.width - 1), 28)
                                        + QStringLiteral("<= -- data input for capture unit %1, data group %2")
                                              .arg(port.unit)
                                              .arg(port.group);
            break;
        default: break;
        }
    }
}

// The core is instantiated as a component, so its declaration must be visible; the use clause from
// BuildPackageSection provides that.
void IPMakeVhdlTemplate::BuildInstanceSection()
{
    m_instanceSection.clear();
    m_instanceSection << QString() << QStringLiteral("u_core: %1").arg(Name()) << QStringLiteral("   port map (")
                      << QStringLiteral("      -- Trigger and Data");
    bool upstreamHeader = false;
    for (const CorePort &port : TemplatePorts(LinkSettings(), CaptureUnits(), DifferentialPins(), Hdmi())) {
        // I2C ports also lie outside the trigger and data section, so they too come under this
        // heading.
        if (port.section != CorePort::TriggerAndData && !upstreamHeader) {
            m_instanceSection << QStringLiteral("      -- Upstream");
            upstreamHeader = true;
        }
        // An I2C port has no signal in the block and is mapped to the entity's pin, for example
        // SCL to core0_SCL; the others map to the signal of their own name.
        const QString signal = port.section == CorePort::DownstreamI2c ? QStringLiteral("%1_%2").arg(Name(), port.name)
                                                                        : port.name;
        m_instanceSection << QStringLiteral("      ") + PortMapLine(port.name, signal);
    }
    // VHDL allows no comma before the closing parenthesis. The last line must be an association
    // here, or a heading would lose its last character.
    m_instanceSection.last().chop(1);
    m_instanceSection << QStringLiteral("   );\n");
}

// Writes concurrent assignments between the entity's pins and the block's signals, so they belong
// after the block's begin.
void IPMakeVhdlTemplate::BuildTransceiverSection()
{
    m_transceiverSection.clear();
    m_transceiverSection << QStringLiteral("-- Transceiver inputs");
    for (const QString &leg : Legs())
        m_transceiverSection << PadRight(QStringLiteral("gt_RefClk_%1").arg(leg), 26)
                                    + QStringLiteral("<= %1_gt_RefClk_%2;").arg(Name(), leg);
    // The same condition adds the receive pin in BuildPortSection and the receive port in
    // TemplatePorts; the three must stay in step.
    if (!Hdmi()) {
        for (const QString &leg : Legs())
            m_transceiverSection << PadRight(QStringLiteral("gt_RX_%1(0)").arg(leg), 26)
                                        + QStringLiteral("<= %1;").arg(LanePin(QStringLiteral("RX"), 0, leg));
    }
    m_transceiverSection << QStringLiteral("-- Transceiver outputs");
    const int lanes = LinkSettings()->Upstream()->NrOfEnabledMGTs();
    // Every lane has its own pin, fed from bit k of the vector of its leg.
    for (int k = 0; k < lanes; ++k) {
        for (const QString &leg : Legs())
            m_transceiverSection << PadRight(LanePin(QStringLiteral("TX"), k, leg), 26)
                                        + QStringLiteral("<= gt_TX_%1(%2);").arg(leg).arg(k);
    }
}

// The order of the writes follows VHDL's grammar: signals stand before begin, assignments and the
// instance after it. The stream flushes what it still holds when the function returns.
int IPMakeVhdlTemplate::BuildText(QIODevice &device)
{
    BuildSections();
    QTextStream out(&device);
    out.setCodec("UTF-8");
    SetIndent(0);
    WriteLines({QStringLiteral("--"), QStringLiteral("-- Assuming %1_pkg is compiled in library 'work', add").arg(Name()),
                QStringLiteral("-- following package definition."), QStringLiteral("--")},
               out, true);
    WriteLines(m_packageSection, out, true);
    WriteLines({QStringLiteral("--"), QStringLiteral("-- Add following lines to the entity to connect the"),
                QStringLiteral("-- %1 interface.").arg(QStringLiteral("VELDRIX IP")), QStringLiteral("--")},
               out, true);
    SetIndent(3);
    WriteLines(m_portSection, out, true);
    SetIndent(0);
    // The label blk_vdr and the instance u_core also occur in the partition paths that
    // IPMakeVendorSpecificTemplateAlt prints for VHDL designs, so renaming them here means
    // changing those hints too.
    WriteLines({QStringLiteral("\n--"), QStringLiteral("-- Following snippet illustrated how to connect the IP."),
                QStringLiteral("-- Connect the clocks, triggers and data signals when indicated by the comments."),
                QStringLiteral("--"), QStringLiteral("blk_vdr: block is\n")},
               out, true);
    SetIndent(3);
    WriteLines(m_declarationSection, out, true);
    SetIndent(0);
    // Ends the declarations; written at indent 0 to line up with the block's first and last line.
    WriteLines({QStringLiteral("\nbegin")}, out, true);
    SetIndent(3);
    WriteLines(m_captureUnitSection, out, true);
    WriteLines(m_instanceSection, out, true);
    WriteLines(m_transceiverSection, out, true);
    SetIndent(0);
    // The label after end block must repeat the one that opened the block.
    WriteLines({QStringLiteral("\nend block blk_vdr;\n\n")}, out, true);
    return 0;
}
