#include "sigdb/actions/SdfActionJob.h"

#include "sigdb/actions/ActionProgressMonitor.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFileLocal.h"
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

namespace {
// What an action changes of a file: the header at its start (the section list) and its end (the
// appended blocks and sections). Kept before the action, put back when it did not come off.
struct FileHead
{
    QByteArray header;
    qint64 size = -1;

    bool Read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        size = file.size();
        header = file.read(SdfFormat::kHeaderReservedSize);
        return !header.isEmpty();
    }

    void Restore(const QString &path) const
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite) && file.write(header) == header.size())
            file.resize(size);
    }
};

// Whether the file opens as a database: a definition the reader refuses (a bit of a signal that is
// itself a bit, say) must not stay in it.
bool Readable(const QString &path)
{
    SdfFileLocal file(path);
    SignalDataBaseDecoder decoder;
    return decoder.Open(&file) == 0;
}
} // namespace

int SdfActionJob::Run()
{
    if (!SourcesPresent() || !Define())
        return -1;
    const QString path = m_decoder->GetFileName();
    FileHead before;
    if (!before.Read(path))
        return -1;
    m_rows.resize(RowsPerBatch * RowSize());
    m_samples.resize(RowsPerBatch);
    int result = Open();
    if (result == 0)
        result = Write();
    if (Close(result == 0) != 0 || !Readable(path))
        result = -1;
    if (result != 0)
        before.Restore(path);
    return result;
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
    // After a failed write nothing is listed; Run puts the file back as it was.
    const int result = m_encoder->Close(&options);
    return written ? result : -1;
}

qint64 SdfActionJob::NextFreeId() const
{
    qint64 highest = m_decoder->GetLastSignalId();
    for (quint32 id : m_decoder->GetSignalIds())
        highest = qMax(highest, qint64(id));
    return highest + 1;
}

bool SdfActionJob::IdRefused(qint64 id) const
{
    // 0 stands for "no signal" in the file (a top-level signal's source), so no signal takes it.
    return id <= 0 || id > 0xFFFFFFFFll || m_decoder->GetSignalDefinition(quint32(id)) != nullptr;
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
