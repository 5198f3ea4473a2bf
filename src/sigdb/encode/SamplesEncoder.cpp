/*
 * Copies the caller's rows into pooled buffers and passes each full one to the split stage, which
 * works towards the file through the output's writer. One buffer at a time is held in m_buffer; it
 * is null before Open and after Flush, and the write calls refuse on that. Failures gather in the
 * output, whose result the writes and Flush return. Teardown runs against the flow of
 * construction: the stage goes before the buffers and the output it points to.
 */
#include "sigdb/encode/SamplesEncoder.h"

#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/EncoderOutput.h"
#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesBufferPool.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SplitAndStoreStage.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/write/SdfFileWriter.h"

#include <cstring>

SamplesEncoder::SamplesEncoder() = default;

SamplesEncoder::~SamplesEncoder()
{
    // The pipeline goes first, since it was given a pointer to the fallback definitions.
    DeletePipeline();
    delete m_noDefinitions;
}

bool SamplesEncoder::DefinitionsFitRow() const
{
    if (m_rowSize < 0)
        return false;
    // Sums are made in 64 bits so that a large offset plus width cannot overflow. With 2-byte rows
    // there are 16 bits: offset 12 with width 4 fits, width 5 does not.
    const qint64 rowBits = qint64(m_rowSize) * 8;
    const auto& map = m_definitions->GetMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const EncSignalDefinition* d = it.value();
        if (d->GetWidth() < 0 || d->GetBitOffset() < 0 ||
            qint64(d->GetBitOffset()) + d->GetWidth() > rowBits)
            return false;
    }
    return true;
}

int SamplesEncoder::Open(bool append)
{
    if (m_output)
        return -1;  // an encoder is opened once
    if (!m_definitions) {
        m_noDefinitions = new EncSignalDefinitionList;
        m_definitions = m_noDefinitions;
    }
    const int rowSize = qMax(m_rowSize, 0);
    // The runs of signals go through the buffers one after the other: one being filled, one or
    // two being split and one waiting are enough, more only while they are small. Wide rows come
    // in buffers of a part of a batch, and a batch and one buffer are enough (dense signals are
    // split a whole batch at a time): the buffers then take less than the three whole-batch
    // buffers the stage needed, and they are all in use after some 10^5 rows.
    const qint64 stride = qint64(rowSize) + (m_timestamped ? 8 : 0);
    int rowsPerBuffer = kRowsPerBatch;
    // Halving a power of two keeps batch ends on buffer ends. A stride of 64 bytes needs 4 MiB for
    // 65536 rows, so it gets 32768 rows and 2 + 1 = 3 buffers; a stride of 1000 stops at the
    // quarter, 16384 rows, and gets 5. A stride of 32 keeps the whole batch: 15 buffers fit the
    // memory limit, cut to 8 with four encoder threads.
    while (rowsPerBuffer > kRowsPerBatch / 4 && stride * rowsPerBuffer > kMaxBufferBytes)
        rowsPerBuffer /= 2;
    const qint64 bufferBytes = stride * rowsPerBuffer + SamplesBuffer::kLoadPadding;
    const int perBatch = kRowsPerBatch / rowsPerBuffer;
    const int buffers = perBatch > 1
                            ? perBatch + 1
                            : int(qBound<qint64>(4, kBufferBytes / qMax<qint64>(1, bufferBytes),
                                                 qMax(4, 2 * EncoderThreadCount())));
    m_bufferPool = new SamplesBufferPool(rowSize, rowsPerBuffer, m_timestamped, buffers);
    m_bufferBytes = bufferBytes * buffers;
    m_account.Add(m_bufferBytes);
    m_rowCounter = 0;
    TakeBuffer(0);

    m_output = new EncoderOutput;
    int result = m_output->OpenFile(m_definitions, m_fileName, m_samplesInfo, append);
    if (m_blockWriteHook && m_output->Writer())
        m_output->Writer()->SetBlockWriteHook(m_blockWriteHook);
    if (!DefinitionsFitRow()) {
        // A signal outside the row would be read from beyond it: nothing is split.
        m_output->Status()->Fail();
        result = -1;
    }
    m_stage = new SplitAndStoreStage(m_bufferPool, m_definitions, m_output->Writer(),
                                     m_output->Status(), &m_account);
    return result;
}

// Blocks while all buffers are in use. The first sample number must be set before Rewind, which
// copies it into the current sample number.
void SamplesEncoder::TakeBuffer(quint64 firstSample)
{
    m_buffer = static_cast<SamplesBuffer*>(m_bufferPool->GetWriteBuffer());
    m_buffer->SetFirstSampleNumber(firstSample);
    m_buffer->Rewind();
}

