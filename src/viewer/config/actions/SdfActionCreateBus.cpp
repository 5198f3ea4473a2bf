/*
 * Runs, merges and stores the edit that makes a bus out of bit signals. The source list identifies
 * the edit, and the bus id is the result that Merge hands to a repeated request.
 */
#include "viewer/config/actions/SdfActionCreateBus.h"

#include "viewer/config/file/CfgXmlNode.h"

#include "viewer/config/SdfIntf.h"


SdfActionCreateBus::SdfActionCreateBus(SdfIntf *sdfIntf) : SdfAction(sdfIntf) {}

SdfActionCreateBus::~SdfActionCreateBus() = default;

int SdfActionCreateBus::Apply(qint8 *progress, bool *changed)
{
    GetSdfIntf()->Lock(false);
    // m_dstId is passed by reference, so afterwards it holds the id the job settled on, which
    // WriteXml then saves.
    const int result = GetSdfIntf()->CreateBus(m_srcIds, m_dstId, progress, changed);
    GetSdfIntf()->Unlock();
    return result;
}

bool SdfActionCreateBus::Merge(SdfAction *other, bool *sameSource)
{
    auto *create = dynamic_cast<SdfActionCreateBus *>(other);
    // The order of the sources counts because it sets the bit positions: {4, 5} and {5, 4} are
    // different buses. A null action fails the cast and ends here too.
    if (create == nullptr || create->m_srcIds != m_srcIds)
        return false;
    create->m_dstId = m_dstId;
    if (sameSource != nullptr)
        *sameSource = true;
    return true;
}

void SdfActionCreateBus::WriteXml(CfgXmlNode &list) const
{
    CfgXmlNode &element = NewElement(list);
    element.SetAttribute(QStringLiteral("SrcIds"), IdsText(m_srcIds));
    element.SetAttribute(QStringLiteral("DstId"), QString::number(qint32(m_dstId)));
}

void SdfActionCreateBus::ReadXml(const CfgXmlNode &element)
{
    if (!IsMine(element))
        return;
    m_srcIds = ParseIds(element.Attribute(QStringLiteral("SrcIds")));
    m_dstId = element.Attribute(QStringLiteral("DstId")).trimmed().toUInt();
}
