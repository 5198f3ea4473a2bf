#pragma once

#include <QHash>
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
// (the waveform import). Call order, from one thread: setters, Open, WriteSignalValues, Flush,
// Close; Abort may come from any thread. Results as for the row encoder.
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
    // Publishes everything queued, waits for the stages to drain and flushes the folding levels.
    // Returns early (0) once Abort has been called.
    int Flush();
    void Abort() { m_aborted.store(true); }
    bool IsAborted() const { return m_aborted.load(); }
    int Close(const SdfCloseOptions* options);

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

    InputSignalsPool* m_inputPool = nullptr;
    InputSignalsWriter* m_writer = nullptr;
    DecodeInputSignalsThread* m_decode = nullptr;
    EncoderOutput* m_output = nullptr;
};
