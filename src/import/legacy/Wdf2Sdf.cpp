#include "import/legacy/Wdf2Sdf.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/PoolJob.h"
#include "import/legacy/CWdfDecoder.h"
#include "import/legacy/CWdfSignalList.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cstring>

Wdf2Sdf::Wdf2Sdf(QObject* parent) : QObject(parent) {}

Wdf2Sdf::~Wdf2Sdf()
{
    // ConversionDone is queued before the task has returned: wait for that.
    if (m_started)
        m_finished.acquire();
}

void Wdf2Sdf::Start()
{
    m_started = true;
    PoolJob::Start(QThreadPool::globalInstance(), [this] {
        Convert();
        m_finished.release();
    });
}

void Wdf2Sdf::Abort()
{
    m_stop.store(true);
    std::lock_guard<std::mutex> lock(m_encoderMutex);
    if (m_encoder)
        m_encoder->Abort();
}

qint32 Wdf2Sdf::Convert()
{
    emit ProgressBusy(true);
    emit ProgressText(QStringLiteral("Opening legacy database decoder..."));
    qint32 status = OpenDecoder();
    emit ProgressText(QStringLiteral("Opening database encoder..."));
    if (status == 0)
        status = OpenEncoder();
    emit ProgressText(QStringLiteral("Importing signal definitions..."));
    if (status == 0)
        status = ImportSignalDefinitions();
    emit ProgressText(QStringLiteral("Converting database..."));
    emit ProgressBusy(false);
    if (status == 0)
        status = ConvertData();
    emit ProgressBusy(true);
    emit ProgressText(QStringLiteral("Closing legacy database..."));
    m_decoder.reset();
    emit ProgressText(QStringLiteral("Closing database..."));
    status = CloseEncoder(status);
    emit ProgressBusy(false);
    emit ConversionDone(status);
    return status;
}

qint32 Wdf2Sdf::OpenDecoder()
{
    m_decoder = std::make_unique<CWdfDecoder>();
    // The conversion walks each signal's blocks forward once: a few decoded blocks suffice, so
    // memory does not grow with the capture's length.
    m_decoder->SetBlockCacheLimit(kCachedBlocks);
    const QString folder = QFileInfo(m_hdfPath).absolutePath();
    qint32 status = qint32(m_decoder->Open(folder, false));
    const qint64 samples = m_decoder->Header().SamplesNr;
    const qint64 captures = m_decoder->Header().Captures;
    // A signal database needs more samples than captures and at least one capture.
    if (status == 0 && (captures < 1 || samples <= captures)) {
        VelMsgBox::critical(nullptr, QStringLiteral("WDF Header File Error"),
                            QStringLiteral("Invalid number of samples %1 for %2 captures\n")
                                .arg(samples)
                                .arg(captures),
                            QMessageBox::Ok);
        status = qint32(WdfStatus::kHeaderInvalid);
    }
    m_decoder->SetRawOnly(true);
    m_decoder->SetRange(0, quint64(samples) - 1);
    return status;
}

qint32 Wdf2Sdf::OpenEncoder()
{
    {
        std::lock_guard<std::mutex> lock(m_encoderMutex);
        m_encoder = std::make_unique<InputSignalsEncoder>();
    }
    m_encoder->SetFileName(m_sdfPath);
    m_encoder->SetOption(true);
    m_definitions = std::make_unique<EncSignalDefinitionList>();
    m_samplesInfo = std::make_unique<SamplesInfo>();
    m_encoder->SetSamplesInfo(m_samplesInfo.get());
    if (m_stop.load())
        m_encoder->Abort();
    return 0;
}

qint32 Wdf2Sdf::ImportSignalDefinitions()
{
    EncSignalDefinition definition;
    qint32 bitOffset = 0;
    for (const WdfSignal* s : m_decoder->SignalTable().Order()) {
        if (s->HasParent())
            continue;
        definition.SetFlags(s->Width() == 1 ? SdfFormat::kFlagBit : SdfFormat::kFlagBus);
        definition.SetName(s->Name());
        definition.SetWidth(qint32(s->Width()));
        definition.SetId(m_definitions->NextSignalId());
        definition.SetBitOffset(bitOffset);
        m_idMap.insert(qint32(s->Id()), quint32(definition.GetId()));
        m_definitions->Add(definition);
        bitOffset += qint32(s->Width());
    }
    m_encoder->SetSignalDefinitions(m_definitions.get());
    return 0;
}

qint32 Wdf2Sdf::WriteFailed()
{
    VelMsgBox::critical(nullptr, QStringLiteral("File Error"),
                        QStringLiteral("Failed to write the signal database file %1.").arg(m_sdfPath),
                        QMessageBox::Ok);
    return -1;
}

