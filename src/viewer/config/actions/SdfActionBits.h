#pragma once

#include "viewer/config/actions/SdfAction.h"

// One bit signal per bit of a bus: what split and expand share. They merge only with an action
// of their own class.
class SdfActionBits : public SdfAction
{
public:
    explicit SdfActionBits(SdfIntf *sdfIntf);
    ~SdfActionBits() override;

    quint32 GetSrcId() const { return m_srcId; }
    void SetSrcId(quint32 id) { m_srcId = id; }
    QVector<quint32> GetDstIds() const { return m_dstIds; }
    void SetDstIds(const QVector<quint32> &ids) { m_dstIds = ids; }

    QVector<quint32> SrcIds() const override { return {m_srcId}; }
    QVector<quint32> DstIds() const override { return m_dstIds; }
    void DecrementDstIds() override;
    using SdfAction::Apply;
    int Apply(qint8 *progress, bool *changed) override;
    bool Merge(SdfAction *other, bool *sameSource) override;
    void WriteXml(CfgXmlNode &list) const override;
    void ReadXml(const CfgXmlNode &element) override;

private:
    quint32 m_srcId = 0;
    QVector<quint32> m_dstIds;
};
