/*
 * Keeps recorded bus edits as a tree in which a node's children use what its action made. The
 * searches go depth first and test the nodes below the one they are called on, not that node
 * itself, so a call on the root covers the whole tree. Deleting a node frees its subtree with the
 * actions in it.
 */
#include "viewer/config/actions/SdfActionNode.h"

#include "viewer/config/actions/SdfAction.h"

SdfActionNode::SdfActionNode(SdfAction *action) : m_action(action) {}

SdfActionNode::~SdfActionNode()
{
    Clear();
}

void SdfActionNode::Clear()
{
    // Each child's destructor clears its own subtree. Emptying the list and nulling the action let
    // Clear run again from the destructor.
    qDeleteAll(m_children);
    m_children.clear();
    delete m_action;
    m_action = nullptr;
}

SdfActionNode *SdfActionNode::AddChild(SdfAction *action)
{
    auto *node = new SdfActionNode(action);
    m_children.append(node);
    return node;
}

void SdfActionNode::AddChildNode(SdfActionNode *node)
{
    if (node != nullptr)
        m_children.append(node);
}

bool SdfActionNode::MergeAction(SdfAction *action, bool *sameSource)
{
    for (SdfActionNode *child : qAsConst(m_children)) {
        // A child is tried before the nodes below it, and the first match ends the search, so at
        // most one recorded action merges.
        if (child->m_action != nullptr && child->m_action->Merge(action, sameSource))
            return true;
        if (child->MergeAction(action, sameSource))
            return true;
    }
    return false;
}

SdfActionNode *SdfActionNode::FindNodeByDst(quint32 id) const
{
    for (SdfActionNode *child : m_children) {
        if (child->m_action != nullptr && child->m_action->DstIds().contains(id))
            return child;
        if (SdfActionNode *found = child->FindNodeByDst(id))
            return found;
    }
    return nullptr;
}

void SdfActionNode::NodesAtLevel(int level, QList<SdfActionNode *> &out) const
{
    if (level < 0)
        return;
    for (SdfActionNode *child : m_children) {
        // Level 0 means the children; level 1 means the grandchildren, found by asking each child
        // for its level 0.
        if (level == 0)
            out.append(child);
        else
            child->NodesAtLevel(level - 1, out);
    }
}

void SdfActionNode::CollectDescendantActions(QList<SdfAction *> &out) const
{
    for (const SdfActionNode *child : m_children) {
        // Listing an action before descending puts it ahead of the actions below it that use its
        // results.
        if (child->m_action != nullptr)
            out.append(child->m_action);
        child->CollectDescendantActions(out);
    }
}

void SdfActionNode::CollectLeafActions(QList<SdfAction *> &out) const
{
    for (const SdfActionNode *child : m_children) {
        // No node below means that no action placed under this one uses its results.
        if (child->m_children.isEmpty()) {
            if (child->m_action != nullptr)
                out.append(child->m_action);
        } else {
            child->CollectLeafActions(out);
        }
    }
}

void SdfActionNode::RemoveNodeByAction(SdfAction *action)
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_action == action) {
            // This frees the action passed in and everything below its node, so the caller's
            // pointer is dead afterwards.
            delete m_children.takeAt(i);
            return;
        }
        m_children[i]->RemoveNodeByAction(action);
    }
}
