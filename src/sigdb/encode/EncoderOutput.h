#pragma once

#include "sigdb/encode/PipelineStatus.h"

#include <QString>
#include <QVector>

#include <atomic>

class EncSignalDefinitionList;
class MemoryAccount;
class SamplesInfo;
class SdfCloseOptions;
class SdfFileWriter;
class SignalsPool;
class StoreAndFoldThread;

// The end of every encoder pipeline: the file writer, the per-signal pool and the store-and-fold
// stage, with the pipeline's shared outcome. Both encoder entry points drive it the same way.
class EncoderOutput
{
public:
    EncoderOutput() = default;
    ~EncoderOutput();
    EncoderOutput(const EncoderOutput&) = delete;
    EncoderOutput& operator=(const EncoderOutput&) = delete;

    // Creates and opens the file writer; a failure marks the pipeline failed. Returns 0 or -1.
    int OpenFile(const EncSignalDefinitionList* definitions, const QString& fileName,
                 const SamplesInfo* samplesInfo, bool append);
    // Creates the per-signal pool and the store-and-fold stage; their lists and folding levels
    // report their storage to the account when one is given.
    void CreateStore(MemoryAccount* account = nullptr);

    // The end of a writing pass whose writer kept the items `held` (unpublished, written to the
    // end): waits until the stage has stored every published item, then stores the held ones,
    // lets every signal's folding levels write what they hold and frees the signals' levels, a
    // few signals at a time on each of the pool's threads. Returns 0 early once *aborted becomes
    // true, -1 when the pipeline has failed.
    int FinishStore(const QVector<int>& held, const std::atomic<bool>* aborted = nullptr);
    // For a signal that gets no more values: hands its partly filled item to the store-and-fold
    // stage, waits until it is released, lets the signal's folding levels write what they hold
    // and frees the signal's item and levels. Returns 0 early once *aborted becomes true, -1 when
    // the pipeline has failed.
    int FinishSignal(int id, const std::atomic<bool>* aborted = nullptr);
    // Stops the store-and-fold stage (after its running jobs have finished).
    void StopStore();
    // Writes the closing sections and the header as the options choose and closes the file; a
    // failed pipeline leaves the file unfinished. Returns 0 or -1.
    int Finish(const SdfCloseOptions* options);
    // Deletes the pool and the file writer (the stage must be stopped).
    void Release();

    PipelineStatus* Status() { return &m_status; }
    SignalsPool* Pool() const { return m_pool; }
    StoreAndFoldThread* Store() const { return m_store; }
    SdfFileWriter* Writer() const { return m_writer; }
    // -1 once the file could not be opened or a block could not be written.
    int Result() const;
    // Why the file could not be opened or written, as the file writer tells it; empty while it
    // could (or before there is a writer).
    QString ErrorText() const;

private:
    PipelineStatus m_status;
    SdfFileWriter* m_writer = nullptr;
    SignalsPool* m_pool = nullptr;
    StoreAndFoldThread* m_store = nullptr;
};
