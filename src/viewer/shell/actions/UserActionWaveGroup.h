#pragma once

#include "viewer/shell/actions/UserAction.h"

// Make a group of the selected waves, or split the selected group.
class UserActionWaveGroup : public UserAction
{
public:
    UserActionWaveGroup(int source, int type, int threadType);
    ~UserActionWaveGroup() override;

    bool Make() const { return m_make; }
    void SetMake(bool value) { m_make = value; }
    bool Split() const { return m_split; }
    void SetSplit(bool value) { m_split = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_make, m_split); }

    bool m_make = false;
    bool m_split = false;
};
