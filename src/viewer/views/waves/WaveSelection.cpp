/*
 * Keeps row selection in the flags of the displayed objects and remembers one anchor row. Select
 * turns a click into clearing, toggling or a range, and Toggle is where clicks set or drop the
 * anchor. The name search starts beside that anchor and moves it to the row it finds, so repeated
 * searches step through the matches.
 */
#include "viewer/views/waves/WaveSelection.h"

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/FindSettings.h"
#include "viewer/config/document/WavesCfg.h"

namespace {
constexpr int Shift = 0x02000000;
constexpr int Control = 0x04000000;
} // namespace

CfgObject *WaveSelection::Displayed(int id) const
{
    return m_cfg != nullptr ? m_cfg->FindObjectById(id) : nullptr;
}

bool WaveSelection::Select(int id, int modifiers, bool force)
{
    if (m_cfg == nullptr)
        return false;
    // Modifiers are compared as a whole, so Shift and Control together match neither case and
    // change nothing.
    if (modifiers == Shift) {
        if (m_anchor != NoAnchor) {
            ClearAll();
            // The anchor stays put, so a further Shift click spans a new range from the same row.
            SelectRange(m_anchor, id);
            return true;
        }
        if (CfgObject *object = Displayed(id)) {
            // Without an anchor, a row that was selected ends up unselected, and another row
            // becomes the only selected one and the new anchor. The old state is read first
            // because ClearAll wipes it.
            const bool wasSelected = object->IsSelected();
            ClearAll();
            if (!wasSelected)
                Toggle(id);
        }
        return true;
    }
    if (modifiers == Control) {
        Toggle(id);
        return true;
    }
    if (modifiers != 0)
        return false;
    // A click with id -1 empties the selection but keeps the anchor.
    if (id == -1) {
        ClearAll();
        return true;
    }
    CfgObject *object = Displayed(id);
    // With force, a click on one row of a multiple selection reduces it to that row; an unknown id
    // just clears.
    if (force) {
        ClearAll();
        if (object != nullptr)
            SelectOnly(id);
        return true;
    }
    // A press on a selected row keeps a multiple selection (to drag it, say).
    if (object == nullptr || object->IsSelected())
        return false;
    ClearAll();
    SelectOnly(id);
    return true;
}

void WaveSelection::Toggle(int id)
{
    CfgObject *object = Displayed(id);
    if (object == nullptr)
        return;
    object->SetSelected(!object->IsSelected());
    object->SetRedraw(true);
    // Unselecting a row drops the anchor, even when another row held it.
    m_anchor = object->IsSelected() ? id : NoAnchor;
}

void WaveSelection::SelectOnly(int id)
{
    CfgObject *object = Displayed(id);
    if (object == nullptr)
        return;
    // Cleared first so that Toggle always ends with the row selected and anchored.
    object->SetSelected(false);
    Toggle(id);
}

void WaveSelection::SelectRange(int a, int b)
{
    if (m_cfg == nullptr)
        return;
    // The ends may come in either order; the first one met opens the range and the other closes
    // it. With rows 4, 7, 2, 9 and ends 2 and 7, row 4 is unselected, 7 opens, 2 closes, and 9 is
    // not touched, so Select clears everything beforehand. If the closing id is not displayed, the
    // range runs to the last row.
    bool inRange = false;
    int closing = 0;
    for (CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
        const int id = object->GetObjectId();
        if (!inRange) {
            if (id == a || id == b) {
                object->SetSelected(true);
                object->SetRedraw(true);
                if (a == b)
                    return;
                inRange = true;
                closing = id == a ? b : a;
            } else {
                object->SetSelected(false);
                object->SetRedraw(true);
            }
            continue;
        }
        object->SetSelected(true);
        object->SetRedraw(true);
        if (id == closing)
            return;
    }
}

