#pragma once

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/SamplesBuffer.h"

#include <QString>

#include <functional>

class EncSignalDefinitionList;
class EncoderOutput;
class SamplesBufferPool;
class SamplesInfo;
class SdfCloseOptions;
class SplitAndStoreStage;

// Writes a signal database from rows of samples: every row holds the values of all signals at one
// sample, each signal at its bit offset (bit k of a row is bit k % 8 of byte k / 8).
//
// Call order, all from one thread: setters, Open, WriteSamples or WriteSamplesWithTimestamps,
// Flush, Close. Open, the writes, Flush and Close return 0, or -1 once the file could not be
// opened, a definition does not fit the row, a write was refused, or a block could not be
// written; a file with a missing block is never marked finished.
class SamplesEncoder
{
public:
    static constexpr int kRowsPerBatch = SamplesBuffer::kRowsPerBatch;
    // A batch goes to the stage in buffers of at most this many bytes (a quarter of the batch at
    // least): rows of thousands of signals would otherwise take tens of MB per buffer.
    static constexpr qint64 kMaxBufferBytes = 2 * 1024 * 1024;
    // Memory the buffers of whole batches may take: at least four buffers are made, and more up
    // to two per encoder thread while they fit. Buffers of a part of a batch are a batch and one.
    static constexpr qint64 kBufferBytes = 32 * 1024 * 1024;

    SamplesEncoder();
    ~SamplesEncoder();
    SamplesEncoder(const SamplesEncoder&) = delete;
    SamplesEncoder& operator=(const SamplesEncoder&) = delete;

    void SetFileName(const QString& path) { m_fileName = path; }
    void SetRowSize(int bytes) { m_rowSize = bytes; }
    void SetTimestamped(bool timestamped) { m_timestamped = timestamped; }
    // Must stay alive and unchanged until Close has returned.
    void SetSignalDefinitions(const EncSignalDefinitionList* definitions) { m_definitions = definitions; }
    void SetSamplesInfo(const SamplesInfo* info) { m_samplesInfo = info; }

    // Builds the pipeline (also when the file cannot be opened) and opens the file.
    int Open(bool append);
    // Copies count rows of row-size bytes, numbered on from the rows written before. Waits while
    // every sample buffer is in use.
    int WriteSamples(const quint8* rows, int count);
    // Copies count rows, row i at sample sampleNumbers[i]; the numbers must not decrease and stay
    // below 2^56. A call that breaks this is refused as a whole.
    int WriteSamplesWithTimestamps(const quint8* rows, const quint64* sampleNumbers, quint32 count);
    // Hands over the last buffer and returns once every stage is drained and the folding levels
    // have written what they hold. Nothing may be written afterwards.
    int Flush();
    // Writes the closing sections as chosen (null: none), closes the file and deletes the
    // pipeline. Without a Flush before, what the stages still hold is discarded.
    int Close(const SdfCloseOptions* options);

    // Why Open, a write, Flush or Close returned -1 when the file was at fault: the system's
    // reason ("No space left on device"); empty otherwise. Kept after Close.
    QString ErrorText() const;

    quint64 GetRowCount() const { return m_rowCounter; }
    // The most working memory (sample buffers, change lists, folded levels) the pipeline held;
    // the block bytes on their way to the file take one buffer per thread besides.
    qint64 PeakHeldBytes() const { return m_account.Peak(); }
    // Called before every block the file writer writes (set before Open; tests slow the writer).
    void SetBlockWriteHook(std::function<void()> hook) { m_blockWriteHook = std::move(hook); }

private:
    bool DefinitionsFitRow() const;
    void TakeBuffer(quint64 firstSample);
    // last: the buffer ends the pass (and so the batch it holds rows of).
    void HandOverBuffer(bool last = false);
    void StopStages();
    void DeletePipeline();

    QString m_fileName;
    int m_rowSize = 0;
    bool m_timestamped = false;
    quint64 m_rowCounter = 0;
    quint64 m_lastSample = 0;
    bool m_anyStamped = false;
    bool m_flushed = false;
    const EncSignalDefinitionList* m_definitions = nullptr;
    const SamplesInfo* m_samplesInfo = nullptr;
    EncSignalDefinitionList* m_noDefinitions = nullptr;

    SamplesBufferPool* m_bufferPool = nullptr;
    SamplesBuffer* m_buffer = nullptr;
    SplitAndStoreStage* m_stage = nullptr;
    EncoderOutput* m_output = nullptr;
    QString m_closedError;
    qint64 m_bufferBytes = 0;
    MemoryAccount m_account;
    std::function<void()> m_blockWriteHook;
};
