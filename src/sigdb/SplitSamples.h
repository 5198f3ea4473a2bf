#pragma once

#include <QObject>
#include <QRunnable>

class AllSignalsList;
class JobTracker;
class PipelineStatus;
class SamplesBuffer;
class SignalList;

// Job of the split stage: turns one buffer of sample rows into one change list per signal.
class SplitSamples : public QObject, public QRunnable
{
    Q_OBJECT
public:
    explicit SplitSamples(JobTracker* tracker, const PipelineStatus* status,
                          QObject* parent = nullptr);

    void SetInput(SamplesBuffer* buffer, int index);
    void SetOutput(AllSignalsList* list, int index);
    SamplesBuffer* GetInput() const { return m_input; }
    AllSignalsList* GetOutput() const { return m_output; }

    void run() override;

    // Splits rows [firstRow, endRow) of the input into the signal's list. Row 0 starts the list
    // afresh; later ranges continue it.
    void Split(SignalList* list, int firstRow, int endRow);

signals:
    void Done(int inputIndex, int outputIndex);

private:
    void Geometry(const SignalList* list);

    JobTracker* m_tracker;
    const PipelineStatus* m_status;
    SamplesBuffer* m_input = nullptr;
    AllSignalsList* m_output = nullptr;
    int m_inputIndex = -1;
    int m_outputIndex = -1;
    int m_stampOffset = -1;  // offset of a row's sample number, -1 for plain rows

    // Extraction geometry of the signal being split.
    int m_byteWidth = 0;
    int m_byteOffset = 0;
    int m_shift = 0;
    bool m_aligned = true;
    quint8 m_lastByteMask = 0xFF;
    bool m_spans = false;
};
