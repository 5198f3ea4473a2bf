/*
 * Records the making of one bus: the source signals in bit order and the single id the bus got.
 * The ids come from the setters or from XML, and Apply and Merge can fill in the destination.
 */
#pragma once

#include "viewer/config/actions/SdfAction.h"

// A bus made of bit signals, the first source at bit 0.
class SdfActionCreateBus : public SdfAction
{
public:
    explicit SdfActionCreateBus(SdfIntf *sdfIntf);
    ~SdfActionCreateBus() override;

    QVector<quint32> GetSrcIds() const { return m_srcIds; }
    void SetSrcIds(const QVector<quint32> &ids) { m_srcIds = ids; }
    quint32 GetDstId() const { return m_dstId; }
    void SetDstId(quint32 id) { m_dstId = id; }

    QString ProgressText() const override { return QStringLiteral("Creating bus"); }
    QString TypeText() const override { return QStringLiteral("CreateBus"); }
    QVector<quint32> SrcIds() const override { return m_srcIds; }
    QVector<quint32> DstIds() const override { return {m_dstId}; }
    void DecrementDstIds() override { --m_dstId; }
    using SdfAction::Apply;
    // Declaring this overload alone would hide the base's one-argument Apply; the using line keeps
    // it callable.
    int Apply(qint8 *progress, bool *changed) override;
    bool Merge(SdfAction *other, bool *sameSource) override;
    void WriteXml(CfgXmlNode &list) const override;
    void ReadXml(const CfgXmlNode &element) override;

private:
    QVector<quint32> m_srcIds;
    // 0 is no signal's id, so it marks a bus that has not got one yet.
    quint32 m_dstId = 0;
};
