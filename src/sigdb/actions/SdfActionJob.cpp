#include "sigdb/actions/SdfActionJob.h"

#include "sigdb/actions/ActionProgressMonitor.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QFile>

#include <cstring>

SdfActionJob::SdfActionJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress)
    : m_decoder(decoder), m_encoder(encoder), m_progress(progress)
{
}

SdfActionJob::~SdfActionJob()
{
    StopProgress();
}

int SdfActionJob::Run()
{
    if (!SourcesPresent() || !Define())
        return -1;
    m_rows.resize(RowsPerBatch * RowSize());
    m_samples.resize(RowsPerBatch);
    int result = Open();
    if (result == 0)
        result = Write();
    const int closed = Close(result == 0);
    return result == 0 ? closed : -1;
}

int SdfActionJob::Open()
{
    m_encoder->SetRowSize(RowSize());
    m_encoder->SetTimestamped(true);
    m_encoder->SetSignalDefinitions(&m_definitions);
    m_encoder->SetSamplesInfo(nullptr);
    return m_encoder->Open(true);
}

int SdfActionJob::Close(bool written)
{
    SdfCloseOptions options;
    options.Clear();
    if (written) {
        options.SetWriteSignalSection(true);
        options.SetUpdateSectionList(true);
        options.SetSectionListPosition(m_decoder->GetHeaderEnd());
    }
    // After a failed write nothing is listed: the file keeps its old signals and sections and
    // only its finished mark comes back.
    const int result = m_encoder->Close(&options);
    if (!written || result != 0) {
        QFile file(m_decoder->GetFileName());
        char mark = 0;
        if (file.open(QIODevice::ReadWrite) && file.getChar(&mark) && quint8(mark) == 0x81) {
            file.seek(0);
            file.putChar(char(0x01));
        }
    }
    return written ? result : -1;
}

qint64 SdfActionJob::NextFreeId() const
{
    qint64 highest = m_decoder->GetLastSignalId();
    for (quint32 id : m_decoder->GetSignalIds())
        highest = qMax(highest, qint64(id));
    return highest + 1;
}

bool SdfActionJob::IdExists(qint64 id) const
{
    return id >= 0 && id <= 0xFFFFFFFFll && m_decoder->GetSignalDefinition(quint32(id)) != nullptr;
}

bool SdfActionJob::AddRow(const quint8 *row, quint64 sample)
{
    const int size = RowSize();
    std::memcpy(m_rows.data() + qptrdiff(m_rowCount) * size, row, size_t(size));
    m_samples[m_rowCount++] = sample;
    m_currentSample.store(sample, std::memory_order_relaxed);
    if (m_rowCount == RowsPerBatch)
        return FlushRows();
    return true;
}

bool SdfActionJob::FlushRows()
{
    if (m_rowCount > 0
        && m_encoder->WriteSamplesWithTimestamps(m_rows.constData(), m_samples.constData(),
                                                 quint32(m_rowCount))
               != 0)
        m_writeFailed = true;
    m_rowCount = 0;
    return !m_writeFailed;
}

void SdfActionJob::StartProgress()
{
    if (m_progress == nullptr || m_monitor != nullptr)
        return;
    const SamplesInfo *info = m_decoder->GetSamplesInfo();
    m_monitor = new ActionProgressMonitor(&m_currentSample, info ? info->GetNrOfSamples() : 0,
                                          m_progress);
    m_monitor->Start();
}

void SdfActionJob::StopProgress()
{
    if (m_monitor == nullptr)
        return;
    m_monitor->Stop();
    delete m_monitor;
    m_monitor = nullptr;
}
