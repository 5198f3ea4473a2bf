#pragma once

#include <QObject>
#include <QRunnable>

class InputSignalList;
class JobTracker;
class PipelineStatus;
class SignalsPoolItem;

// Job of the decoding stage: appends the values of one batch of one signal that differ from the
// value before them to the signal's item.
class DecodeInputSignals : public QObject, public QRunnable
{
    Q_OBJECT
public:
    DecodeInputSignals(JobTracker* tracker, const PipelineStatus* status, QObject* parent = nullptr);

    int GetSignalId() const { return m_signalId; }
    void SetSignalId(int id) { m_signalId = id; }
    InputSignalList* GetInput() const { return m_input; }
    void SetInput(InputSignalList* input) { m_input = input; }
    SignalsPoolItem* GetOutput() const { return m_output; }
    void SetOutput(SignalsPoolItem* output) { m_output = output; }

    void run() override;
    // The decoding itself, without the completion report.
    static void Decode(InputSignalList* input, SignalsPoolItem* output);

signals:
    void Done(DecodeInputSignals* job);

private:
    JobTracker* m_tracker;
    const PipelineStatus* m_status;
    int m_signalId = -1;
    InputSignalList* m_input = nullptr;
    SignalsPoolItem* m_output = nullptr;
};
