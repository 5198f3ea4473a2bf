#pragma once

#include <QMutex>

#include <atomic>

#include "viewer/shell/actions/UserActionHandler.h"

class UserAction;
class WavePanel;

// The panel's user-action handler: maps each (source, type) to one panel operation and runs one
// command at a time; disabled for good when the panel stops.
class WavePanelUah : public UserActionHandler
{
public:
    explicit WavePanelUah(WavePanel *panel);
    ~WavePanelUah() override;

    void Handle(UserAction *action) override;
    bool TryLockHandling();
    void UnlockHandling();
    // Waits for the command in progress (delivering the events posted to the calling thread, with
    // no event loop), then drops every later action.
    void Disable();
    bool IsDisabled() const { return m_disabled.load(); }
    UserAction *CurrentAction() const { return m_current; }

private:
    bool HandleShell(UserAction *action);
    bool HandleColumns(UserAction *action);
    bool HandleColumnAdditions(UserAction *action);
    // The edit, dialog, input and search rows (WavePanelUahEdit.cpp).
    bool HandleEdits(UserAction *action);
    bool HandleEditAdditions(UserAction *action);

    WavePanel *m_panel;
    UserAction *m_current = nullptr;
    QMutex m_actionMutex;
    std::atomic<bool> m_disabled{false};
};
