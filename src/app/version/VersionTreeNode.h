#pragma once

#include <QList>

class VersionItem;

// A node of the parsed version file; owns its item and its children.
class VersionTreeNode
{
public:
    VersionTreeNode() = default;
    virtual ~VersionTreeNode();

    // Stores a copy of the item in place of the previous one.
    void SetItem(const VersionItem &item);
    const VersionItem *Item() const { return m_item; }
    void AddChild(VersionTreeNode *child);
    const QList<VersionTreeNode *> &Children() const { return m_children; }
    void Clear();

private:
    VersionTreeNode(const VersionTreeNode &) = delete;
    VersionTreeNode &operator=(const VersionTreeNode &) = delete;

    VersionItem *m_item = nullptr;
    QList<VersionTreeNode *> m_children;
};
