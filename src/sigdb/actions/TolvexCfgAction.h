#pragma once

#include <QList>

// One derived-signal action of a wave configuration: its type (0 create bus, 1 expand bus,
// 2 split bus, 3 swap bus; -1 for a type not known) with its source and destination signal ids.
class TolvexCfgAction
{
public:
    enum Type { CreateBus = 0, ExpandBus = 1, SplitBus = 2, SwapBus = 3 };

    TolvexCfgAction();

    qint32 GetType() const { return m_type; }
    void SetType(qint32 type) { m_type = type; }
    QList<qint32> GetSrcIds() const { return m_srcIds; }
    void SetSrcIds(const QList<qint32> &ids) { m_srcIds = ids; }
    QList<qint32> GetDstIds() const { return m_dstIds; }
    void SetDstIds(const QList<qint32> &ids) { m_dstIds = ids; }
    // The largest source id, -1 when there is none.
    qint32 GetMaxSrcId() const;

    // Whether a capture writer can re-create the action against the signals it defined:
    // consecutive source bits of existing signals for a bus made of bits, an existing source for
    // an expanded or split bus, and destinations that name no existing signal. Swaps never.
    static bool IsValid(const TolvexCfgAction *action, const QList<qint32> &existingIds);

private:
    qint32 m_type = -1;
    QList<qint32> m_srcIds;
    QList<qint32> m_dstIds;
};
