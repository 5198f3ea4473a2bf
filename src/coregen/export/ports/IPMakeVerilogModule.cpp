/*
 * Renders the Verilog form of the core port list as an empty module. ModuleText first builds and
 * writes the bare names of the module header, then builds and writes the declarations with
 * direction and range. Both passes fill the same three section lists, so each must be written out
 * before the next one is built. WriteFile computes the text from the bound project and hands it to
 * the whole-file writer.
 */
#include "coregen/export/ports/IPMakeVerilogModule.h"

#include "coregen/export/ports/CorePortList.h"
#include "coregen/export/ports/ExportTextFile.h"
#include "project/CfgDB.h"

#include <QIODevice>
#include <QTextStream>

IPMakeVerilogModule::IPMakeVerilogModule() = default;

IPMakeVerilogModule::~IPMakeVerilogModule() = default;

// Must run before ModuleText or WriteFile, because the three pointers start out null and are used
// there unchecked. The records have to stay alive as long as this object writes.
void IPMakeVerilogModule::SetConfiguration(CfgDB *project)
{
    CfgDBCoreInsertion *core = project->CoreInsertion();
    m_linkSettings = core->LinkSettings();
    m_captureUnits = core->CaptureUnits();
    m_runSettings = core->RunInsertion();
}

QString IPMakeVerilogModule::PadRight(const QString &text, int width)
{
    return PadTextRight(text, width);
}

// Every name gets a comma, also across section headings, since the three lists form one Verilog
// port list. With the transceiver link the I2C section is just its heading.
void IPMakeVerilogModule::BuildHeaderEntries()
{
    m_triggerAndData = QStringList{QStringLiteral("// Trigger and Data")};
    m_downstreamI2c = QStringList{QString(), QStringLiteral("// Downstream I2C")};
    m_upstream = QStringList{QString(), QStringLiteral("// Upstream")};
    for (const CorePort &port : VerilogCorePorts(m_linkSettings, m_captureUnits, m_differentialPorts)) {
        QStringList &list = port.section == CorePort::TriggerAndData  ? m_triggerAndData
                            : port.section == CorePort::DownstreamI2c ? m_downstreamI2c
                                                                      : m_upstream;
        // gt_RefClk_p is in the list even without lanes, so the last upstream entry is a port name
        // and never the heading; its comma becomes the closing bracket and semicolon.
        list << port.name + QLatin1Char(',');
    }
    // The last upstream name closes the port list.
    m_upstream.last().replace(QLatin1Char(','), QStringLiteral(");"));
}

// Overwrites the lists that BuildHeaderEntries filled, starting each with an empty line as
// separator.
void IPMakeVerilogModule::BuildDeclarations()
{
    m_triggerAndData = QStringList{QString(), QStringLiteral("// Trigger and Data")};
    m_downstreamI2c = QStringList{QString(), QStringLiteral("// Downstream I2C")};
    m_upstream = QStringList{QString(), QStringLiteral("// Upstream")};
    for (const CorePort &port : VerilogCorePorts(m_linkSettings, m_captureUnits, m_differentialPorts)) {
        QString direction;
        // Tested before the vector case, which knows only input and output; the one InOut port,
        // SDA, is a single bit.
        if (port.direction == CorePort::InOut)
            direction = QStringLiteral("inout");
        else if (port.vector)
            direction = (port.direction == CorePort::In ? QStringLiteral("input  [%1:0]") : QStringLiteral("output [%1:0]"))
                            .arg(port.width - 1);
        else
            direction = port.direction == CorePort::In ? QStringLiteral("input") : QStringLiteral("output");
        QStringList &list = port.section == CorePort::TriggerAndData  ? m_triggerAndData
                            : port.section == CorePort::DownstreamI2c ? m_downstreamI2c
                                                                      : m_upstream;
        // A 16-bit trigger gives "input  [15:0]", 13 characters, so three blanks follow before the
        // name.
        list << PadRight(direction, 16) + port.name + QLatin1Char(';');
    }
}

void IPMakeVerilogModule::WriteEntries(QString &text, const QStringList &entries) const
{
    for (const QString &entry : entries)
        text += m_indent + entry + QLatin1Char('\n');
}

QString IPMakeVerilogModule::ModuleText()
{
    QString text;
    m_indent.clear();
    WriteEntries(text, {QString(), QStringLiteral("module %1 (").arg(m_name)});
    BuildHeaderEntries();
    m_indent = QStringLiteral("   ");
    WriteEntries(text, m_triggerAndData);
    WriteEntries(text, m_downstreamI2c);
    WriteEntries(text, m_upstream);
    m_indent.clear();
    // Safe to rebuild only now that the header lists are already in the text.
    BuildDeclarations();
    m_indent = QStringLiteral("   ");
    WriteEntries(text, m_triggerAndData);
    WriteEntries(text, m_downstreamI2c);
    WriteEntries(text, m_upstream);
    m_indent.clear();
    WriteEntries(text, {QString(), QStringLiteral("endmodule")});
    return text;
}

quint32 IPMakeVerilogModule::WriteFile()
{
    const QString path = QStringLiteral("%1/%2_module.v").arg(m_runSettings->OutputPath(), m_name);
    const QString text = ModuleText();
    // The stream lives inside the callback, so its destructor flushes the buffered text before the
    // file is committed.
    const bool written = WriteWholeTextFile(path, [&](QIODevice &file) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << text;
    }, &m_writeFailure);
    return written ? 0 : ModuleFileFailed;
}
