/*
 * Holds a reorder request as five separate flags, which are set after construction and gathered by
 * Fields into one tuple.
 */
#pragma once

#include "viewer/shell/actions/UserAction.h"

// Cut, copy, paste, delete or swap of the selected waves.
class UserActionWaveReorder : public UserAction
{
public:
    UserActionWaveReorder(int source, int type, int threadType);
    ~UserActionWaveReorder() override;

    bool Cut() const { return m_cut; }
    void SetCut(bool value) { m_cut = value; }
    bool Copy() const { return m_copy; }
    void SetCopy(bool value) { m_copy = value; }
    bool Paste() const { return m_paste; }
    void SetPaste(bool value) { m_paste = value; }
    bool Delete() const { return m_delete; }
    void SetDelete(bool value) { m_delete = value; }
    bool Swap() const { return m_swap; }
    void SetSwap(bool value) { m_swap = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    // A tuple of references, not copies, so it must not outlive the action. A flag added to the
    // class has to be listed here too, or the tuple lacks it.
    auto Fields() const { return std::tie(m_cut, m_copy, m_paste, m_delete, m_swap); }

    bool m_cut = false;
    bool m_copy = false;
    bool m_paste = false;
    bool m_delete = false;
    bool m_swap = false;
};
