/*
 * Edits the row tree of a WavesCfg by taking rows out, cloning them and inserting them elsewhere.
 * SetObjects records the rows to paste, and PasteAt hands them to PasteMoved after a cut or to
 * PasteCopies after a copy. Deletion goes through a static method, so it works without an
 * instance. Tree changes are followed by FixIndentLevels or UpdateDisplayedObjects, which bring
 * the indent levels and the flat list of displayed rows back in line with the tree.
 */
#include "viewer/config/document/ObjectReorder.h"

#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

namespace {
// Sets a row's own level before descending, because each child adds one to the level its parent
// has by then. A row without a parent gets 0, its children 1.
void FixIndent(CfgObject *object)
{
    CfgObject *parent = object->GetParentObject();
    object->SetIndentLevel(parent != nullptr ? parent->GetIndentLevel() + 1 : 0);
    for (CfgObject *child : object->Children())
        FixIndent(child);
}
} // namespace

ObjectReorder::ObjectReorder(WavesCfg *cfg, QWidget *parent) : QWidget(parent), m_cfg(cfg)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

ObjectReorder::~ObjectReorder() = default;

void ObjectReorder::SetObjects(const QVector<CfgObject *> &objects, bool cut)
{
    m_held.clear();
    for (CfgObject *object : objects)
        m_held.append(object);
    m_Cut = cut;
}

// Skips rows deleted since SetObjects, whose guarded pointers have become null, and the root
// itself, which cannot be pasted into its own tree.
QVector<CfgObject *> ObjectReorder::HeldObjects() const
{
    QVector<CfgObject *> objects;
    for (const QPointer<CfgObject> &object : m_held) {
        if (!object.isNull() && object.data() != m_cfg)
            objects.append(object.data());
    }
    return objects;
}

void ObjectReorder::PasteAt(CfgObject *target, bool before)
{
    const QVector<CfgObject *> held = HeldObjects();
    if (held.isEmpty())
        return;
    // PasteMoved may replace waves by new objects and delete the old ones, so its result becomes
    // the held list and the same rows can be moved again. Copies leave the held originals as they
    // are.
    if (m_Cut)
        SetObjects(PasteMoved(before, target, held), true);
    else
        PasteCopies(before, target, held);
}

// Looks only one level up and needs a non-null target. Rows are placed beside a bus, not between
// its bits.
CfgObject *ObjectReorder::Anchor(CfgObject *target)
{
    CfgObject *parent = target->GetParentObject();
    return qobject_cast<WaveCfg *>(parent) != nullptr ? parent : target;
}

// Strict test along the parent pointers: a row is not its own ancestor.
bool ObjectReorder::IsAncestor(const CfgObject *ancestor, const CfgObject *object)
{
    for (const CfgObject *p = object->GetParentObject(); p != nullptr; p = p->GetParentObject()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

void ObjectReorder::PasteCopies(bool before, CfgObject *target, const QVector<CfgObject *> &objects)
{
    HiddenWaves *hidden = m_cfg->GetHiddenWaves();
    QVector<CfgObject *> copies;
    for (CfgObject *object : objects) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        CfgObject *copy = nullptr;
        // A hidden wave of the same signal is taken back with its settings instead of cloning the
        // row. If the signal occurs twice in objects, the first takes the hidden wave and the
        // second is cloned, since Contains is false by then.
        if (wave != nullptr && hidden->Contains(int(wave->GetSignalId())))
            copy = hidden->TakeBySignalId(int(wave->GetSignalId()));
        else
            copy = object->Clone();
        // A copy that arrived without children must not stay marked as expanded.
        if (copy->IsExpanded() && !copy->HasChildren())
            copy->SetExpanded(false);
        copies.append(copy);
    }
    bool inserted = true;
    // For a group, "before" means beside it, and otherwise the rows go inside, in front of its
    // children. Other targets take rows on either side of their anchor.
    if (qobject_cast<GroupCfg *>(target) != nullptr) {
        if (before)
            inserted = m_cfg->InsertObjectsBeside(target, copies, false, false);
        else
            m_cfg->InsertChildrenAtFront(target, copies);
    } else if (target != nullptr) {
        inserted = m_cfg->InsertObjectsBeside(Anchor(target), copies, true, !before);
    } else if (before) {
        m_cfg->PrependChildren(copies, true);
    } else {
        m_cfg->AppendChildren(copies, true);
    }
    if (!inserted) {
        qDeleteAll(copies);
        return;
    }
    FixIndentLevels(copies);
}

QVector<CfgObject *> ObjectReorder::PasteMoved(bool before, CfgObject *target,
                                               QVector<CfgObject *> objects)
{
    if (target != nullptr) {
        // Pasting moved rows onto one of themselves (or into a moved group) has no place to go.
        for (const CfgObject *object : qAsConst(objects)) {
            if (object == target || object == Anchor(target))
                return objects;
        }
        // A group cannot move into its own subtree, so it is dropped from the move and stays where
        // it is. Going backwards keeps the remaining indexes valid after a removal.
        for (int i = objects.size() - 1; i >= 0; --i) {
            if (qobject_cast<GroupCfg *>(objects[i]) != nullptr && IsAncestor(objects[i], target))
                objects.remove(i);
        }
    }
    // The rows all leave the tree before the first is inserted, so none is in it twice.
    for (CfgObject *object : qAsConst(objects))
        m_cfg->TakeObjectById(object->GetObjectId());
    m_cfg->UpdateDisplayedObjects();
    // The loop variable is a reference to the pointer, so a replaced wave also changes in the
    // vector that is inserted and returned below. Only waves that still have a parent after being
    // taken out are replaced, by a copy with no parent.
    for (CfgObject *&object : objects) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave == nullptr || wave->GetParentObject() == nullptr)
            continue;
        auto *copy = new WaveCfg(*wave);
        copy->SetParentObject(nullptr);
        copy->SetIndentLevel(0);
        delete wave;
        object = copy;
    }
    bool inserted = true;
    if (qobject_cast<GroupCfg *>(target) != nullptr) {
        if (before)
            inserted = m_cfg->InsertObjectsBeside(target, objects, false, false);
        else
            m_cfg->InsertChildrenAtFront(target, objects);
    } else if (target != nullptr) {
        inserted = m_cfg->InsertObjectsBeside(Anchor(target), objects, false, !before);
    } else {
        m_cfg->AppendChildren(objects, false);
    }
    // The rows are already out of the tree, so a refused insertion puts them at the end rather
    // than losing them.
    if (!inserted)
        m_cfg->AppendChildren(objects, false);
    FixIndentLevels(objects);
    return objects;
}

