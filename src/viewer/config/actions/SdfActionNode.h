#pragma once

#include <QList>

class SdfAction;

// A node of the recorded bus edits: its action (none in the root) and the nodes of the actions
// that use its results. Pending: the action's results are missing from the database. Owns its
// children and its action.
class SdfActionNode
{
public:
    explicit SdfActionNode(SdfAction *action = nullptr);
    virtual ~SdfActionNode();
    SdfActionNode(const SdfActionNode &) = delete;
    SdfActionNode &operator=(const SdfActionNode &) = delete;

    SdfAction *GetAction() const { return m_action; }
    int IsPending() const { return m_pending; }
    void SetPending(int pending) { m_pending = pending; }
    const QList<SdfActionNode *> &Children() const { return m_children; }

    // Records a new action below this node, pending; the node owns it.
    SdfActionNode *AddChild(SdfAction *action);
    void AddChildNode(SdfActionNode *node);
    bool MergeAction(SdfAction *action, bool *sameSource);
    SdfActionNode *FindNodeByDst(quint32 id) const;
    void NodesAtLevel(int level, QList<SdfActionNode *> &out) const;
    void CollectDescendantActions(QList<SdfAction *> &out) const;
    void CollectLeafActions(QList<SdfAction *> &out) const;
    void RemoveNodeByAction(SdfAction *action);
    // Deletes the children, then the node's own action.
    void Clear();

private:
    SdfAction *m_action;
    QList<SdfActionNode *> m_children;
    int m_pending = 1;
};
