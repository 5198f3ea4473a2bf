#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVector>

class CfgXmlNode;

// One row of a wave configuration tree: a wave, a separator or a group (the root keeps type 0).
// The node owns its children; its parent pointer is not owning (a top-level wave read from a file
// has none). Besides the persistent settings (name, colours, height, expansion) it carries view
// state the panel keeps on it (selection, visibility, offsets, measured text widths). Ids are
// unique within one tree and drawn from the tree's shared counter, which lives outside the tree.
// No node locks: the configuration document serialises access.
class CfgObject : public QObject
{
    Q_OBJECT

public:
    enum ObjectType { Undefined = 0, Wave = 1, Separator = 2, Group = 4, WithHierarchy = 5, AnyType = 7 };
    enum CollectFlags {
        CollectVisible = 0x1,
        CollectExpanded = 0x2,
        CollectSelected = 0x4,
        CollectAnyState = 0x8,
        CollectDescend = 0x80,
        CollectAssignOffsets = 0x100,
    };
    // Heights above this one (the height dialog's bound) read from a file are taken as the default.
    static constexpr quint64 MaxStoredHeight = 9999;

    explicit CfgObject(QObject *parent = nullptr);
    // A deep copy with fresh ids from the shared counter, in pre-order.
    CfgObject(const CfgObject &other);
    CfgObject &operator=(const CfgObject &) = delete;
    ~CfgObject() override;

    virtual CfgObject *Clone() const;
    virtual void Clear();
    virtual void Assign(const CfgObject &other);
    // Adds this row and its children to the file's snapshot.
    virtual void WriteXml(CfgXmlNode &parent) const;
    virtual void WriteAttributes(CfgXmlNode &element) const;
    virtual void ReadAttributes(const CfgXmlNode &element);
    virtual void Dump(int &depth) const;
    virtual CfgObject *CreateEmpty() const;

    int GetObjectType() const { return m_objectType; }
    void SetObjectType(const int &type) { m_objectType = type; }
    int *GetIdCounter() const { return m_idCounter; }
    void SetIdCounter(int *counter) { m_idCounter = counter; }
    int GetNextObjectId() const;
    void SetNextObjectId(const int &next);
    int GetObjectId() const { return m_objectId; }
    // Never lowers the counter.
    void SetObjectId(const int &id);
    CfgObject *GetParentObject() const { return m_parentObject; }
    void SetParentObject(CfgObject *parent) { m_parentObject = parent; }
    QVector<CfgObject *> *GetChildren() { return &m_children; }
    const QVector<CfgObject *> &Children() const { return m_children; }
    void SetChildren(const QVector<CfgObject *> &children);
    bool HasChildren() const { return !m_children.isEmpty(); }

    int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    int GetVerticalOffset() const { return m_verticalOffset; }
    void SetVerticalOffset(int offset) { m_verticalOffset = offset; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool GetRedraw() const { return m_redraw; }
    void SetRedraw(bool redraw) { m_redraw = redraw; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    QColor GetNameColor() const { return m_nameColor; }
    void SetNameColor(const QColor &color) { m_nameColor = color; }
    int GetNameStringWidth() const { return m_nameStringWidth; }
    void SetNameStringWidth(int width) { m_nameStringWidth = width; }
    int GetIndentLevel() const { return m_indentLevel; }
    void SetIndentLevel(int level) { m_indentLevel = level; }
    QString GetName() const { return m_name; }
    // A new text forgets the measured width.
    void SetName(const QString &name);
    QString ObjectTypeText() const;
    static QString ObjectTypeText(int type);

    void AppendChild(CfgObject *object);
    void AppendChildren(const QVector<CfgObject *> &objects, bool newIds);
    void PrependChildren(const QVector<CfgObject *> &objects, bool newIds);
    void InsertChildrenAtFront(CfgObject *parent, const QVector<CfgObject *> &objects);
    void InsertChild(int index, CfgObject *object);
    bool InsertObjectsBeside(CfgObject *target, QVector<CfgObject *> &objects, bool newIds, bool after);
    CfgObject *TakeObjectById(const int &id);
    CfgObject *FindById(const int &id);
    CfgObject *PreviousChild(CfgObject *object) const;
    CfgObject *NextChild(CfgObject *object) const;
    // The displayed rows below this node in pre-order, children of collapsed nodes left out.
    QVector<CfgObject *> CollectObjects(int flags, int *offset);

protected:
    void TakeFreshId();
    // The next id of this node's counter for the object, which joins the counter.
    void GiveFreshId(CfgObject *object) const;
    // The attributes every row has, and the height guard for values read from a file.
    void ReadCommonAttributes(const CfgXmlNode &element);
    void DumpCommon(int &depth, const QString &title) const;

private:
    bool Matches(int flags) const;
    void Collect(int flags, int *offset, QVector<CfgObject *> &out);
    // The parent whose child has the id, and the child's index; null when absent.
    CfgObject *FindParentOf(int id, int *index);

    int m_objectType = Undefined;
    int *m_idCounter = nullptr;
    int m_objectId = 0;
    CfgObject *m_parentObject = nullptr;
    QVector<CfgObject *> m_children;
    int m_height = 0;
    int m_verticalOffset = 0;
    bool m_selected = false;
    bool m_visible = false;
    bool m_redraw = false;
    bool m_expanded = false;
    QString m_name;
    QColor m_nameColor;
    int m_nameStringWidth = 0;
    int m_indentLevel = -1;
};
