#pragma once

#include <QList>

class TolvexCfgAction;

// One node of an action tree: an action (none for the root) and the nodes of the actions that
// consume its output, in insertion order. Owns its children, not its action.
class ActionTreeNode
{
public:
    explicit ActionTreeNode(const TolvexCfgAction *action = nullptr);
    ~ActionTreeNode();
    ActionTreeNode(const ActionTreeNode &) = delete;
    ActionTreeNode &operator=(const ActionTreeNode &) = delete;

    const TolvexCfgAction *Action() const { return m_action; }
    const QList<ActionTreeNode *> &Children() const { return m_children; }
    ActionTreeNode *AddChild(const TolvexCfgAction *action);
    void DeleteChildren();

private:
    const TolvexCfgAction *m_action;
    QList<ActionTreeNode *> m_children;
};
