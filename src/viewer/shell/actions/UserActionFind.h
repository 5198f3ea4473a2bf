#pragma once

#include "viewer/shell/actions/UserAction.h"

#include <QString>

// A search request. The panel acts on the first flag set in this order: marker, any edge, rising
// edge, falling edge, trigger, find-signal dialog, signal-name search, find-value dialog, snap
// toggle; with no flag set (go to sample) the record asks for nothing more. The search text is not
// part of the comparison.
class UserActionFind : public UserAction
{
public:
    UserActionFind(int source, int type, int threadType);
    ~UserActionFind() override;

    bool SnapToggle() const { return m_snapToggle; }
    void SetSnapToggle(bool value) { m_snapToggle = value; }
    bool Marker() const { return m_marker; }
    void SetMarker(bool value) { m_marker = value; }
    bool Trigger() const { return m_trigger; }
    void SetTrigger(bool value) { m_trigger = value; }
    bool SignalNameSearch() const { return m_signalNameSearch; }
    void SetSignalNameSearch(bool value) { m_signalNameSearch = value; }
    bool AnyEdge() const { return m_anyEdge; }
    void SetAnyEdge(bool value) { m_anyEdge = value; }
    bool RisingEdge() const { return m_risingEdge; }
    void SetRisingEdge(bool value) { m_risingEdge = value; }
    bool FallingEdge() const { return m_fallingEdge; }
    void SetFallingEdge(bool value) { m_fallingEdge = value; }
    bool Forward() const { return m_forward; }
    void SetForward(bool value) { m_forward = value; }
    bool FindValue() const { return m_findValue; }
    void SetFindValue(bool value) { m_findValue = value; }
    bool FindSignal() const { return m_findSignal; }
    void SetFindSignal(bool value) { m_findSignal = value; }
    QString Text() const { return m_text; }
    void SetText(const QString &value) { m_text = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const
    {
        return std::tie(m_snapToggle, m_marker, m_trigger, m_signalNameSearch, m_anyEdge,
                        m_risingEdge, m_fallingEdge, m_forward, m_findValue, m_findSignal);
    }

    bool m_snapToggle = false;
    bool m_marker = false;
    bool m_trigger = false;
    bool m_signalNameSearch = false;
    bool m_anyEdge = false;
    bool m_risingEdge = false;
    bool m_fallingEdge = false;
    bool m_forward = false;
    bool m_findValue = false;
    bool m_findSignal = false;
    QString m_text;
};
