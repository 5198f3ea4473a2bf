/*
 * Records one swap as a pair of ids, the bus and its swapped copy. Both are single signals, but
 * they are also offered as one-element lists so that the tree can handle this edit like one with
 * many ids.
 */
#pragma once

#include "viewer/config/actions/SdfAction.h"

// A bit-swapped copy of a bus.
class SdfActionSwapBus : public SdfAction
{
public:
    explicit SdfActionSwapBus(SdfIntf *sdfIntf);
    ~SdfActionSwapBus() override;

    quint32 GetSrcId() const { return m_srcId; }
    void SetSrcId(quint32 id) { m_srcId = id; }
    quint32 GetDstId() const { return m_dstId; }
    void SetDstId(quint32 id) { m_dstId = id; }

    QString ProgressText() const override { return QStringLiteral("Swapping bus"); }
    QString TypeText() const override { return QStringLiteral("SwapBus"); }
    QVector<quint32> SrcIds() const override { return {m_srcId}; }
    QVector<quint32> DstIds() const override { return {m_dstId}; }
    void DecrementDstIds() override { --m_dstId; }
    using SdfAction::Apply;
    // The using line above keeps the base's one-argument Apply visible beside this override.
    int Apply(qint8 *progress, bool *changed) override;
    bool Merge(SdfAction *other, bool *sameSource) override;
    void WriteXml(CfgXmlNode &list) const override;
    void ReadXml(const CfgXmlNode &element) override;

private:
    quint32 m_srcId = 0;
    // Used in both directions: a known id going into Apply, and the copy's actual id coming out.
    quint32 m_dstId = 0;
};
