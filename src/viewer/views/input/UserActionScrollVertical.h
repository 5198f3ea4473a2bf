/*
 * Carries a single vertical offset, zero until set.
 */
#pragma once

#include "viewer/shell/actions/UserAction.h"

// A new vertical offset of the rows (type 81).
class UserActionScrollVertical : public UserAction
{
public:
    UserActionScrollVertical(int source, int type);
    bool IsSame(const UserAction &other) const override;

    int GetOffset() const { return m_offset; }
    void SetOffset(int offset) { m_offset = offset; }
    // A one-element tuple of a reference, valid only while the action lives.
    auto Fields() const { return std::tie(m_offset); }

private:
    int m_offset = 0;
};
