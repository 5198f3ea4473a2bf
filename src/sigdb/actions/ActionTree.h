#pragma once

#include "sigdb/actions/ActionTreeNode.h"

#include <QList>

class TolvexCfgAction;

// The derived-signal actions of a wave configuration arranged by dependency: the root's children
// use only signals the capture provides (the base ids); an action that uses the output of
// another hangs below the node that produces it. Actions whose sources nothing provides, and
// actions on a cycle, are left out.
class ActionTree
{
public:
    ActionTree();
    ~ActionTree();
    ActionTree(const ActionTree &) = delete;
    ActionTree &operator=(const ActionTree &) = delete;

    void Insert(const QList<qint32> &baseIds, const QList<TolvexCfgAction *> &actions);
    // Appends the actions at the depth (0: the root's children) in tree order.
    void CollectLevel(int depth, QList<TolvexCfgAction *> &out) const;
    void Clear();

private:
    ActionTreeNode m_root;
    QList<qint32> m_baseIds;
};
