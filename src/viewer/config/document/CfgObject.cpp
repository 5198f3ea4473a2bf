/*
 * Keeps the tree of rows and moves rows into, out of and around it. Ids come from a counter that
 * the rows point to but do not own; copying rows and inserting them with new ids both advance it.
 * Searches by id run in pre-order and serve insertion and removal. Collecting flattens the
 * expanded part of the tree into a list, while writing recurses into children whether or not their
 * parent is expanded.
 */
#include "viewer/config/document/CfgObject.h"

#include "viewer/config/file/CfgXml.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/document/DefaultCfgObject.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include <QStringList>

namespace {
const QColor White(255, 255, 255, 255);
} // namespace

CfgObject::CfgObject(QObject *parent) : QObject(parent)
{
    // During construction this runs CfgObject's own Clear, even when a derived class overrides it.
    Clear();
}

CfgObject::CfgObject(const CfgObject &other)
    : QObject(nullptr), m_objectType(other.m_objectType), m_idCounter(other.m_idCounter),
      m_parentObject(other.m_parentObject), m_height(other.m_height),
      m_verticalOffset(other.m_verticalOffset), m_selected(other.m_selected),
      m_visible(other.m_visible), m_redraw(other.m_redraw), m_expanded(other.m_expanded),
      m_name(other.m_name), m_nameColor(other.m_nameColor),
      m_nameStringWidth(other.m_nameStringWidth), m_indentLevel(other.m_indentLevel)
{
    // The row takes its id before its children are copied: with a shared counter at 7, a row with
    // two leaf children yields 7, 8 and 9 and leaves the counter at 10.
    TakeFreshId();
    for (const CfgObject *child : other.m_children) {
        CfgObject *copy = child->Clone();
        // The clone took over the original child's parent pointer, so it is redirected here; the
        // topmost copy keeps the original's parent until a caller sets another.
        copy->m_parentObject = this;
        m_children.append(copy);
    }
}

CfgObject::~CfgObject()
{
    qDeleteAll(m_children);
}

CfgObject *CfgObject::Clone() const
{
    return new CfgObject(*this);
}

CfgObject *CfgObject::CreateEmpty() const
{
    return new CfgObject;
}

// The id counter survives, so a cleared row can still draw ids from it; the row's own id falls
// back to 0.
void CfgObject::Clear()
{
    qDeleteAll(m_children);
    m_children.clear();
    m_objectType = Undefined;
    m_objectId = 0;
    m_parentObject = nullptr;
    m_height = int(TolvexPersistentSettings::Instance()->DefaultWaveHeight());
    m_verticalOffset = 0;
    m_selected = false;
    m_visible = false;
    m_redraw = false;
    m_expanded = false;
    m_name.clear();
    m_nameColor = White;
    m_nameStringWidth = 0;
    m_indentLevel = -1;
}

// Children, parent and counter of this row stay as they are. The id is taken over as well, whereas
// the copy constructor draws a fresh one.
void CfgObject::Assign(const CfgObject &other)
{
    m_objectType = other.m_objectType;
    m_objectId = other.m_objectId;
    m_height = other.m_height;
    m_verticalOffset = other.m_verticalOffset;
    m_selected = other.m_selected;
    m_visible = other.m_visible;
    m_redraw = other.m_redraw;
    m_expanded = other.m_expanded;
    m_name = other.m_name;
    m_nameColor = other.m_nameColor;
    m_indentLevel = other.m_indentLevel;
}

void CfgObject::TakeFreshId()
{
    if (m_idCounter == nullptr) {
        m_objectId = 0;
        return;
    }
    SetObjectId(*m_idCounter);
}

// Renumbers the object alone; rows below it keep their ids. Without a counter on this node the
// object keeps its old id.
void CfgObject::GiveFreshId(CfgObject *object) const
{
    if (m_idCounter == nullptr)
        return;
    if (object->m_idCounter == nullptr)
        object->m_idCounter = m_idCounter;
    object->m_objectId = (*m_idCounter)++;
}

int CfgObject::GetNextObjectId() const
{
    return m_idCounter != nullptr ? *m_idCounter : 0;
}

// Unlike SetObjectId, this can also lower the counter; without a counter the call does nothing.
void CfgObject::SetNextObjectId(const int &next)
{
    if (m_idCounter != nullptr)
        *m_idCounter = next;
}

// Keeps the counter above the ids set through here: with the counter at 5, id 9 moves it to 10,
// while id 3 leaves it at 5.
void CfgObject::SetObjectId(const int &id)
{
    m_objectId = id;
    if (m_idCounter != nullptr && id >= *m_idCounter)
        *m_idCounter = id + 1;
}

