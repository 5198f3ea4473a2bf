#pragma once

#include "sigdb/encode/MemoryAccount.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>

class DecodeInputSignalsThread;
class EncSignalDefinitionList;
class EncoderOutput;
class InputSignalsPool;
class InputSignalsWriter;
class SamplesInfo;
class SdfCloseOptions;

// Writes a signal database from the values of one signal at a time, each with its sample number
// (the waveform import). Call order, from one thread: setters, Open, WriteSignalValues (and
// FinishSignal), Flush, Close; Abort may come from any thread. Results as for the row encoder.
class InputSignalsEncoder
{
public:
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
    // Bytes of working memory the pipeline holds for the signals (value batches and lists, blocks
    // and folding levels being built), now and at most so far.
    qint64 HeldBytes() const { return m_account.Held(); }
    qint64 PeakHeldBytes() const { return m_account.Peak(); }

private:
    void StopStages();
    void DeletePipeline();

    QString m_fileName;
    bool m_option = false;
    const EncSignalDefinitionList* m_definitions = nullptr;
    const SamplesInfo* m_samplesInfo = nullptr;
    EncSignalDefinitionList* m_noDefinitions = nullptr;
    std::atomic<bool> m_aborted{false};
    bool m_flushed = false;
    QHash<int, quint64> m_lastSample;
    QSet<int> m_finished;
    MemoryAccount m_account;

    InputSignalsPool* m_inputPool = nullptr;
    InputSignalsWriter* m_writer = nullptr;
    DecodeInputSignalsThread* m_decode = nullptr;
    EncoderOutput* m_output = nullptr;
};
