/*
 * Runs, merges and stores the edit that makes a bit-swapped copy of a bus. Merge matches a new
 * swap by its source or by its destination and fills in the other id; the flag tells the caller
 * which case it was.
 */
#include "viewer/config/actions/SdfActionSwapBus.h"

#include "viewer/config/file/CfgXmlNode.h"

#include "viewer/config/SdfIntf.h"


SdfActionSwapBus::SdfActionSwapBus(SdfIntf *sdfIntf) : SdfAction(sdfIntf) {}

SdfActionSwapBus::~SdfActionSwapBus() = default;

int SdfActionSwapBus::Apply(qint8 *progress, bool *changed)
{
    GetSdfIntf()->Lock(false);
    // The job may replace m_dstId, which it gets by reference; the source id goes in unchanged.
    const int result = GetSdfIntf()->SwapBus(m_srcId, m_dstId, progress, changed);
    GetSdfIntf()->Unlock();
    return result;
}

bool SdfActionSwapBus::Merge(SdfAction *other, bool *sameSource)
{
    auto *swap = dynamic_cast<SdfActionSwapBus *>(other);
    if (swap == nullptr)
        return false;
    // With 5 into 9 recorded, a new swap of 5 gets destination 9 and reports true. This test comes
    // first, so a swap that agrees in both ids reports true as well.
    if (swap->m_srcId == m_srcId) {
        swap->m_dstId = m_dstId;
        if (sameSource != nullptr)
            *sameSource = true;
        return true;
    }
    // With the same record, a new swap that names 9 as its destination gets source 5 and reports
    // false.
    if (swap->m_dstId == m_dstId) {
        swap->m_srcId = m_srcId;
        if (sameSource != nullptr)
            *sameSource = false;
        return true;
    }
    return false;
}

void SdfActionSwapBus::WriteXml(CfgXmlNode &list) const
{
    CfgXmlNode &element = NewElement(list);
    element.SetAttribute(QStringLiteral("SrcId"), QString::number(qint32(m_srcId)));
    element.SetAttribute(QStringLiteral("DstId"), QString::number(qint32(m_dstId)));
}

void SdfActionSwapBus::ReadXml(const CfgXmlNode &element)
{
    if (!IsMine(element))
        return;
    m_srcId = element.Attribute(QStringLiteral("SrcId")).trimmed().toUInt();
    m_dstId = element.Attribute(QStringLiteral("DstId")).trimmed().toUInt();
}
