#pragma once

#include "insertion/generation/IPGenProject.h"

#include <functional>

class ShellIntf;

// The core's project in the private Vivado: created in memory, set to VHDL and saved as
// <work folder>/VELDRIX_PRJ; FinishProject closes it. The in-memory flag marks the project used only
// for the transceiver-site lookup (it reports under its own step id).
class IPGenProjectXil : public IPGenProject
{
    Q_OBJECT

public:
    static constexpr quint32 UnexpectedReply = 0x80010405;

    // The shell is not owned. dbgCfgPath: the switch file read for StartGui (the application
    // folder's by default).
    explicit IPGenProjectXil(ShellIntf *shell, const QString &dbgCfgPath = QString());

    void SetInMemory(bool inMemory) { m_inMemory = inMemory; }
    quint32 CreateProject() override;
    quint32 FinishProject() override;

    // The StartGui switch: for each line "StartGui = true [seconds]" starts Vivado's GUI and waits
    // the seconds (30 by default) without serving events.
    void StartGui();
    // How the StartGui wait sleeps; tests record the seconds instead.
    void SetSleeper(std::function<void(int seconds)> sleeper) { m_sleep = std::move(sleeper); }

    QString CreateCommand() const;
    QString SaveCommand() const;

private:
    ShellIntf *m_shell = nullptr;
    bool m_inMemory = false;
    QString m_dbgCfgPath;
    std::function<void(int)> m_sleep;
};
