/*
 * Manages the raw pointers of the tree: a node deletes its item and, through Clear, its whole
 * subtree, so added children must be on the heap.
 */
#include "app/version/VersionTreeNode.h"

#include "app/version/VersionItem.h"

VersionTreeNode::~VersionTreeNode()
{
    Clear();
}

void VersionTreeNode::SetItem(const VersionItem &item)
{
    // Copied before the old item is deleted, so a node may be given its own item.
    VersionItem *copy = new VersionItem(item);
    delete m_item;
    m_item = copy;
}

void VersionTreeNode::AddChild(VersionTreeNode *child)
{
    m_children.append(child);
}

void VersionTreeNode::Clear()
{
    while (!m_children.isEmpty()) {
        VersionTreeNode *child = m_children.takeFirst();
        child->Clear();
        delete child;
    }
    delete m_item;
    m_item = nullptr;
}
