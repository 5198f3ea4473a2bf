/*
 * Renders the core port list as a VHDL package holding one component declaration. BuildPortLists
 * sorts the formatted port lines into three section lists, and PackageText sets them between the
 * fixed package lines under their headings. WriteFile builds the whole text before the output file
 * is opened, then reports the outcome of the whole-file write. SetConfiguration has to come first,
 * since the project pointers start out null.
 */
#include "coregen/export/ports/IPMakeVhdlComponent.h"

#include "coregen/export/ports/CorePortList.h"
#include "coregen/export/ports/ExportTextFile.h"
#include "project/CfgDB.h"

#include <QIODevice>
#include <QTextStream>

IPMakeVhdlComponent::IPMakeVhdlComponent() = default;

IPMakeVhdlComponent::~IPMakeVhdlComponent() = default;

void IPMakeVhdlComponent::SetConfiguration(CfgDB *project)
{
    CfgDBCoreInsertion *core = project->CoreInsertion();
    m_linkSettings = core->LinkSettings();
    m_captureUnits = core->CaptureUnits();
    m_runSettings = core->RunInsertion();
}

QString IPMakeVhdlComponent::PadRight(const QString &text, int width)
{
    return PadTextRight(text, width);
}

// Clears the lists first, so that repeated writes do not pile up ports.
void IPMakeVhdlComponent::BuildPortLists()
{
    m_triggerAndDataPorts.clear();
    m_downstreamI2cPorts.clear();
    m_upstreamPorts.clear();
    CorePortOptions options;
    options.differential = m_differentialPorts;
    options.i2c = DownstreamIsI2c(m_linkSettings);
    // The receive port is declared with either downstream link; its default value lets a design
    // with the I2C link leave it open.
    options.receive = true;
    for (const CorePort &port : CorePortList(m_linkSettings, m_captureUnits, options)) {
        // Indexed by CorePort::Direction, so the order must stay In, Out, InOut.
        static const char *const directions[] = {"in", "out", "inout"};
        QString type;
        // Ports other than outputs get a zero default, which lets an input be left unconnected. A
        // width of 16 gives "15 downto 0"; a width of 0 gives "-1 downto 0", the null range that
        // keeps the port in the declaration without bits.
        if (port.vector)
            type = port.direction == CorePort::Out
                       ? QStringLiteral("std_logic_vector(%1 downto 0);").arg(port.width - 1)
                       : QStringLiteral("std_logic_vector(%1 downto 0) := (others => '0');").arg(port.width - 1);
        else
            type = port.direction == CorePort::Out ? QStringLiteral("std_logic;") : QStringLiteral("std_logic := '0';");
        // cu0_Clk is padded to 20 characters and "in" to 6, which lines up the colons and types;
        // the colon is added apart from the padding, so a longer name still has its separator.
        const QString line = PadRight(port.name, 20) + QStringLiteral(": ")
                             + PadRight(QLatin1String(directions[port.direction]), 6) + type;
        switch (port.section) {
        case CorePort::TriggerAndData: m_triggerAndDataPorts << line; break;
        case CorePort::DownstreamI2c: m_downstreamI2cPorts << line; break;
        // The transmit port comes last in the list even with no lanes, so the last entry of this
        // section is the one that loses its semicolon.
        case CorePort::Upstream: m_upstreamPorts << line; break;
        }
    }
    // The last port of the clause carries no semicolon.
    if (!m_upstreamPorts.isEmpty())
        m_upstreamPorts.last().remove(QLatin1Char(';'));
}

QString IPMakeVhdlComponent::PackageText()
{
    BuildPortLists();
    QString text;
    auto entry = [&](const QString &line) { text += line + QLatin1Char('\n'); };
    auto list = [&](const QStringList &lines) {
        for (const QString &line : lines)
            entry(m_indent + line);
    };
    // The port lines are indented through m_indent, while the fixed lines carry their own blanks
    // and line breaks.
    m_indent.clear();
    entry(QStringLiteral("\nlibrary ieee;"));
    entry(QStringLiteral("   use ieee.std_logic_1164.all;"));
    entry(QStringLiteral("\npackage %1_pkg is\n").arg(m_name));
    entry(QStringLiteral("   component %1 is").arg(m_name));
    entry(QStringLiteral("      port ("));
    entry(QStringLiteral("         -- Trigger and Data"));
    m_indent = QString(9, QLatin1Char(' '));
    list(m_triggerAndDataPorts);
    entry(QStringLiteral("\n         -- Downstream I2C"));
    list(m_downstreamI2cPorts);
    entry(QStringLiteral("\n         -- Upstream"));
    list(m_upstreamPorts);
    entry(QStringLiteral("      );"));
    entry(QStringLiteral("   end component;"));
    entry(QStringLiteral("\nend package %1_pkg;").arg(m_name));
    return text;
}

quint32 IPMakeVhdlComponent::WriteFile()
{
    const QString path = QStringLiteral("%1/%2_pkg.vhd").arg(m_runSettings->OutputPath(), m_name);
    const QString text = PackageText();
    // Leaving the callback destroys the stream and so flushes it, which has to happen before the
    // commit that follows.
    const bool written = WriteWholeTextFile(path, [&](QIODevice &file) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << text;
    }, &m_writeFailure);
    return written ? 0 : ComponentFileFailed;
}
