#pragma once

#include "foundation/platform/TerminationSignals.h"
#include "foundation/platform/ToolProcess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class MainWindow;

// Ends the program when it is told to (SIGTERM, SIGINT, SIGHUP, as a job scheduler, a terminal or
// kill does): whatever runs is stopped (the insertion run cancelled, the captures stopped), every
// outside tool the program started ends with the processes it started in turn, the work folders
// go, the standard error (and the log) says what was stopped, and the program exits with
// 128 + the signal. No box waits for an answer meanwhile.
class SignalExit : public QObject
{
    Q_OBJECT

public:
    // How long the runs may take to end once asked to stop; the program ends after it in any case.
    static constexpr int StopWaitMs = 5000;

    explicit SignalExit(QObject *parent = nullptr);
    // The window whose runs a signal stops (none until set).
    void SetWindow(MainWindow *window);

    // The line that says what the signal ended: the runs that were stopped, the tools that were
    // ended, and the work folders, removed (gone now) or not (still there).
    static QString Report(const QString &signalName, const QStringList &runs,
                          const QList<ToolProcess::Running> &tools, const QStringList &folders);

private:
    void End(int signal);

    TerminationSignals m_signals;
    QPointer<MainWindow> m_window;
};
