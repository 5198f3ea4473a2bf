/*
 * Builds the dependency tree in the sequence ProducerFirstOrder gives, so the nodes that produce
 * an action's sources already exist when the action is placed. Insert keeps a local map from
 * signal id to producing nodes for that lookup, and places an action either below the root or
 * below one producer. CollectLevel later reads the finished tree one depth at a time. Insert adds
 * to the nodes already there, and Clear empties the tree.
 */
#include "sigdb/actions/ActionTree.h"

#include "sigdb/actions/ProducerFirstOrder.h"
#include "sigdb/actions/TolvexCfgAction.h"

#include <QHash>
#include <QSet>

namespace {
// The first node, depth-first (a node before its children), whose action is in candidates.
ActionTreeNode *FirstInTreeOrder(ActionTreeNode *node, const QVector<ActionTreeNode *> &candidates)
{
    for (ActionTreeNode *child : node->Children()) {
        if (candidates.contains(child))
            return child;
        if (ActionTreeNode *found = FirstInTreeOrder(child, candidates))
            return found;
    }
    return nullptr;
}

// Nodes hold const pointers although Insert was given non-const ones, so the cast only restores
// the type the caller passed in.
void Collect(const ActionTreeNode *node, int depth, QList<TolvexCfgAction *> &out)
{
    for (const ActionTreeNode *child : node->Children()) {
        if (depth == 0)
            out.append(const_cast<TolvexCfgAction *>(child->Action()));
        else
            Collect(child, depth - 1, out);
    }
}
} // namespace

ActionTree::ActionTree() = default;

ActionTree::~ActionTree()
{
    Clear();
}

void ActionTree::Clear()
{
    m_root.DeleteChildren();
}

void ActionTree::Insert(const QList<qint32> &baseIds, const QList<TolvexCfgAction *> &actions)
{
    if (baseIds != m_baseIds)
        m_baseIds = baseIds;
    const QSet<qint32> base(m_baseIds.cbegin(), m_baseIds.cend());

    const QVector<int> order = ProducerFirstOrder<qint32>(
        actions.size(), [&](int i) { return actions[i]->GetSrcIds().toVector(); },
        [&](int i) { return actions[i]->GetDstIds().toVector(); });

    // The nodes that produce each id, so that a source is looked up without walking the tree.
    QHash<qint32, QVector<ActionTreeNode *>> producedBy;
    for (int index : order) {
        const TolvexCfgAction *action = actions[index];
        const QList<qint32> sources = action->GetSrcIds();
        bool allBase = true;
        bool allProduced = true;
        for (qint32 id : sources) {
            allBase = allBase && base.contains(id);
            allProduced = allProduced && producedBy.contains(id);
        }
        ActionTreeNode *node = nullptr;
        // An action whose sources are all base ids goes below the root, unless other actions
        // produce all of them too: then the producer wins.
        if (allBase && !allProduced) {
            node = m_root.AddChild(action);
        } else if (allProduced) {
            // With several sources the highest id picks the parent: for sources 10 and 12 it is a
            // producer of 12. If several nodes produce that id, the first in tree order is taken.
            const QVector<ActionTreeNode *> candidates = producedBy.value(action->GetMaxSrcId());
            ActionTreeNode *parent = candidates.size() == 1 ? candidates.first()
                                                            : FirstInTreeOrder(&m_root, candidates);
            if (parent != nullptr)
                node = parent->AddChild(action);
        }
        // An unplaced action registers no destinations, so it never counts as a producer for the
        // actions after it.
        if (node == nullptr)
            continue;
        for (qint32 id : action->GetDstIds())
            producedBy[id].append(node);
    }
}

void ActionTree::CollectLevel(int depth, QList<TolvexCfgAction *> &out) const
{
    if (depth >= 0)
        Collect(&m_root, depth, out);
}