// The batch mark is set before the release, because the reader may take the buffer right after it.
// With 32768 rows per buffer, the mark is false at row 32768 and true at 65536.
void SamplesEncoder::HandOverBuffer(bool last)
{
    m_buffer->SetEndsBatch(last || m_rowCounter % kRowsPerBatch == 0);
    m_bufferPool->ReleaseWriteBuffer();
    m_buffer = nullptr;
    m_stage->BufferPublished();
}

int SamplesEncoder::WriteSamples(const quint8* rows, int count)
{
    if (!m_buffer || m_timestamped || m_rowSize <= 0 || count < 0 || (count > 0 && !rows))
        return -1;
    const size_t rowSize = size_t(qMax(m_rowSize, 0));
    while (count > 0) {
        const int n = qMin(count, m_buffer->RoomRows());
        if (n > 0 && rowSize > 0)
            std::memcpy(m_buffer->WriteCursor(), rows, size_t(n) * rowSize);
        m_buffer->SetWriteCursor(m_buffer->WriteCursor() + size_t(n) * rowSize);
        rows += size_t(n) * rowSize;
        count -= n;
        m_rowCounter += quint64(n);
        // A full buffer is replaced at once, so each pass starts with room for at least one row
        // and the loop advances. With room for 40 of 100 rows, 40 are copied and the next buffer
        // starts at the new row count.
        if (m_buffer->RoomRows() == 0) {
            HandOverBuffer();
            TakeBuffer(m_rowCounter);
        }
    }
    return m_output->Result();
}

int SamplesEncoder::WriteSamplesWithTimestamps(const quint8* rows, const quint64* sampleNumbers,
                                               quint32 count)
{
    if (!m_buffer || !m_timestamped || (count > 0 && (!rows || !sampleNumbers)))
        return -1;
    quint64 last = m_lastSample;
    bool any = m_anyStamped;
    // All numbers are checked before the first row is copied, so a refused call leaves buffer and
    // counters untouched. Equal neighbours are allowed.
    for (quint32 i = 0; i < count; ++i) {
        const quint64 sample = sampleNumbers[i];
        if (sample > SdfFormat::kSampleMask || (any && sample < last))
            return -1;
        last = sample;
        any = true;
    }
    const size_t rowSize = size_t(qMax(m_rowSize, 0));
    for (quint32 i = 0; i < count; ++i) {
        static_cast<SamplesWithTimestampBuffer*>(m_buffer)->AppendRow(rows + i * rowSize,
                                                                      sampleNumbers[i]);
        ++m_rowCounter;
        if (m_buffer->RoomRows() == 0) {
            HandOverBuffer();
            // The first sample number is 0 here because every row is appended with its own number.
            TakeBuffer(0);
        }
    }
    m_lastSample = last;
    m_anyStamped = any;
    return m_output->Result();
}

int SamplesEncoder::Flush()
{
    if (!m_output)
        return -1;
    if (m_flushed)
        return m_output->Result();
    // The buffer is handed over even when it holds no rows: after exactly 65536 rows it is empty,
    // yet still carries the mark that ends the pass. From here on m_buffer is null and writes
    // return -1.
    if (m_buffer)
        HandOverBuffer(true);
    m_stage->Flush();
    m_flushed = true;
    return m_output->Result();
}

void SamplesEncoder::StopStages()
{
    delete m_stage;
    m_stage = nullptr;
}

int SamplesEncoder::Close(const SdfCloseOptions* options)
{
    if (!m_output)
        return -1;
    // The stage uses the output's writer, so it must be gone before Finish closes the file.
    StopStages();
    const int result = m_output->Finish(options);
    // Saved now because DeletePipeline deletes the output that holds the text.
    m_closedError = m_output->ErrorText();
    DeletePipeline();
    return result;
}

QString SamplesEncoder::ErrorText() const
{
    return m_output ? m_output->ErrorText() : m_closedError;
}

// May run again, as it does when the destructor follows Close: the pointers are null by then and
// m_bufferBytes is 0, so nothing is deleted or subtracted twice. m_buffer is only cleared, since
// the pool owns it.
void SamplesEncoder::DeletePipeline()
{
    StopStages();
    delete m_bufferPool;
    m_bufferPool = nullptr;
    m_buffer = nullptr;
    m_account.Add(-m_bufferBytes);
    m_bufferBytes = 0;
    delete m_output;
    m_output = nullptr;
}