qint32 Wdf2Sdf::ConvertData()
{
    if (m_encoder->Open(false) != 0)
        return WriteFailed();
    m_encoderOpen = true;
    const QList<WdfSignal*> order = m_decoder->SignalTable().Order();
    const quint32 n = quint32(order.size());
    emit Progress(0);
    for (const WdfSignal* s : order) {
        emit Progress(quint8((s->Id() * 100u - 6300u) / n));
        if (m_stop.load() || s->HasParent())
            continue;
        const quint32 databaseId = m_idMap.value(qint32(s->Id()));
        const qint32 status = ConvertSignal(s->Id(), databaseId, s->Width());
        // A converted signal's blocks are not read again, and the encoder stores the signal to
        // the end and frees it: memory stays that of one signal.
        m_decoder->CloseDataFiles();
        if (status != 0)
            return status;
        if (!m_stop.load() && m_encoder->FinishSignal(int(databaseId)) != 0)
            return WriteFailed();
    }
    if (m_stop.load())
        return -1;
    if (m_encoder->Flush() != 0)
        return WriteFailed();
    if (m_stop.load())
        return -1;
    const WdfHeader& header = m_decoder->Header();
    m_samplesInfo->SetNrOfSamples(quint64(header.SamplesNr));
    m_samplesInfo->SetNrOfCaptures(quint64(header.Captures));
    m_samplesInfo->SetTriggerPosition(quint64(header.TriggerPosition));
    emit Progress(100);
    return 0;
}

qint32 Wdf2Sdf::ConvertSignal(quint32 legacyId, quint32 databaseId, quint32 width)
{
    const quint64 samplesNr = quint64(m_decoder->Header().SamplesNr);
    // The range is stored before the selection, so that the block range is searched once, in the
    // new signal's file (the previous signal's files are closed).
    m_decoder->StoreRange(0, samplesNr - 1);
    m_decoder->SelectSignal(legacyId);
    m_databaseId = databaseId;
    m_valueBytes = (width + 7) / 8;
    m_lastMask = width % 8 == 0 ? 0xFF : quint8((1u << (width % 8)) - 1u);
    m_values.assign(size_t(kBatch) * m_valueBytes, 0);
    m_samples.assign(kBatch, 0);
    m_count = 0;

    CWdfSignalListBase* list = m_decoder->FindFirst();
    if (!list)
        list = m_decoder->FindFirstHolding(); // the range starts before the signal's first list
    // The database holds a value at sample 0 for every signal: before its first recorded value a
    // signal reads 0.
    if (!list || list->Sample() != 0) {
        std::vector<quint8> zero(m_valueBytes, 0);
        if (!Store(0, zero.data()))
            return WriteFailed();
    }
    quint64 last = 0;
    bool first = true;
    while (list && !m_stop.load()) {
        const quint64 sample = list->Sample();
        // Lists at the sample already written (other than 0) repeat what was written.
        if (first || sample != last || last == 0) {
            const quint64 at = qMax(last, sample);
            for (CWdfSignalValDecBase* v = list->FirstValue(); v; v = list->NextValue()) {
                const WdfSignal* d = v->Signal();
                if (!d || d->HasParent() || d->Id() != legacyId || d->ValueBytes() < m_valueBytes)
                    continue;
                if (!Store(at, v->Data()))
                    return WriteFailed();
            }
            last = at;
            first = false;
            if (last + 1 >= samplesNr)
                break;
        }
        list = m_decoder->Next();
    }
    if (m_count != 0 && !m_stop.load() && !HandOver(m_count))
        return WriteFailed();
    return 0;
}

bool Wdf2Sdf::Store(quint64 sample, const quint8* bytes)
{
    // The last value at one sample holds; a full batch keeps its last entry back so that a
    // later value at the same sample still replaces it.
    quint32 slot = m_count;
    if (m_count != 0 && m_samples[m_count - 1] == sample) {
        slot = m_count - 1;
    } else if (m_count == kBatch) {
        if (!HandOver(kBatch - 1))
            return false;
        slot = 1;
    }
    quint8* to = m_values.data() + size_t(slot) * m_valueBytes;
    std::memcpy(to, bytes, m_valueBytes);
    to[m_valueBytes - 1] &= m_lastMask;
    m_samples[slot] = sample;
    m_count = slot + 1;
    return true;
}

bool Wdf2Sdf::HandOver(quint32 count)
{
    if (m_encoder->WriteSignalValues(int(m_databaseId), m_values.data(), m_samples.data(), count) != 0)
        return m_stop.load(); // an aborted encoder refuses; the abort is reported on its own
    const quint32 rest = m_count - count;
    if (rest != 0) {
        std::memmove(m_values.data(), m_values.data() + size_t(count) * m_valueBytes,
                     size_t(rest) * m_valueBytes);
        std::memmove(m_samples.data(), m_samples.data() + count, size_t(rest) * sizeof(quint64));
    }
    m_count = rest;
    return true;
}

qint32 Wdf2Sdf::CloseEncoder(qint32 status)
{
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    const bool created = m_encoder != nullptr;
    if (m_encoder) {
        if (m_encoderOpen && m_encoder->Close(&options) != 0 && status == 0)
            status = WriteFailed();
        std::lock_guard<std::mutex> lock(m_encoderMutex);
        m_encoder.reset();
    }
    if (m_definitions)
        m_definitions->Clear();
    m_definitions.reset();
    m_samplesInfo.reset();
    if (m_stop.load() && status == 0)
        status = -1;
    // Half a database is not handed over as whole.
    if (status != 0 && created)
        QFile::remove(m_sdfPath);
    m_encoderOpen = false;
    return status;
}