// Swaps the list only: the previous children are not deleted and the new ones' parent pointers are
// not touched, so both are up to the caller.
void CfgObject::SetChildren(const QVector<CfgObject *> &children)
{
    if (children != m_children)
        m_children = children;
}

void CfgObject::SetName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_nameStringWidth = 0;
}

QString CfgObject::ObjectTypeText() const
{
    return ObjectTypeText(m_objectType);
}

// WriteXml uses these texts as element tags, so changing one changes the file format.
QString CfgObject::ObjectTypeText(int type)
{
    switch (type) {
    case Undefined:
        return QStringLiteral("Undefined");
    case Wave:
        return QStringLiteral("Wave");
    case Separator:
        return QStringLiteral("Separator");
    case Group:
        return QStringLiteral("Group");
    case WithHierarchy:
        return QStringLiteral("WithHierarchy");
    case AnyType:
        return QStringLiteral("AnyType");
    default:
        return QString();
    }
}

// Sets neither parent nor id, unlike AppendChildren; the caller prepares the object.
void CfgObject::AppendChild(CfgObject *object)
{
    m_children.append(object);
}

void CfgObject::AppendChildren(const QVector<CfgObject *> &objects, bool newIds)
{
    for (CfgObject *object : objects) {
        if (newIds)
            GiveFreshId(object);
        object->m_parentObject = this;
        m_children.append(object);
    }
}

void CfgObject::PrependChildren(const QVector<CfgObject *> &objects, bool newIds)
{
    for (CfgObject *object : objects) {
        if (newIds)
            GiveFreshId(object);
        object->m_parentObject = this;
    }
    m_children = objects + m_children;
}

// Works on the given parent, not on this node, and leaves the ids unchanged.
void CfgObject::InsertChildrenAtFront(CfgObject *parent, const QVector<CfgObject *> &objects)
{
    for (CfgObject *object : objects)
        object->m_parentObject = parent;
    parent->m_children = objects + parent->m_children;
}

// The index is clamped: with three children, -1 inserts at the front and 10 appends.
void CfgObject::InsertChild(int index, CfgObject *object)
{
    m_children.insert(qBound(0, index, m_children.size()), object);
}

// This node's own id is not compared, so a search from the root cannot find the root itself. The
// index is written only on success.
CfgObject *CfgObject::FindParentOf(int id, int *index)
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_objectId == id) {
            *index = i;
            return this;
        }
        if (CfgObject *parent = m_children[i]->FindParentOf(id, index))
            return parent;
    }
    return nullptr;
}

// The target is looked up by its id, not by its pointer. On false nothing was inserted and the
// objects still belong to the caller.
bool CfgObject::InsertObjectsBeside(CfgObject *target, QVector<CfgObject *> &objects, bool newIds,
                                    bool after)
{
    int index = 0;
    CfgObject *parent = target != nullptr ? FindParentOf(target->m_objectId, &index) : nullptr;
    if (parent == nullptr)
        return false;
    // Fetched before the loop, because inserting in front shifts the target away from this index.
    const CfgObject *found = parent->m_children[index];
    for (int k = 0; k < objects.size(); ++k) {
        CfgObject *object = objects[k];
        if (newIds)
            parent->GiveFreshId(object);
        object->m_indentLevel = found->m_indentLevel;
        // The sibling's parent pointer is copied instead of using the node found, so rows beside a
        // top-level row without a parent have none either.
        object->m_parentObject = found->m_parentObject;
        // Adding k keeps the given order: for a target at index 2, two objects land at 3 and 4
        // when placed after it, or at 2 and 3 when placed before.
        parent->m_children.insert(index + k + (after ? 1 : 0), object);
    }
    return true;
}

// Ownership passes to the caller; the taken row's parent pointer is left as it was.
CfgObject *CfgObject::TakeObjectById(const int &id)
{
    int index = 0;
    CfgObject *parent = FindParentOf(id, &index);
    return parent != nullptr ? parent->m_children.takeAt(index) : nullptr;
}

CfgObject *CfgObject::FindById(const int &id)
{
    if (m_objectId == id)
        return this;
    for (CfgObject *child : qAsConst(m_children)) {
        if (CfgObject *found = child->FindById(id))
            return found;
    }
    return nullptr;
}

CfgObject *CfgObject::PreviousChild(CfgObject *object) const
{
    const int i = m_children.indexOf(object);
    return i > 0 ? m_children[i - 1] : nullptr;
}

