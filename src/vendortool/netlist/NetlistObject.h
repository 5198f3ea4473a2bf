#pragma once

#include <QString>

// One item of the browsed netlist: a cell or a net, with its own (leaf) name. Full names join the
// ancestors' names with Vivado's hierarchy separator, shared by all items; the root stands for
// the top design and adds nothing.
class NetlistObject
{
public:
    explicit NetlistObject(NetlistObject *parent = nullptr) : m_parent(parent) {}
    virtual ~NetlistObject() = default;
    NetlistObject(const NetlistObject &) = delete;
    NetlistObject &operator=(const NetlistObject &) = delete;

    NetlistObject *Parent() const { return m_parent; }
    void SetName(const QString &name) { m_name = name; }
    QString Name() const { return m_name; }
    void SetChildrenFetched(bool fetched) { m_childrenFetched = fetched; }
    bool ChildrenFetched() const { return m_childrenFetched; }

    // Empty for an item without parent; otherwise the parent's full name, the separator when
    // that is not empty, and the item's own name.
    QString FullName() const;

    static void SetHierarchySeparator(const QString &separator);
    static QString HierarchySeparator();

private:
    NetlistObject *m_parent;
    QString m_name;
    bool m_childrenFetched = false;
};
