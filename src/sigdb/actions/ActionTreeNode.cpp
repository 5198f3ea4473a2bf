/*
 * Deleting a node frees the whole subtree below it, because each child's destructor deletes its
 * own children in turn.
 */
#include "sigdb/actions/ActionTreeNode.h"

ActionTreeNode::ActionTreeNode(const TolvexCfgAction *action) : m_action(action) {}

ActionTreeNode::~ActionTreeNode()
{
    DeleteChildren();
}

ActionTreeNode *ActionTreeNode::AddChild(const TolvexCfgAction *action)
{
    auto *child = new ActionTreeNode(action);
    m_children.append(child);
    return child;
}

void ActionTreeNode::DeleteChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
}
