/*
 * Copies, compares, saves and loads the reference clock record. Equality has two levels:
 * operator== is IsIpEquivalent plus the clock output flag. The divided clock frequency takes part
 * in neither, so two records are equal after AssignFrom even where that field differs.
 */
#include "project/CfgDBRefClock.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBRefClock::Reset()
{
    *this = CfgDBRefClock();
}

void CfgDBRefClock::AssignFrom(const CfgDBRefClock &o)
{
    // Saved first because the whole-record assignment below overwrites it: a target at 50 given a
    // source at 80 ends at 50 again.
    const qint64 divided = m_dividedClockFrequency;
    *this = o;
    m_dividedClockFrequency = divided;
}

// ClockOutEnable is left out, so records that differ in that flag alone are equivalent here yet
// unequal under operator==.
bool CfgDBRefClock::IsIpEquivalent(const CfgDBRefClock &o) const
{
    return m_bank == o.m_bank && m_refClock == o.m_refClock && m_frequency == o.m_frequency
           && m_vccGxb == o.m_vccGxb && m_altPllType == o.m_altPllType && m_xilPllType == o.m_xilPllType
           && m_lineRate == o.m_lineRate && m_refClockShared == o.m_refClockShared;
}

bool CfgDBRefClock::operator==(const CfgDBRefClock &o) const
{
    return IsIpEquivalent(o) && m_clockOutEnable == o.m_clockOutEnable;
}

void CfgDBRefClock::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("RefClock"));
    e.setAttribute(QStringLiteral("Bank"), m_bank);
    e.setAttribute(QStringLiteral("RefClock"), QString::number(m_refClock));
    e.setAttribute(QStringLiteral("VccGxb"), QString::number(m_vccGxb));
    e.setAttribute(QStringLiteral("AltPllType"), QString::number(m_altPllType));
    e.setAttribute(QStringLiteral("Frequency"), QString::number(m_frequency));
    e.setAttribute(QStringLiteral("LineRate"), QString::number(m_lineRate));
    e.setAttribute(QStringLiteral("ClockOutEnable"), CfgDBXml::FlagText(m_clockOutEnable));
    e.setAttribute(QStringLiteral("RefClockShared"), CfgDBXml::FlagText(m_refClockShared));
    parent.appendChild(e);
}

void CfgDBRefClock::ReadXml(const QDomElement &e)
{
    m_bank = e.attribute(QStringLiteral("Bank"));
    m_refClock = CfgDBXml::IntAttr(e, QStringLiteral("RefClock"));
    m_frequency = CfgDBXml::Int64Attr(e, QStringLiteral("Frequency"));
    // Without this attribute the field keeps its current value, and AltPllType is handled alike,
    // so what the record held before the call matters. Bank instead becomes empty when it is
    // missing.
    if (e.hasAttribute(QStringLiteral("VccGxb")))
        m_vccGxb = CfgDBXml::IntAttr(e, QStringLiteral("VccGxb"));
    if (e.hasAttribute(QStringLiteral("AltPllType")))
        m_altPllType = CfgDBXml::IntAttr(e, QStringLiteral("AltPllType"));
    m_lineRate = CfgDBXml::Int64Attr(e, QStringLiteral("LineRate"));
    // The number 1 alone counts as on; a stored 2 reads as off.
    m_clockOutEnable = CfgDBXml::IntAttr(e, QStringLiteral("ClockOutEnable")) == 1;
    m_refClockShared = CfgDBXml::IntAttr(e, QStringLiteral("RefClockShared")) == 1;
}
