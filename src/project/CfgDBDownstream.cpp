/*
 * Holds the settings of a downstream link: link type, transceiver lanes and rates, and the I2C
 * pins. Reset gives the starting values and sizes the lane array, which the lane methods then
 * index. Data widths are worked out by CfgDBUpstream from the transceiver type, except for a fixed
 * width when the link is not symmetric. ReadXml changes the current values in place, so what the
 * XML leaves out can keep its earlier value.
 */
#include "project/CfgDBDownstream.h"

#include "project/CfgDBUpstream.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBDownstream::CfgDBDownstream()
{
    Reset();
}

void CfgDBDownstream::Reset()
{
    m_linkType = 0;
    m_mgtType = QStringLiteral("GX");
    m_bank.clear();
    // One byte per lane. The lane methods check their index against NrOfLanes and not against the
    // array's size, so the array must keep this length.
    m_enableMGTs = QByteArray(NrOfLanes, '\0');
    m_symLink = true;
    m_preferredLinkRateDivision = 8;
    m_linkRateDivision = 8;
    m_equalization = 0;
    m_sclPin.clear();
    m_sclType = 4;
    m_sdaPin.clear();
    m_sdaType = 4;
    m_i2cPinsChosen = false;
}

// A lane out of range counts as disabled.
bool CfgDBDownstream::EnableMGT(int lane) const
{
    return lane >= 0 && lane < NrOfLanes && m_enableMGTs.at(lane) != 0;
}

void CfgDBDownstream::SetEnableMGT(int lane, bool enable)
{
    // Storing just 1 or 0 lets the comparisons below check the raw bytes and still mean the same
    // lanes. A lane out of range is ignored.
    if (lane >= 0 && lane < NrOfLanes)
        m_enableMGTs[lane] = enable ? 1 : 0;
}

int CfgDBDownstream::NrOfEnabledMGTs() const
{
    int n = 0;
    for (char c : m_enableMGTs)
        if (c)
            ++n;
    return n;
}

// Enabled lanes count as links only for link type 1: with lanes 0 and 2 enabled the result is 2
// for that type and 0 for any other.
int CfgDBDownstream::NrOfLinks() const
{
    return m_linkType == 1 ? NrOfEnabledMGTs() : 0;
}

int CfgDBDownstream::GtDataWidth() const
{
    return CfgDBUpstream::UserDataWidth(m_mgtType);
}

int CfgDBDownstream::GtDataWidthForLineRate(qint64 lineRate) const
{
    // With m_symLink off the width is 16 whatever the line rate and transceiver type.
    if (!m_symLink)
        return 16;
    return CfgDBUpstream::DataWidthForLineRate(m_mgtType, lineRate);
}

// An unknown index gives a null string, which callers can test with isEmpty().
QString CfgDBDownstream::IoStandardName(int index)
{
    switch (index) {
    case 0: return QStringLiteral("1.2 V LVCMOS");
    case 1: return QStringLiteral("1.5 V LVCMOS");
    case 2: return QStringLiteral("1.8 V LVCMOS");
    case 3: return QStringLiteral("2.5 V LVCMOS");
    case 4: return QStringLiteral("3.0 V LVCMOS");
    default: return QString();
    }
}

bool CfgDBDownstream::operator==(const CfgDBDownstream &o) const
{
    return m_linkType == o.m_linkType && m_mgtType == o.m_mgtType && m_bank == o.m_bank
           && m_enableMGTs == o.m_enableMGTs && m_symLink == o.m_symLink
           && m_preferredLinkRateDivision == o.m_preferredLinkRateDivision
           && m_linkRateDivision == o.m_linkRateDivision && m_equalization == o.m_equalization
           && m_sclPin == o.m_sclPin && m_sclType == o.m_sclType && m_sdaPin == o.m_sdaPin
           && m_sdaType == o.m_sdaType && m_i2cPinsChosen == o.m_i2cPinsChosen;
}

