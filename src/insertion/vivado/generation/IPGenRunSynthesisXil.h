#pragma once

#include "insertion/synthesis/IPGenRunSynthesis.h"

#include <QStringList>

class ShellIntf;

// The synthesis of the core's project in the private Vivado: launches synth_1, follows Vivado's
// console until "synth_1 finished" (collecting the run logs it names), checks those logs for
// errors, opens the run and writes the core's netlist <work folder>/vdr_top.edf.
class IPGenRunSynthesisXil : public IPGenRunSynthesis
{
    Q_OBJECT

public:
    static constexpr quint32 SynthesisFailed = 0x80030415;
    static constexpr quint32 LogOpenFailed = 0x80030416;
    static constexpr quint32 ShellDisconnected = 0x80010408;
    static constexpr int DefaultPollMs = 100;

    // The shell is not owned.
    explicit IPGenRunSynthesisXil(ShellIntf *shell) : m_shell(shell) {}

    quint32 Run(const QString &workFolder) override;
    bool IsRunning() override { return m_launched; }
    void SetCancelled(bool cancelled) override;

    // Serves events until the console reports the run finished, or the cancel request. Vivado
    // ending meanwhile ends the wait with ShellDisconnected.
    quint32 WaitFinished();
    void FollowLogFile(const QString &line);
    quint32 CheckLogs();
    QStringList RunLogs() const { return m_runLogs; }
    // The wait's slice; tests shorten it.
    void SetPollInterval(int ms) { m_pollMs = ms; }

public slots:
    void VivadoStdOut(const QString &text);

private:
    void ConnectConsole(bool connected);

    ShellIntf *m_shell = nullptr;
    bool m_launched = false;
    bool m_finished = false;
    bool m_consoleConnected = false;
    QStringList m_runLogs;
    QString m_console; // a line begun but not yet ended
    bool m_cancelled = false;
    int m_pollMs = DefaultPollMs;
};
