#pragma once

#include <QObject>
#include <QRunnable>

class JobTracker;
class PipelineStatus;
class SignalList;
class SignalsPoolItem;

// Job of the dispatch stage: appends one signal's change list of one buffer to that signal's
// item, leaving out a first value that repeats the item's last one.
class AllSignalsDispatch : public QObject, public QRunnable
{
    Q_OBJECT
public:
    AllSignalsDispatch(JobTracker* tracker, const PipelineStatus* status, QObject* parent = nullptr);

    void SetInput(SignalList* input) { m_input = input; }
    SignalList* GetInput() const { return m_input; }
    void SetOutput(SignalsPoolItem* output) { m_output = output; }
    SignalsPoolItem* GetOutput() const { return m_output; }

    void run() override;
    // The copy itself, without the completion report.
    static void Append(const SignalList* input, SignalList* output);

signals:
    void Done(AllSignalsDispatch* job);

private:
    JobTracker* m_tracker;
    const PipelineStatus* m_status;
    SignalList* m_input = nullptr;
    SignalsPoolItem* m_output = nullptr;
};
