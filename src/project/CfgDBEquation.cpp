/*
 * Combines an AND part, an OR part and output logic into one named equation, and passes reset,
 * comparison and XML work on to them. The name becomes the tag of the XML element, with the three
 * parts as its children. Reading finds the parts by tag, so their order in the file is free.
 */
#include "project/CfgDBEquation.h"

#include <QDomDocument>
#include <QDomElement>

// These two texts are also the tags that ReadXml matches, so they must change together.
CfgDBEquation::CfgDBEquation(const QString &name)
    : m_name(name), m_and(QStringLiteral("AndEquation")), m_or(QStringLiteral("OrEquation"))
{
}

CfgDBEquation &CfgDBEquation::operator=(const CfgDBEquation &other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_and = other.m_and;
    m_or = other.m_or;
    m_output = other.m_output;
    return *this;
}

// The name stays, since WriteXml needs it as the element's tag.
void CfgDBEquation::Reset()
{
    m_and.Reset();
    m_or.Reset();
    m_output.Reset();
}

void CfgDBEquation::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_and.SetProbesDictionary(dictionary);
    m_or.SetProbesDictionary(dictionary);
}

bool CfgDBEquation::operator==(const CfgDBEquation &o) const
{
    return m_name == o.m_name && m_and == o.m_and && m_or == o.m_or && m_output == o.m_output;
}

void CfgDBEquation::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(m_name);
    m_and.WriteXml(doc, e);
    m_or.WriteXml(doc, e);
    m_output.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBEquation::ReadXml(const QDomElement &element, QStringList *warnings)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("AndEquation"))
            m_and.ReadXml(c, warnings);
        else if (tag == QLatin1String("OrEquation"))
            m_or.ReadXml(c, warnings);
        else if (tag == QLatin1String("OutputEquation"))
            m_output.ReadXml(c);
    }
}
