#pragma once

#include <QObject>
#include <QRunnable>
#include <QVector>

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
    struct Signal
    {
        SignalList* list;
        int byteOffset;
        int shift;
        int byteWidth;
        int firstBit;
        int endBit;
        quint64 mask;  // value mask of a value held in one 64-bit load
        bool oneLoad;  // the value comes out of one 64-bit load at byteOffset
        quint8 lastByteMask;
        bool spans;
        quint32 touched;  // last row (plus one) at which the signal was kept
    };

    void Geometry(const SignalList* list);
    // Builds the per-signal geometry and the owner of every row bit; false when signals share
    // row bits (each signal is then split on its own).
    bool PrepareRows();
    // Splits every row of the input for all signals at once: a row is compared with the row
    // before it word by word, and only the signals whose bits differ are looked at.
    void SplitRows();
    void Keep(Signal& signal, const quint8* row, quint64 sample);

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

    // Row layout of the signals of the output list, built on first use.
    const AllSignalsList* m_preparedFor = nullptr;
    bool m_disjoint = false;
    QVector<Signal> m_signals;
    QVector<int> m_owner;         // signal index owning each row bit, -1 for none
    QVector<quint64> m_ownedBits; // per 64-bit word of the row: the bits some signal owns
};
