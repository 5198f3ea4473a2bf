/*
 * Carries a mouse event as a button, a position, a wheel delta and four flags for the kind of
 * event. The sender fills it through the setters after construction.
 */
#pragma once

#include <QPoint>

#include "viewer/shell/actions/UserAction.h"

// A mouse event on a column or the sample area (type 96).
class UserActionMouse : public UserAction
{
public:
    // The caller picks the thread type here, whereas key, scroll and zoom actions fix it
    // themselves.
    UserActionMouse(int source, int type, int threadType);
    bool IsSame(const UserAction &other) const override;

    int GetButton() const { return m_button; }
    void SetButton(int button) { m_button = button; }
    QPoint GetPosition() const { return m_position; }
    void SetPosition(const QPoint &position) { m_position = position; }
    bool GetPress() const { return m_press; }
    void SetPress(bool press) { m_press = press; }
    bool GetRelease() const { return m_release; }
    void SetRelease(bool release) { m_release = release; }
    // The four flags are independent: setting one does not clear the others.
    bool GetMove() const { return m_move; }
    void SetMove(bool move) { m_move = move; }
    bool GetWheel() const { return m_wheel; }
    void SetWheel(bool wheel) { m_wheel = wheel; }
    QPoint GetWheelDelta() const { return m_wheelDelta; }
    void SetWheelDelta(const QPoint &delta) { m_wheelDelta = delta; }
    // Refers to the members rather than copying them, so the tuple is valid only while the action
    // lives.
    auto Fields() const { return std::tie(m_button, m_position, m_press, m_release, m_move, m_wheel, m_wheelDelta); }

private:
    int m_button = 0;
    QPoint m_position;
    bool m_press = false;
    bool m_release = false;
    bool m_move = false;
    bool m_wheel = false;
    QPoint m_wheelDelta;
};
