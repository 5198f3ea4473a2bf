/*
 * Holds what the instantiation templates share: the project records, naming, indentation and the
 * whole-file write. WriteFile opens the target and calls the derived class's BuildText, which
 * produces the text on that device.
 */
#include "coregen/export/templates/IPMakeTemplate.h"

#include "coregen/export/ports/CorePortList.h"
#include "coregen/export/ports/ExportTextFile.h"
#include "project/CfgDB.h"

#include <QIODevice>
#include <QTextStream>

IPMakeTemplate::IPMakeTemplate() = default;

IPMakeTemplate::~IPMakeTemplate() = default;

void IPMakeTemplate::SetConfiguration(CfgDB *project)
{
    CfgDBCoreInsertion *core = project->CoreInsertion();
    m_linkSettings = core->LinkSettings();
    m_captureUnits = core->CaptureUnits();
    m_runSettings = core->RunInsertion();
}

// The name and extension must be set by now, as BuildText runs only after the path is formed from
// them.
quint32 IPMakeTemplate::WriteFile()
{
    const QString path = QStringLiteral("%1/%2.%3").arg(m_runSettings->OutputPath(), m_name, m_extension);
    return WriteWholeTextFile(path, [this](QIODevice &file) { BuildText(file); }, &m_writeFailure) ? 0
                                                                                                  : TemplateFileFailed;
}

QString IPMakeTemplate::PadRight(const QString &text, int width)
{
    return PadTextRight(text, width);
}

QStringList IPMakeTemplate::Legs() const
{
    return m_differentialPins ? QStringList{QStringLiteral("p"), QStringLiteral("n")} : QStringList{QStringLiteral("p")};
}

// With the name "core", kind "TX", lane 0 and leg "p" this gives core_gt_TX_0_p.
QString IPMakeTemplate::LanePin(const QString &kind, int lane, const QString &leg) const
{
    return QStringLiteral("%1_gt_%2_%3_%4").arg(m_name, kind).arg(lane).arg(leg);
}

// The indentation holds until the next call.
void IPMakeTemplate::SetIndent(int count)
{
    m_indent = count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

// An empty line still receives the indentation when `indented` is set.
void IPMakeTemplate::WriteLines(const QStringList &lines, QTextStream &out, bool indented) const
{
    for (const QString &line : lines) {
        if (indented)
            out << m_indent;
        out << line << '\n';
    }
}