CfgObject *CfgObject::NextChild(CfgObject *object) const
{
    const int i = m_children.indexOf(object);
    // An absent object gives index -1; without the first test it would yield child 0 as its
    // successor.
    return i >= 0 && i + 1 < m_children.size() ? m_children[i + 1] : nullptr;
}

// State flags add up, so visible and selected together require both, while CollectAnyState
// overrides them. Rows of undefined type, such as the root, are left out in either case.
bool CfgObject::Matches(int flags) const
{
    if (m_objectType == Undefined)
        return false;
    if (flags & CollectAnyState)
        return true;
    return (!(flags & CollectVisible) || m_visible) && (!(flags & CollectExpanded) || m_expanded)
           && (!(flags & CollectSelected) || m_selected);
}

// Only matching rows use up height: heights 20 and 30 from offset 0 give 0 and 20, and the offset
// ends at 50. Children depend on the expansion alone, so an expanded row that does not match still
// has its children visited.
void CfgObject::Collect(int flags, int *offset, QVector<CfgObject *> &out)
{
    if (Matches(flags)) {
        if ((flags & CollectAssignOffsets) && offset != nullptr) {
            m_verticalOffset = *offset;
            *offset += m_height;
        }
        out.append(this);
    }
    if (m_expanded) {
        for (CfgObject *child : qAsConst(m_children))
            child->Collect(flags, offset, out);
    }
}

QVector<CfgObject *> CfgObject::CollectObjects(int flags, int *offset)
{
    QVector<CfgObject *> out;
    Collect(flags, offset, out);
    return out;
}

void CfgObject::WriteXml(CfgXmlNode &parent) const
{
    CfgXmlNode &element = parent.AppendChild(ObjectTypeText());
    WriteAttributes(element);
    for (const CfgObject *child : m_children)
        child->WriteXml(element);
}

// Attributes equal to the default row's are left out. Reading leaves a field alone when its
// attribute is absent, so a row must hold the defaults before it is read.
void CfgObject::WriteAttributes(CfgXmlNode &element) const
{
    const CfgObject &defaults = DefaultCfgObject::Instance();
    element.SetAttribute(QStringLiteral("Name"), m_name);
    if (m_height != defaults.m_height)
        element.SetAttribute(QStringLiteral("Height"), QString::number(quint32(m_height)));
    if (m_expanded != defaults.m_expanded)
        element.SetAttribute(QStringLiteral("Expanded"), CfgXml::FlagText(m_expanded));
    if (m_nameColor != defaults.m_nameColor)
        element.SetAttribute(QStringLiteral("NameColor"), CfgXml::ColorText(m_nameColor));
}

void CfgObject::ReadCommonAttributes(const CfgXmlNode &element)
{
    m_name = element.Attribute(QStringLiteral("Name"));
    // The name is set directly here, not through SetName, so the measured width has to be reset by
    // hand.
    m_nameStringWidth = 0;
    if (element.HasAttribute(QStringLiteral("Height"))) {
        // The bound is checked on the 64-bit value before narrowing to int: 9999 is kept, 10000
        // becomes the default height.
        const quint64 height = CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("Height")));
        m_height = height > MaxStoredHeight
                       ? int(TolvexPersistentSettings::Instance()->DefaultWaveHeight())
                       : int(height);
    }
    if (element.HasAttribute(QStringLiteral("Expanded")))
        m_expanded = CfgXml::ParseFlag(element.Attribute(QStringLiteral("Expanded")));
    if (element.HasAttribute(QStringLiteral("NameColor")))
        m_nameColor = CfgXml::ParseColor(element.Attribute(QStringLiteral("NameColor")), m_nameColor);
}

void CfgObject::ReadAttributes(const CfgXmlNode &element)
{
    ReadCommonAttributes(element);
}

void CfgObject::DumpCommon(int &depth, const QString &title) const
{
    // A debugging aid: the lines are built and dropped.
    const QString indent(depth, QLatin1Char(' '));
    QStringList lines{indent + title.arg(quintptr(this), 0, 16),
                      indent + QStringLiteral("objectType = %1").arg(m_objectType),
                      indent + QStringLiteral("objectId = %1").arg(m_objectId),
                      indent + QStringLiteral("height = %1").arg(m_height),
                      indent + QStringLiteral("name = %1").arg(m_name),
                      indent + QStringLiteral("indentLevel = %1").arg(m_indentLevel)};
    Q_UNUSED(lines)
    ++depth;
    for (const CfgObject *child : m_children)
        child->Dump(depth);
    --depth;
}

void CfgObject::Dump(int &depth) const
{
    DumpCommon(depth, QStringLiteral("* CfgObject: (0x%1)"));
}
