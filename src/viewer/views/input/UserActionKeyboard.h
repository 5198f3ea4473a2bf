/*
 * Carries one key with separate press and release flags, all zero or false until set.
 */
#pragma once

#include "viewer/shell/actions/UserAction.h"

// A key event on a column or the sample area (type 112).
class UserActionKeyboard : public UserAction
{
public:
    UserActionKeyboard(int source, int type);
    bool IsSame(const UserAction &other) const override;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    bool GetPress() const { return m_press; }
    void SetPress(bool press) { m_press = press; }
    bool GetRelease() const { return m_release; }
    void SetRelease(bool release) { m_release = release; }
    // The tuple holds references to the members, so it must not outlive the action, and later
    // setter calls show through it.
    auto Fields() const { return std::tie(m_key, m_press, m_release); }

private:
    int m_key = 0;
    bool m_press = false;
    bool m_release = false;
};
