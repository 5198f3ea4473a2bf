#pragma once

#include <QObject>
#include <QString>

class QTimer;

// The base of every insertion step. A step reports to the user through it: log lines, and on the
// row of its step id (InsertionStepIds.h) in the insertion progress list a progress bar, a status
// text and the elapsed time, which counts while the step runs and its thread processes events.
//
// A step with a row starts it with StartStep(id), at once reports ProgressUpdate(id, ProgressBusy)
// and ends it exactly once: ProgressDone and EndStep(EndDone) on success, ProgressStopped and
// EndStep(EndError) on failure, ProgressRange or ProgressStopped and EndStep(EndCancelled) on
// cancellation. A step whose work the IP cache replaces calls SkipUsedCache(id) instead. A step
// that waits for a tool keeps its thread's events flowing, so that its clock ticks and the run's
// cancel request reaches it.
//
// Progress values travel by copy: a report may be handled on the GUI thread long after the step
// that sent it is gone.
class IpInsertBase : public QObject
{
    Q_OBJECT

public:
    // The mode argument of ProgressUpdate.
    enum ProgressMode {
        ProgressRange = 0,   // range param1..param2 when both are given, else 0..100
        ProgressBusy = 1,    // an indeterminate bar
        ProgressValue = 2,   // the value param1 (0 when not given)
        ProgressStopped = 3, // the bar at half its maximum (failed or cancelled)
        ProgressDone = 4,    // the bar full
    };
    // The kinds of EndStep and the status they show.
    enum EndKind {
        EndDone = 1,      // "Done (h:mm:ss)"
        EndError = 2,     // "Error (h:mm:ss)"
        EndCancelled = 3, // "Cancelled (h:mm:ss)"
        EndSkipped = 4,   // "Skipped"
    };
    // A progress value that is not given.
    static constexpr qint64 NoValue = -1;
    // The step clock's tick.
    static constexpr int TickMs = 1000;

    IpInsertBase();
    ~IpInsertBase() override;

    // The step's work folder; EmitLog shows paths inside it relative to it.
    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder) { m_folder = folder; }

    // "h:mm:ss": hours without leading zero, minutes and seconds with two digits.
    static QString FormatElapsed(int seconds);

    // Connects the step to the insertion progress list and its log to the insertion run. The list
    // has the slots ProgressUpdate(uint, int, qint64, qint64), StatusUpdate(uint, const QString &)
    // and SetStatusMessage(uint, const QString &); the run has the signal
    // Log(const QString &, uint, bool). Automatic connections: the list gets queued reports.
    template <class Progress, class Run>
    static void ConnectToProgress(IpInsertBase *step, Progress *progress, Run *run)
    {
        QObject::connect(step, &IpInsertBase::ProgressUpdate, progress,
                         qOverload<uint, int, qint64, qint64>(&Progress::ProgressUpdate));
        QObject::connect(step, &IpInsertBase::StatusUpdate, progress,
                         qOverload<uint, const QString &>(&Progress::StatusUpdate));
        QObject::connect(step, &IpInsertBase::SetStatusMessage, progress,
                         qOverload<uint, const QString &>(&Progress::SetStatusMessage));
        QObject::connect(step, &IpInsertBase::Log, run,
                         qOverload<const QString &, uint, bool>(&Run::Log));
    }

    // A sub-step reports through its parent: the child's four report signals are connected to
    // the parent's same signals (its log lines are not shortened again by the parent).
    static void RelayChildSignals(IpInsertBase *child, IpInsertBase *parent);

signals:
    // One log line: type 0 Info, 1 Warning, 2 Error; msgBox asks for a message box too.
    void Log(const QString &text, uint type, bool msgBox = false);
    void ProgressUpdate(uint item, int mode, qint64 param1 = NoValue, qint64 param2 = NoValue);
    void StatusUpdate(uint item, const QString &status);
    // A message the list keeps for the row and shows before each later status, joined by " - ".
    void SetStatusMessage(uint item, const QString &msg);

public slots:
    // Emits Log with every occurrence of the work folder in the text replaced by ".".
    void EmitLog(const QString &text, uint type, bool msgBox = false);
    // One tick of the step clock.
    void TimerTimeout();

protected:
    // Starts the row: remembers the id and shows 0:00:00 at once; the clock ticks every second
    // while the thread processes events.
    void StartStep(uint stepId);
    // Ends the running row with the status of the kind (EndKind); any other kind only stops the
    // clock.
    void EndStep(uint kind);
    // Shows "Skipped : used cache" on a row; needs no running row.
    void SkipUsedCache(uint stepId);
    // Logs what could not be written and the system's reason (a text such as "Cannot write <path>:
    // No space left on device.") as an error line, when there is one; returns code.
    quint32 LogWriteFailure(quint32 code, const QString &why);
    uint StepId() const { return m_stepId; }

private:
    QTimer *m_timer = nullptr; // owned while a row runs
    qint32 m_elapsed = -1;
    uint m_stepId = 0;
    QString m_folder;
};
