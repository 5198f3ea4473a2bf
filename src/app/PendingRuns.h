#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class DesignDebugging;
class DesignDebuggingSingleCaptureUnit;
class RunInsertion;

// The runs still going when a script ends: the insertion run of the run-insertion page and the
// captures of the capture-unit tabs (a capture goes on through its download and its automatic
// export). WaitForEnd takes those going and returns once each has ended, woken by their own end
// signals; Failures then tells which of them did not complete, and why. An insertion run started
// since this object was made counts as well when it had already ended at the wait: whether it
// failed must not depend on how fast it failed. A run stopped on request (the script's stop, the
// Stop or Cancel button) completed what was asked of it; a capture stopped by a fault did not, and
// its failure says why. So does a capture started since this object was made (or since the last
// wait) that had already failed at the wait. An automatic export that was not written since then
// counts as a failure too, whether or not its capture was still going at the wait.
class PendingRuns : public QObject
{
    Q_OBJECT

public:
    // Either page may be null (nothing of its kind to wait for); neither is owned. Made before the
    // script runs.
    PendingRuns(RunInsertion *insertion, DesignDebugging *debugging, QObject *parent = nullptr);

    // Returns at once when nothing goes; else runs the event loop (user input aside) until every
    // run going at the call has ended. A page or tab that goes meanwhile takes its run with it.
    // Once a capture waited for has awaited its trigger for NoticeDelayMs of the wait, Waiting tells
    // so, once (a trigger that comes soon is no news, nor are the triggers of a run of several
    // captures that come one after the other).
    void WaitForEnd();
    // Stops each running capture as the script's stop does, without waiting for its end. (An
    // insertion run ends with the main window, before anything it reports to goes.)
    void StopCaptures();
    // One text per run waited for that failed or was refused; empty when each completed or was
    // stopped on request, and before a wait.
    QStringList Failures() const { return m_failures; }
    // Those of Failures that have not been told yet: all but the automatic exports not written and
    // the captures that failed, which the page tells as they happen
    // (DesignDebugging::AutoExportNotWritten, DesignDebugging::RunFailed).
    QStringList Unsaid() const { return m_unsaid; }

    // How long a trigger is awaited before Waiting may tell of it; tests shorten it.
    static constexpr int kNoticeDelayMs = 2000;
    static void SetNoticeDelayMs(int ms);

signals:
    // What the wait is held by and how to end it: the captures whose trigger has not come.
    void Waiting(const QString &text);

private:
    bool Settled() const;
    // Says Waiting once, when a capture waited for has awaited its trigger long enough; else looks
    // again when the first one would have.
    void TellWhenTriggerAwaited();

    QPointer<RunInsertion> m_insertion;
    QPointer<DesignDebugging> m_debugging;
    bool m_waitsForInsertion = false;
    quint64 m_insertionRunsBefore = 0;
    // The page's export failures already told (or there before this object).
    int m_exportFailuresTold = 0;
    // The page's run failures there before this object.
    int m_runFailuresBefore = 0;
    // The capture-unit tabs whose capture went at the call, with the names they showed.
    QList<QPointer<DesignDebuggingSingleCaptureUnit>> m_captures;
    QStringList m_captureNames;
    // The runs each capture-unit tab had started when this object was made.
    QHash<const DesignDebuggingSingleCaptureUnit *, quint64> m_captureRunsBefore;
    QStringList m_failures;
    QStringList m_unsaid;
    QElapsedTimer m_waited;
    QTimer m_notice;
    bool m_toldWaiting = false;
};
