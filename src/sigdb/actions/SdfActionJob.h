#pragma once

#include "sigdb/format/EncSignalDefinitionList.h"

#include <QVector>

#include <atomic>

class ActionProgressMonitor;
class SamplesEncoder;
class SignalDataBaseDecoder;

// One derived-signal action on an open database: defines the new signals, appends their values
// to the file through the encoder and lists them in the file's header. The three actions differ
// in their definitions and rows; the run, the row hand-over, the progress and the closing are
// shared.
class SdfActionJob
{
public:
    SdfActionJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress);
    virtual ~SdfActionJob();
    SdfActionJob(const SdfActionJob &) = delete;
    SdfActionJob &operator=(const SdfActionJob &) = delete;

    // 0, or -1 when a source is missing, a given destination id names a signal already (or is no
    // id), the new values could not be written, or the file would not read back; on any failure
    // the file is put back as it was.
    int Run();

    static constexpr int RowsPerBatch = 0x10000;

protected:
    virtual bool SourcesPresent() const = 0;
    // Fills the job's definition list; false when a given destination id is refused.
    virtual bool Define() = 0;
    virtual int RowSize() const = 0;
    virtual int Write() = 0;

    // One id above every signal the database defines.
    qint64 NextFreeId() const;
    // Whether a given destination id cannot be used: not a positive 32-bit id, or a signal's.
    bool IdRefused(qint64 id) const;
    // Appends one row with its sample; hands a full batch to the encoder.
    bool AddRow(const quint8 *row, quint64 sample);
    bool FlushRows();
    void StartProgress();
    void StopProgress();

    SignalDataBaseDecoder *m_decoder;
    SamplesEncoder *m_encoder;
    EncSignalDefinitionList m_definitions;
    std::atomic<quint64> m_currentSample{0};

private:
    int Open();
    int Close(bool written);

    qint8 *m_progress;
    ActionProgressMonitor *m_monitor = nullptr;
    QVector<quint8> m_rows;
    QVector<quint64> m_samples;
    int m_rowCount = 0;
    bool m_writeFailed = false;
};
