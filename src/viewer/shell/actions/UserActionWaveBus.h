#pragma once

#include "viewer/shell/actions/UserAction.h"

// Create a bus of the selected bits, or split or swap the selected bus.
class UserActionWaveBus : public UserAction
{
public:
    // Always runs on the queue's worker thread (thread type 1).
    UserActionWaveBus(int source, int type);
    ~UserActionWaveBus() override;

    bool Create() const { return m_create; }
    void SetCreate(bool value) { m_create = value; }
    bool Split() const { return m_split; }
    void SetSplit(bool value) { m_split = value; }
    bool Swap() const { return m_swap; }
    void SetSwap(bool value) { m_swap = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_create, m_split, m_swap); }

    bool m_create = false;
    bool m_split = false;
    bool m_swap = false;
};
