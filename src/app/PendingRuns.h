#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DesignDebugging;
class DesignDebuggingSingleCaptureUnit;
class RunInsertion;

// The runs still going when a script ends: the insertion run of the run-insertion page and the
// captures of the capture-unit tabs (a capture goes on through its download and its automatic
// export). WaitForEnd takes those going and returns once each has ended, woken by their own end
// signals; Failures then tells which of them did not complete, and why. An insertion run started
// since this object was made counts as well when it had already ended at the wait: whether it
// failed must not depend on how fast it failed. A run stopped on request (the script's stop, the
// Stop or Cancel button) completed what was asked of it; a capture stopped by a fault did not. An
// automatic export that was not written since then counts as a failure too, whether or not its
// capture was still going at the wait.
class PendingRuns : public QObject
{
    Q_OBJECT

public:
    // Either page may be null (nothing of its kind to wait for); neither is owned. Made before the
    // script runs.
    PendingRuns(RunInsertion *insertion, DesignDebugging *debugging, QObject *parent = nullptr);

    // Returns at once when nothing goes; else runs the event loop (user input aside) until every
    // run going at the call has ended. A page or tab that goes meanwhile takes its run with it.
    // While a capture waited for still waits for its trigger once the wait has lasted
    // NoticeDelayMs, Waiting tells so, once (a trigger that comes at once is no news).
    void WaitForEnd();
    // Stops each running capture as the script's stop does, without waiting for its end. (An
    // insertion run ends with the main window, before anything it reports to goes.)
    void StopCaptures();
    // One text per run waited for that failed or was refused; empty when each completed or was
    // stopped on request, and before a wait.
    QStringList Failures() const { return m_failures; }

    // How long the wait lasts before Waiting may tell of it; tests shorten it.
    static constexpr int kNoticeDelayMs = 2000;
    static void SetNoticeDelayMs(int ms);

signals:
    // What the wait is held by and how to end it: the captures whose trigger has not come.
    void Waiting(const QString &text);

private:
    bool Settled() const;
    // Says Waiting once, when a capture waited for waits for its trigger.
    void TellWhenTriggerAwaited();

    QPointer<RunInsertion> m_insertion;
    QPointer<DesignDebugging> m_debugging;
    bool m_waitsForInsertion = false;
    quint64 m_insertionRunsBefore = 0;
    // The page's export failures already told (or there before this object).
    int m_exportFailuresTold = 0;
    // The capture-unit tabs whose capture went at the call, with the names they showed.
    QList<QPointer<DesignDebuggingSingleCaptureUnit>> m_captures;
    QStringList m_captureNames;
    QStringList m_failures;
    bool m_noticeDue = false;
    bool m_toldWaiting = false;
};
