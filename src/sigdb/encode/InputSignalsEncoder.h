#pragma once

#include "sigdb/encode/MemoryAccount.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <vector>

class EncSignalDefinition;
class EncSignalDefinitionList;
class EncoderOutput;
class SamplesInfo;
class SdfCloseOptions;
class SignalsPoolItem;

// Writes a signal database from the values of one signal at a time, each with its sample number
// (the waveform import). Call order: setters, Open, WriteSignalValues (and FinishSignal), Flush,
// Close, from one thread, except that WriteSignalValues of different signals may come from
// different threads at once; Abort may come from any thread. Results as for the row encoder.
//
// The values go straight into the signal's list of the store stage, repeats of the value before
// left out; the list is handed to the stage at the end of a batch of 1024 values handed in once it
// holds 1024 changes, so a thread of the stage wakes per block, not per value. While the stage
// stores a signal's list, the signal's next changes wait here and join the list once it is back;
// only a signal with a second full list waiting waits for the stage.
class InputSignalsEncoder
{
public:
    // Values handed in per batch of a signal.
    static constexpr quint32 kBatchValues = 1024;

    InputSignalsEncoder();
    ~InputSignalsEncoder();
    InputSignalsEncoder(const InputSignalsEncoder&) = delete;
    InputSignalsEncoder& operator=(const InputSignalsEncoder&) = delete;

    void SetFileName(const QString& path) { m_fileName = path; }
    // An option flag the importers record; nothing in the encoder reads it.
    void SetOption(bool option) { m_option = option; }
    bool GetOption() const { return m_option; }
    void SetSignalDefinitions(const EncSignalDefinitionList* definitions) { m_definitions = definitions; }
    void SetSamplesInfo(const SamplesInfo* info) { m_samplesInfo = info; }

    int Open(bool append);
    // Queues count values of the signal; the values lie back to back, each of the definition's
    // byte width. The id must be defined; the sample numbers of a signal must not decrease from
    // value to value and stay below 2^56. A call that breaks this is refused as a whole.
    int WriteSignalValues(int id, const quint8* values, const quint64* sampleNumbers,
                          quint32 count);
    // Optional, for an importer that hands over each signal whole: the signal gets no more values.
    // Waits until its values are stored, lets its folding levels write what they hold and frees
    // what the pipeline held for it, so that memory stays that of the signals still being
    // written. The file decodes as without the call. Later values of the signal are refused; a
    // second call does nothing. Returns 0 (also early, once Abort has been called) or -1 (no
    // such signal, not open, flushed already or the pipeline failed).
    int FinishSignal(int id);
    // Publishes everything queued, waits for the stages to drain and flushes the folding levels.
    // Returns early (0) once Abort has been called.
    int Flush();
    void Abort() { m_aborted.store(true); }
    bool IsAborted() const { return m_aborted.load(); }
    int Close(const SdfCloseOptions* options);
    // Bytes of working memory the pipeline holds for the signals (value lists, blocks and folding
    // levels being built), now and at most so far.
    qint64 HeldBytes() const { return m_account.Held(); }
    qint64 PeakHeldBytes() const { return m_account.Peak(); }

private:
    struct Signal
    {
        const EncSignalDefinition* definition = nullptr;
        SignalsPoolItem* held = nullptr; // the list, while this side writes it
        bool created = false;            // the list exists (it is held or with the stage)
        std::vector<quint8> waiting;     // changes (list entries) while the stage has the list
        quint32 inBatch = 0;             // values handed in since the last batch ended
        quint64 lastSample = 0;
        size_t lastValue = 0;            // offset of its last value in m_lastValues
        bool hasLast = false;
        bool finished = false;
    };

    Signal* Find(int id);
    // Takes the signal's list when the stage does not have it (with wait: also when it has),
    // the changes waiting here added to it. False when the stage still has it.
    bool TakeList(Signal* signal, bool wait);
    // Appends the values, repeats of the one before left out, as list entries at out; returns
    // the number of entries.
    quint32 Append(Signal* signal, const quint8* values, const quint64* sampleNumbers,
                   quint32 count, quint8* out);
    void Publish(Signal* signal);
    void DeletePipeline();

    QString m_fileName;
    bool m_option = false;
    const EncSignalDefinitionList* m_definitions = nullptr;
    const SamplesInfo* m_samplesInfo = nullptr;
    EncSignalDefinitionList* m_noDefinitions = nullptr;
    std::atomic<bool> m_aborted{false};
    bool m_flushed = false;
    QHash<int, int> m_index; // id -> m_signals
    std::vector<Signal> m_signals;
    std::vector<quint8> m_lastValues;
    MemoryAccount m_account;

    EncoderOutput* m_output = nullptr;
};
