/*
 * Ties the FPGA, both link directions, the reference clock and the connector into one record, and
 * passes copying, reset, comparison and XML on to them. Reading walks the child elements in file
 * order and picks them by tag; it does not reset first, so a member without an element keeps its
 * values. Problems found here become warnings, and the reading goes on. The FPGA element is
 * interpreted here, because it comes in two forms and its part must be looked up in the device
 * database.
 */
#include "project/CfgDBLinkSettings.h"

#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBLinkSettings &CfgDBLinkSettings::operator=(const CfgDBLinkSettings &other)
{
    if (this == &other)
        return *this;
    m_fpga = other.m_fpga;
    // The upstream link and the reference clock carry derived values that must stay the target's,
    // hence AssignFrom instead of plain assignment.
    m_upstream.AssignFrom(other.m_upstream);
    m_downstream = other.m_downstream;
    m_refClock.AssignFrom(other.m_refClock);
    m_connector = other.m_connector;
    return *this;
}

void CfgDBLinkSettings::Reset()
{
    m_fpga.Reset();
    m_upstream.Reset();
    m_downstream.Reset();
    m_refClock.Reset();
    m_connector.Reset();
}

bool CfgDBLinkSettings::operator==(const CfgDBLinkSettings &o) const
{
    return m_fpga == o.m_fpga && m_upstream == o.m_upstream && m_downstream == o.m_downstream
           && m_refClock == o.m_refClock && m_connector == o.m_connector;
}

bool CfgDBLinkSettings::IsIpEquivalent(const CfgDBLinkSettings &o) const
{
    // The FPGA and the connector must match in full; the other three apply their own rule for what
    // matters to the core.
    return m_fpga == o.m_fpga && m_upstream.IsIpEquivalent(o.m_upstream)
           && m_downstream.IsIpEquivalent(o.m_downstream) && m_refClock.IsIpEquivalent(o.m_refClock)
           && m_connector == o.m_connector;
}

void CfgDBLinkSettings::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("LinkSettings"));
    m_fpga.WriteXml(doc, e);
    m_upstream.WriteXml(doc, e);
    m_downstream.WriteXml(doc, e);
    m_refClock.WriteXml(doc, e);
    m_connector.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBLinkSettings::ReadFpga(const QDomElement &e, QStringList *warnings)
{
    // Set first, because the older form below looks the family up by this name.
    m_fpga.SetFamily(e.attribute(QStringLiteral("Family")));

    if (e.hasAttribute(QStringLiteral("Package")) && e.hasAttribute(QStringLiteral("SpeedGrade"))) {
        // Older form: "Package" holds device and package joined by "-", the grade has no dash.
        const QString package = e.attribute(QStringLiteral("Package"));
        const QString grade = e.attribute(QStringLiteral("SpeedGrade"));
        const QStringList pieces = package.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        // For example, "xc7a35t-cpg236" with grade "1" is looked up as device "xc7a35t", package
        // "cpg236" and grade "-1". A text that does not split into exactly two pieces, or a family
        // that is not found, gives an empty part and so the warning.
        const FpgaFamily *family = pieces.size() == 2 ? FpgaDb::Instance()->FindFamily(m_fpga.Family()) : nullptr;
        const QString part = family ? family->PartOf(pieces.at(0), pieces.at(1), QLatin1Char('-') + grade) : QString();
        if (part.isEmpty() || m_fpga.SetPart(part) != 0)
            CfgDBXml::Warn(warnings, QStringLiteral("No FPGA part of family \"%1\" matches package \"%2\" and speed grade \"%3\".")
                                         .arg(m_fpga.Family(), package, grade));
        return;
    }

    const QString part = e.attribute(QStringLiteral("Part"));
    if (part.isEmpty()) {
        CfgDBXml::Warn(warnings, QStringLiteral("No FPGA part is chosen in the link settings."));
        return;
    }
    // SetPart clears the unknown text, so it has to run before SetUnknownPart.
    if (m_fpga.SetPart(part) != 0) {
        // The part stays empty: its text is kept only to be written back and named in messages.
        m_fpga.SetUnknownPart(part);
        CfgDBXml::Warn(warnings, QStringLiteral("FPGA part \"%1\" is not in the device database; the part is left "
                                                "empty. Please choose a part on the link configuration page.")
                                     .arg(part));
    }
}

int CfgDBLinkSettings::ReadXml(const QDomElement &element, QStringList *warnings)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("Fpga")) {
            ReadFpga(c, warnings);
        } else if (tag == QLatin1String("Upstream")) {
            m_upstream.ReadXml(c);
            // The downstream side takes over the type only when the upstream element names one.
            // WriteXml puts Upstream before Downstream, so the downstream element is then read
            // after this.
            if (c.hasAttribute(QStringLiteral("MGTType")))
                m_downstream.SetMgtType(m_upstream.MgtType());
        } else if (tag == QLatin1String("Downstream")) {
            m_downstream.ReadXml(c);
        } else if (tag == QLatin1String("RefClock")) {
            m_refClock.ReadXml(c);
            // The negative rate stays as read; only a warning is added.
            if (m_refClock.LineRate() < 0)
                CfgDBXml::Warn(warnings, QStringLiteral("The line rate %1 b/s of the link settings is not valid; "
                                                        "please choose a line rate on the link configuration page.")
                                             .arg(m_refClock.LineRate()));
        } else if (tag == QLatin1String("Connector")) {
            m_connector.ReadXml(c, warnings);
        }
    }
    return 0;
}
