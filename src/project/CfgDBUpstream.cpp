/*
 * Keeps the lane flags of the upstream link and the link width that follows from them, derives
 * data widths from the transceiver type and line rate, and stores the record as one XML element.
 * Apart from Reset and AssignFrom, only SetEnableMGT changes the link width, and ReadXml goes
 * through it, so the width needs no attribute of its own. The QPLL flags and transceiver sites
 * take no part in saving, comparing or copying.
 */
#include "project/CfgDBUpstream.h"

#include "devices/FrequencyValues.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBUpstream::CfgDBUpstream()
{
    Reset();
}

void CfgDBUpstream::Reset()
{
    m_mgtType = QStringLiteral("GX");
    m_ipUsesQpll = false;
    m_probeUsesQpll = false;
    m_scrambleSync = false;
    m_bank.clear();
    // The array holds NrOfLanes bytes from here on, which lets EnableMGT and SetEnableMGT index it
    // after checking the lane alone.
    m_enableMGTs = QByteArray(NrOfLanes, '\0');
    m_transceiverSites.clear();
    m_linkWidth = 16;
}

bool CfgDBUpstream::EnableMGT(int lane) const
{
    return lane >= 0 && lane < NrOfLanes && m_enableMGTs.at(lane) != 0;
}

void CfgDBUpstream::SetEnableMGT(int lane, bool enable)
{
    if (lane < 0 || lane >= NrOfLanes)
        return;
    m_enableMGTs[lane] = enable ? 1 : 0;
    const int n = NrOfEnabledMGTs();
    // Three enabled lanes give 3 * 16 = 48; with no lane left the width falls back to 16 rather
    // than 0.
    m_linkWidth = n == 0 ? 16 : 16 * n;
}

int CfgDBUpstream::NrOfEnabledMGTs() const
{
    int n = 0;
    for (char c : m_enableMGTs)
        if (c)
            ++n;
    return n;
}

namespace {

// The transceiver types whose interface the core knows: the user side is 32 bits wide.
bool IsKnownGtType(const QString &mgtType)
{
    static const QStringList types{"GX", "GTP", "GTX", "GTH", "GTY"};
    return types.contains(mgtType);
}

} // namespace

int CfgDBUpstream::DataWidthForLineRate(const QString &mgtType, qint64 lineRate)
{
    if (!IsKnownGtType(mgtType))
        return 0;
    // A GTP's internal interface is never wider than 32 bits.
    if (mgtType == QLatin1String("GTP"))
        return 32;
    static const quint64 threshold = ParseGigaValue(QStringLiteral("6.6"));
    // The comparison is strict: a rate of exactly 6.6 Gb/s still gets 32 bits.
    return quint64(lineRate) > threshold ? 64 : 32;
}

int CfgDBUpstream::GtDataWidth() const
{
    return UserDataWidth(m_mgtType);
}

int CfgDBUpstream::UserDataWidth(const QString &mgtType)
{
    return IsKnownGtType(mgtType) ? 32 : 0;
}

int CfgDBUpstream::GtDataWidthForLineRate(qint64 lineRate) const
{
    return DataWidthForLineRate(m_mgtType, lineRate);
}

void CfgDBUpstream::AssignFrom(const CfgDBUpstream &o)
{
    m_mgtType = o.m_mgtType;
    m_scrambleSync = o.m_scrambleSync;
    m_bank = o.m_bank;
    m_enableMGTs = o.m_enableMGTs;
    m_linkWidth = o.m_linkWidth;
}

bool CfgDBUpstream::operator==(const CfgDBUpstream &o) const
{
    // These are the fields AssignFrom copies, so a copy compares equal to its source.
    return m_mgtType == o.m_mgtType && m_scrambleSync == o.m_scrambleSync && m_bank == o.m_bank
           && m_enableMGTs == o.m_enableMGTs && m_linkWidth == o.m_linkWidth;
}

bool CfgDBUpstream::IsIpEquivalent(const CfgDBUpstream &o) const
{
    // The number of lanes counts here, not which ones: lanes 0 and 1 match lanes 2 and 3, as both
    // give a width of 32.
    return m_mgtType == o.m_mgtType && m_bank == o.m_bank && m_linkWidth == o.m_linkWidth;
}

void CfgDBUpstream::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Upstream"));
    e.setAttribute(QStringLiteral("ScrambleSync"), CfgDBXml::FlagText(m_scrambleSync));
    e.setAttribute(QStringLiteral("Bank"), m_bank);
    e.setAttribute(QStringLiteral("MGTType"), m_mgtType);
    for (int i = 0; i < NrOfLanes; ++i)
        e.setAttribute(QStringLiteral("EnableMGT%1").arg(i), CfgDBXml::FlagText(EnableMGT(i)));
    parent.appendChild(e);
}

void CfgDBUpstream::ReadXml(const QDomElement &e)
{
    // A missing ScrambleSync or MGTType keeps the present value, whereas a missing Bank becomes
    // empty and a missing lane flag switches the lane off.
    if (e.hasAttribute(QStringLiteral("ScrambleSync")))
        m_scrambleSync = CfgDBXml::FlagAttr(e, QStringLiteral("ScrambleSync"));
    m_bank = e.attribute(QStringLiteral("Bank"));
    if (e.hasAttribute(QStringLiteral("MGTType")))
        m_mgtType = e.attribute(QStringLiteral("MGTType"));
    for (int i = 0; i < NrOfLanes; ++i)
        SetEnableMGT(i, CfgDBXml::FlagAttr(e, QStringLiteral("EnableMGT%1").arg(i)));
}
