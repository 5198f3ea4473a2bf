#pragma once

#include "viewer/shell/actions/UserAction.h"

// A marker request: the marker context menu's add, lock/unlock and remove choices, or a marker's
// update request with the horizontal pixel position in the wave area.
class UserActionMarker : public UserAction
{
public:
    // Always runs on the queue's worker thread (thread type 1).
    UserActionMarker(int source, int type);
    ~UserActionMarker() override;

    bool FromContextMenu() const { return m_fromContextMenu; }
    void SetFromContextMenu(bool value) { m_fromContextMenu = value; }
    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    bool Add() const { return m_add; }
    void SetAdd(bool value) { m_add = value; }
    bool Remove() const { return m_remove; }
    void SetRemove(bool value) { m_remove = value; }
    bool ToggleLock() const { return m_toggleLock; }
    void SetToggleLock(bool value) { m_toggleLock = value; }
    bool UpdateRequest() const { return m_updateRequest; }
    void SetUpdateRequest(bool value) { m_updateRequest = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const
    {
        return std::tie(m_fromContextMenu, m_value, m_add, m_remove, m_toggleLock, m_updateRequest);
    }

    bool m_fromContextMenu = false;
    int m_value = 0;
    bool m_add = false;
    bool m_remove = false;
    bool m_toggleLock = false;
    bool m_updateRequest = false;
};
