#pragma once

#include "sigdb/encode/BitColumns.h"

#include <QObject>
#include <QRunnable>
#include <QVector>

#include <vector>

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

    // Takes the entries out of the lists while a buffer is split, so that the lists stay small.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // Called between rows (the lists' entries committed); returns the bytes the sink holds
        // for what it took since the split began, which count against the budget.
        virtual qint64 Drain() = 0;
        // Whether the list's signal, one bit wide and on a bit of its own in plain rows, comes as
        // a column of bits (TakeColumns) rather than as entries in its list (which then holds
        // only what it held before).
        virtual bool TakesColumn(int list) const
        {
            Q_UNUSED(list)
            return false;
        }
        // Whether the list's signal changes in most rows: the rows are then taken signal after
        // signal, a stretch of rows at a time, rather than row after row for all signals.
        virtual bool ChangesOften(int list) const
        {
            Q_UNUSED(list)
            return false;
        }
        // The columns of the rows from firstSample on, for the lists columns.ColumnOf gives a
        // column. Returns what Drain returns; adds the entries the columns brought to *entries.
        virtual qint64 TakeColumns(const BitColumns& columns, quint64 firstSample, qint64* entries)
        {
            Q_UNUSED(columns) Q_UNUSED(firstSample) Q_UNUSED(entries)
            return 0;
        }
    };

    // Splits every row of the buffer into the given lists, appending to what each list holds: the
    // buffer's first value of a signal is left out when it repeats the list's last entry. Gives
    // up, returning false, once the lists (and the sink) have taken more than budget bytes (a
    // list of one signal never gives up); the lists then hold part of the buffer and the caller
    // takes it back. With a sink, the lists are drained into it whenever they hold more than
    // DrainBytes(lists.size()); it is not called for the entries the lists hold at the end.
    bool Append(SamplesBuffer* buffer, const QVector<SignalList*>& lists, qint64 budget,
                Sink* sink = nullptr);
    static constexpr qint64 kDrainBytes = 256 * 1024;
    // Bytes the given number of lists take between two drains: kDrainBytes, more for many lists (a
    // drain visits every list, its store and its levels, so a list should bring a few dozen entries
    // each time), up to kMostDrainBytes.
    static constexpr qint64 kMostDrainBytes = 1024 * 1024;
    static qint64 DrainBytes(int lists) { return qBound(kDrainBytes, qint64(lists) * 512, kMostDrainBytes); }
    // Rows of the buffer split by the last Append (all of them unless it gave up).
    int RowsSplit() const { return m_rowsSplit; }
    // Where Append puts the columns of one-bit signals (storage kept from split to split by the
    // caller); null: the splitter's own.
    void SetColumns(BitColumns* columns) { m_columns = columns ? columns : &m_ownColumns; }
    // Rows of the first run of columns a buffer is taken in; later runs are sized from the entries
    // the runs before brought, to about a quarter of DrainBytes entries, and take at most
    // BitColumns::kMostBytes of columns.
    static constexpr int kFirstColumnRows = 256;

signals:
    void Done(int inputIndex, int outputIndex);

private:
    // One cache line per signal: the split touches only this and the signal's list storage per
    // change. Entries are written at cursor; the list learns of them when the split ends (Commit).
    struct alignas(64) Signal
    {
        SignalList* list;
        quint8* cursor;  // next entry of the list's storage
        quint8* limit;   // last cursor with room for an entry and the list's end slot after it
        quint64 mask;    // value mask of a value held in one 64-bit load
        int elementSize;
        int byteOffset;
        int byteWidth;
        int endBit;
        quint32 touched;  // last row (plus one) at which the signal was kept
        quint8 shift;
        bool oneLoad;  // the value comes out of one 64-bit load at byteOffset
        quint8 lastByteMask;
        bool spans;
        bool column;  // taken as a column of bits, not into its list
    };

    void Geometry(const SignalList* list);
    // Builds the per-signal geometry of m_lists and the owner of every row bit; false when
    // signals share row bits (each signal is then split on its own).
    bool PrepareRows();
    // Splits every row of the input for all signals at once: a row is compared with the row
    // before it word by word, and only the signals whose bits differ are looked at. False when
    // the budget ran out.
    bool SplitRows();
    template <bool Stamped>
    bool SplitRowsOf();
    // SplitRowsOf's loop over rows [from, end) for the signals split into their lists; keptSoFar: the
    // lists' bytes since the last drain, heldSoFar: the sink's. False when the budget ran out.
    template <bool Stamped>
    bool SplitRowRange(int from, int end, qint64& keptSoFar, qint64& heldSoFar);
    // SplitRowRange row after row for all signals.
    template <bool Stamped>
    bool SplitRowByRow(int from, int end, qint64& keptSoFar, qint64& heldSoFar);
    // Rows [from, end) of one signal whose value comes out of one 64-bit load; returns the bytes
    // kept. The caller makes sure that no drain or budget check falls within the rows.
    template <bool Stamped>
    qint64 SplitSignalRows(Signal& signal, int from, int end);
    // Rows of the next run of columns, from the entries the last run of `rows` rows brought.
    int NextColumnRows(int rows, qint64 entries) const;
    // Splits the input signal after signal, in slices of rows. False when the budget ran out.
    bool SplitSlices();
    // Writes the signal's value in the row as an entry at the sample; returns the bytes taken.
    static int Keep(Signal& signal, const quint8* row, quint64 sample);
    // Points the signal's cursor at its list's current slot (room for one more entry at least).
    static void Open(Signal& signal);
    // Tells the list of the entries written at the cursor since Open.
    static void Commit(Signal& signal);
    // Commits, grows the list's storage and opens again; returns the new cursor.
    static quint8* Grow(Signal& signal);
    void CommitAll();
    bool OverBudget() const { return m_kept > m_budget; }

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

    // Appending to what the lists hold (else every list starts afresh at row 0), the bytes the
    // lists have taken and the most they may take.
    bool m_append = false;
    qint64 m_kept = 0;
    qint64 m_budget = 0;
    int m_rowsSplit = 0;
    Sink* m_sink = nullptr;

    // Row layout of the signals split, built on first use.
    QVector<SignalList*> m_lists;
    const AllSignalsList* m_preparedFor = nullptr;
    bool m_disjoint = false;
    std::vector<Signal> m_signals;
    QVector<int> m_owner;         // signal index owning each row bit, -1 for none
    QVector<quint64> m_ownedBits; // per 64-bit word of the row: the bits some signal owns
    QVector<quint64> m_singleBits; // the owned bits of one-bit signals
    QVector<quint64> m_listBits;   // the owned bits of the signals split into their lists
    int m_listFirstWord = 0;       // the words that hold them: [m_listFirstWord, m_listEndWord)
    int m_listEndWord = 0;
    // Every signal is split into its list, changes often and comes out of one 64-bit load: the
    // rows between two drains go signal after signal. The most bytes a row adds to the lists.
    bool m_bySignal = false;
    qint64 m_rowBytes = 0;
    // Some one-bit signals are taken as columns (a sink that takes them, plain rows, bits of their
    // own).
    bool m_byColumns = false;
    BitColumns m_ownColumns;
    BitColumns* m_columns = &m_ownColumns;
    int m_firstWord = 0;          // the words that hold owned bits: [m_firstWord, m_endWord)
    int m_endWord = 0;
};