void WaveSelection::ClearAll()
{
    if (m_cfg == nullptr)
        return;
    for (CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
        if (object->IsSelected()) {
            object->SetSelected(false);
            object->SetRedraw(true);
        }
    }
}

void WaveSelection::SelectSignal(int id)
{
    if (m_cfg == nullptr)
        return;
    for (CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
        if (object->GetObjectId() == id)
            object->SetSelected(true);
    }
}

QList<int> WaveSelection::SelectedIds() const
{
    QList<int> ids;
    if (m_cfg == nullptr)
        return ids;
    for (CfgObject *object : m_cfg->GetSelectedObjects())
        ids << object->GetObjectId();
    return ids;
}

bool WaveSelection::IsSelectedId(int id) const
{
    // Builds the whole id list on each call, so fetch SelectedIds once when testing many rows.
    return SelectedIds().contains(id);
}

bool WaveSelection::Matches(const QString &text, const QString &name) const
{
    // Reads the find settings through m_cfg, which must be set before a call.
    const FindSignalSettings settings = m_cfg->GetFindSettings()->GetSignalSearch();
    const QString t = settings.matchCase ? text : text.toLower();
    const QString n = settings.matchCase ? name : name.toLower();
    return settings.matchWholeWord ? n == t : n.contains(t);
}

bool WaveSelection::FindSignal(const QString &text, bool forward)
{
    if (m_cfg == nullptr)
        return false;
    // Clears the flags but not the anchor, so the search still knows where to start.
    ClearAll();
    return forward ? FindNext(text) : FindPrevious(text);
}

int WaveSelection::AnchorIndex() const
{
    const QVector<CfgObject *> &rows = *m_cfg->GetDisplayedObjects();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->GetObjectId() == m_anchor)
            return i;
    }
    // An anchor row that is no longer displayed counts as no anchor.
    return -1;
}

bool WaveSelection::Visit(CfgObject *object, const QString &text)
{
    // Rows that are not waves are passed over with their flags unchanged.
    if (object->GetObjectType() != CfgObject::Wave)
        return false;
    const bool match = Matches(text, object->GetName());
    // Writes the flag only on a change, which spares unchanged rows a redraw.
    if (object->IsSelected() != match) {
        object->SetSelected(match);
        object->SetRedraw(true);
    }
    if (match)
        m_anchor = object->GetObjectId();
    return match;
}

bool WaveSelection::FindNext(const QString &text)
{
    const QVector<CfgObject *> rows = *m_cfg->GetDisplayedObjects();
    const bool wrap = m_cfg->GetFindSettings()->GetSignalSearch().wrapAround;
    const int anchor = AnchorIndex();
    int index = anchor < 0 ? 0 : anchor + 1;
    // Visits each row at most once, the anchor row last. With 5 rows and the anchor at index 3,
    // wrapping gives 4, 0, 1, 2, 3; without wrapping the search ends after 4.
    for (int visited = 0; visited < rows.size(); ++visited, ++index) {
        if (index >= rows.size()) {
            if (!wrap)
                return false;
            index = 0;
        }
        if (Visit(rows[index], text))
            return true;
    }
    return false;
}

bool WaveSelection::FindPrevious(const QString &text)
{
    const QVector<CfgObject *> rows = *m_cfg->GetDisplayedObjects();
    const bool wrap = m_cfg->GetFindSettings()->GetSignalSearch().wrapAround;
    const int anchor = AnchorIndex();
    // Without an anchor nothing lies before the start: the search wraps at once.
    int index = anchor < 0 ? -1 : anchor - 1;
    // Mirrors FindNext: with 5 rows and the anchor at index 1, the order is 0, 4, 3, 2, 1. Without
    // wrapping it ends after 0, and with no anchor it fails before visiting a row.
    for (int visited = 0; visited < rows.size(); ++visited, --index) {
        if (index < 0) {
            if (!wrap)
                return false;
            index = rows.size() - 1;
        }
        if (Visit(rows[index], text))
            return true;
    }
    return false;
}
