/*
 * Carries a first and last sample plus a scrollbar flag, starting as 0, 0 and false.
 */
#pragma once

#include <QtGlobal>

#include "viewer/shell/actions/UserAction.h"

// A new visible sample window (type 133) or a zoom command of the window (48, 49, 50, 54).
class UserActionZoom : public UserAction
{
public:
    UserActionZoom(int source, int type);
    bool IsSame(const UserAction &other) const override;

    quint64 GetFirstSample() const { return m_first; }
    void SetFirstSample(quint64 first) { m_first = first; }
    quint64 GetLastSample() const { return m_last; }
    void SetLastSample(quint64 last) { m_last = last; }
    // Stores both ends as given, without checking or swapping their order.
    void SetSamples(quint64 first, quint64 last)
    {
        m_first = first;
        m_last = last;
    }
    bool GetUpdateScrollbar() const { return m_updateScrollbar; }
    void SetUpdateScrollbar(bool update) { m_updateScrollbar = update; }
    // Includes the scrollbar flag, so tuples for the same window differ when only that flag
    // differs.
    auto Fields() const { return std::tie(m_first, m_last, m_updateScrollbar); }

private:
    quint64 m_first = 0;
    quint64 m_last = 0;
    bool m_updateScrollbar = false;
};
