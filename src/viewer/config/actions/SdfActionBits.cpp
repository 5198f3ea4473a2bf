/*
 * Runs, merges and stores the edits that make one signal per bit of a bus. The source id
 * identifies such an edit; the destination ids are its result, passed on by Merge and kept in the
 * XML element.
 */
#include "viewer/config/actions/SdfActionBits.h"

#include "viewer/config/file/CfgXmlNode.h"

#include "viewer/config/SdfIntf.h"


#include <typeinfo>

SdfActionBits::SdfActionBits(SdfIntf *sdfIntf) : SdfAction(sdfIntf) {}

SdfActionBits::~SdfActionBits() = default;

void SdfActionBits::DecrementDstIds()
{
    for (quint32 &id : m_dstIds)
        --id;
}

int SdfActionBits::Apply(qint8 *progress, bool *changed)
{
    GetSdfIntf()->Lock(false);
    // An early return added between Lock and Unlock would leave the database locked.
    const int result = GetSdfIntf()->SplitBus(m_srcId, m_dstIds, progress, changed);
    GetSdfIntf()->Unlock();
    return result;
}

bool SdfActionBits::Merge(SdfAction *other, bool *sameSource)
{
    // Equal dynamic types also make the static_cast below valid.
    if (other == nullptr || typeid(*other) != typeid(*this))
        return false;
    auto *bits = static_cast<SdfActionBits *>(other);
    if (bits->m_srcId != m_srcId)
        return false;
    // The ids go from the recorded action to the new one: after bus 5 was split into {8, 9}, a
    // second split of 5 takes over 8 and 9.
    bits->m_dstIds = m_dstIds;
    if (sameSource != nullptr)
        *sameSource = true;
    return true;
}

void SdfActionBits::WriteXml(CfgXmlNode &list) const
{
    CfgXmlNode &element = NewElement(list);
    element.SetAttribute(QStringLiteral("SrcId"), QString::number(qint32(m_srcId)));
    element.SetAttribute(QStringLiteral("DstIds"), IdsText(m_dstIds));
}

void SdfActionBits::ReadXml(const CfgXmlNode &element)
{
    // An element of another type leaves the ids as they were.
    if (!IsMine(element))
        return;
    m_srcId = element.Attribute(QStringLiteral("SrcId")).trimmed().toUInt();
    m_dstIds = ParseIds(element.Attribute(QStringLiteral("DstIds")));
}