// Leaves out the preferred rate division and all I2C fields: two objects that differ just in
// m_sclPin are unequal but still equivalent here. A new field that affects the core has to be
// added both here and in operator==.
bool CfgDBDownstream::IsIpEquivalent(const CfgDBDownstream &o) const
{
    return m_linkType == o.m_linkType && m_mgtType == o.m_mgtType && m_bank == o.m_bank
           && m_enableMGTs == o.m_enableMGTs && m_symLink == o.m_symLink
           && m_linkRateDivision == o.m_linkRateDivision && m_equalization == o.m_equalization;
}

// The transceiver type is not written, so a reader keeps the type it already has.
void CfgDBDownstream::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Downstream"));
    e.setAttribute(QStringLiteral("LinkType"), QString::number(m_linkType));

    QDomElement t = doc.createElement(QStringLiteral("TransceiverLink"));
    t.setAttribute(QStringLiteral("Bank"), m_bank);
    for (int i = 0; i < NrOfLanes; ++i)
        t.setAttribute(QStringLiteral("EnableMGT%1").arg(i), CfgDBXml::FlagText(EnableMGT(i)));
    t.setAttribute(QStringLiteral("Equalization"), QString::number(m_equalization));
    t.setAttribute(QStringLiteral("SymLink"), CfgDBXml::FlagText(m_symLink));
    t.setAttribute(QStringLiteral("PreferredLinkRateDivision"), QString::number(m_preferredLinkRateDivision));
    t.setAttribute(QStringLiteral("LinkRateDivision"), QString::number(m_linkRateDivision));
    e.appendChild(t);

    QDomElement i2c = doc.createElement(QStringLiteral("I2CLink"));
    i2c.setAttribute(QStringLiteral("SclPin"), m_sclPin);
    i2c.setAttribute(QStringLiteral("SclType"), QString::number(m_sclType));
    i2c.setAttribute(QStringLiteral("SdaPin"), m_sdaPin);
    i2c.setAttribute(QStringLiteral("SdaType"), QString::number(m_sdaType));
    // The attribute is written only when the flag is set, so its absence stands for pins that were
    // not chosen.
    if (m_i2cPinsChosen)
        i2c.setAttribute(QStringLiteral("PinsChosen"), CfgDBXml::FlagText(true));
    e.appendChild(i2c);

    parent.appendChild(e);
}

// Does not call Reset. If a child element is missing, its whole group of fields stays unchanged.
void CfgDBDownstream::ReadXml(const QDomElement &e)
{
    m_linkType = CfgDBXml::IntAttr(e, QStringLiteral("LinkType"));
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("TransceiverLink")) {
            m_bank = c.attribute(QStringLiteral("Bank"));
            for (int i = 0; i < NrOfLanes; ++i)
                SetEnableMGT(i, CfgDBXml::FlagAttr(c, QStringLiteral("EnableMGT%1").arg(i)));
            // Equalization and the two rate divisions keep their value when the attribute is
            // missing: after Reset, a missing LinkRateDivision leaves 8.
            if (c.hasAttribute(QStringLiteral("Equalization")))
                m_equalization = CfgDBXml::IntAttr(c, QStringLiteral("Equalization"));
            // A missing SymLink turns the flag off, although Reset turns it on, so here absence
            // does not mean the default.
            m_symLink = c.hasAttribute(QStringLiteral("SymLink")) && CfgDBXml::FlagAttr(c, QStringLiteral("SymLink"));
            if (c.hasAttribute(QStringLiteral("PreferredLinkRateDivision")))
                m_preferredLinkRateDivision = CfgDBXml::IntAttr(c, QStringLiteral("PreferredLinkRateDivision"));
            if (c.hasAttribute(QStringLiteral("LinkRateDivision")))
                m_linkRateDivision = CfgDBXml::IntAttr(c, QStringLiteral("LinkRateDivision"));
        } else if (c.tagName() == QLatin1String("I2CLink")) {
            m_sclPin = c.attribute(QStringLiteral("SclPin"));
            m_sclType = CfgDBXml::IntAttr(c, QStringLiteral("SclType"));
            m_sdaPin = c.attribute(QStringLiteral("SdaPin"));
            m_sdaType = CfgDBXml::IntAttr(c, QStringLiteral("SdaType"));
            m_i2cPinsChosen = CfgDBXml::FlagAttr(c, QStringLiteral("PinsChosen"));
        }
    }
}
