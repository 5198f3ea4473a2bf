/*
 * Carries two independent flags, both false until set, which Fields ties together for the equality
 * test.
 */
#pragma once

#include "viewer/shell/actions/UserAction.h"

// Copy of the selected waves' names, values or both to the clipboard.
class UserActionCopyNameValue : public UserAction
{
public:
    UserActionCopyNameValue(int source, int type, int threadType);
    ~UserActionCopyNameValue() override;

    bool Name() const { return m_name; }
    void SetName(bool value) { m_name = value; }
    bool Value() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

    bool IsSame(const UserAction &other) const override;

private:
    // SameFields in the base calls the private Fields() of both operands.
    friend class UserAction;
    // A flag added later takes part in IsSame once it is tied here.
    auto Fields() const { return std::tie(m_name, m_value); }

    bool m_name = false;
    bool m_value = false;
};
