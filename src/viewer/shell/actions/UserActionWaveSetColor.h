#pragma once

#include "viewer/shell/actions/UserAction.h"

// A colour choice for the selected waves, by the context menu's target code: 0x30001 name,
// 0x30002 value, 0x30003 wave, 0x30004 all, 0x30005 default.
class UserActionWaveSetColor : public UserAction
{
public:
    // Always runs on the queue's worker thread (thread type 1).
    UserActionWaveSetColor(int source, int type);
    ~UserActionWaveSetColor() override;

    int ColorTarget() const { return m_colorTarget; }
    void SetColorTarget(int value) { m_colorTarget = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_colorTarget); }

    int m_colorTarget = 0;
};