void ObjectReorder::FixIndentLevels(const QVector<CfgObject *> &objects)
{
    for (CfgObject *object : objects)
        FixIndent(object);
    m_cfg->UpdateDisplayedObjects();
}

void ObjectReorder::DeleteObjects(const QVector<CfgObject *> &objects, bool toHidden, bool fromHidden)
{
    Delete(m_cfg, objects, toHidden, fromHidden);
}

void ObjectReorder::Delete(WavesCfg *cfg, QVector<CfgObject *> objects, bool toHidden, bool fromHidden)
{
    // Keeps only the topmost rows: a bus listed together with one of its bits leaves just the bus,
    // since the bit goes with it and must not be handled a second time.
    for (int i = objects.size() - 1; i >= 0; --i) {
        for (const CfgObject *other : qAsConst(objects)) {
            if (other != objects[i] && IsAncestor(other, objects[i])) {
                objects.remove(i);
                break;
            }
        }
    }
    HiddenWaves *hidden = cfg->GetHiddenWaves();
    for (CfgObject *object : qAsConst(objects)) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        // Hidden waves are not in the tree, so TakeObjectById is not tried for them. Without
        // fromHidden they stay hidden.
        if (wave != nullptr && hidden->Waves().contains(wave)) {
            if (fromHidden)
                hidden->RemoveBySignalId(int(wave->GetSignalId()));
            continue;
        }
        // Only a row the tree actually gave up may be deleted or hidden here.
        if (cfg->TakeObjectById(object->GetObjectId()) != object)
            continue;
        // Refreshed before the row is freed, so that the displayed list does not keep a pointer to
        // it.
        cfg->UpdateDisplayedObjects();
        if (wave != nullptr && toHidden) {
            // Add keeps it only when no other row shows the signal.
            hidden->Add(wave);
        } else {
            delete object;
        }
    }
}

// Moves all rows but the first in front of it, last one first. Adjacent rows 1, 2, 3 are held as
// 3, 2 and end up as 3, 2, 1. The moved rows remain held as cut.
void ObjectReorder::SwapObjects(const QVector<CfgObject *> &objects)
{
    if (objects.size() < 2)
        return;
    QVector<CfgObject *> held;
    for (int i = objects.size() - 1; i >= 1; --i)
        held.append(objects[i]);
    SetObjects(held, true);
    PasteAt(objects[0], true);
    m_cfg->UpdateDisplayedObjects();
}

// Puts an expanded group before the first row, or at the end if that is refused, and fills it with
// clones; the given rows themselves are not taken out. The group becomes the held cut row, so the
// next PasteAt moves it.
void ObjectReorder::MakeGroup(const QString &name, const QVector<CfgObject *> &objects)
{
    if (objects.isEmpty())
        return;
    auto *group = new GroupCfg;
    group->SetObjectType(CfgObject::Group);
    group->SetIdCounter(m_cfg->GetIdCounter());
    group->SetObjectId(m_cfg->GetNextObjectId());
    group->SetIndentLevel(0);
    group->SetName(name);
    group->SetExpanded(true);
    QVector<CfgObject *> one{group};
    if (!m_cfg->InsertObjectsBeside(Anchor(objects[0]), one, false, false))
        m_cfg->AppendChildren(one, false);
    SetObjects(one, true);
    QVector<CfgObject *> clones;
    for (const CfgObject *object : objects)
        clones.append(object->Clone());
    m_cfg->InsertChildrenAtFront(group, clones);
    FixIndentLevels(clones);
    // Measured last, because it goes through the displayed list that FixIndentLevels has just
    // rebuilt with the clones.
    m_cfg->UpdateTextWidths();
}
