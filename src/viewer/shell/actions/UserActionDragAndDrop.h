#pragma once

#include "viewer/shell/actions/UserAction.h"

// A drag of waves: inside the name column (move without modifier, copy with Ctrl), or the start
// and end of a drag from the all-signals list.
class UserActionDragAndDrop : public UserAction
{
public:
    UserActionDragAndDrop(int source, int type, int threadType);
    ~UserActionDragAndDrop() override;

    bool Drag() const { return m_drag; }
    void SetDrag(bool value) { m_drag = value; }
    bool ExternalDragStart() const { return m_externalDragStart; }
    void SetExternalDragStart(bool value) { m_externalDragStart = value; }
    bool ExternalDragStop() const { return m_externalDragStop; }
    void SetExternalDragStop(bool value) { m_externalDragStop = value; }
    bool Move() const { return m_move; }
    void SetMove(bool value) { m_move = value; }
    bool Copy() const { return m_copy; }
    void SetCopy(bool value) { m_copy = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const
    {
        return std::tie(m_drag, m_externalDragStart, m_externalDragStop, m_move, m_copy);
    }

    bool m_drag = false;
    bool m_externalDragStart = false;
    bool m_externalDragStop = false;
    bool m_move = false;
    bool m_copy = false;
};
