#include "sigdb/write/SdfFileWriter.h"

#include "foundation/platform/CpuRelax.h"

#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/DeviceWrite.h"
#include "sigdb/write/FileTailAllocator.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SamplesInfoSectionWriter.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SdfHeaderBuilder.h"
#include "sigdb/write/SdfHeaderSelection.h"
#include "sigdb/write/SignalSectionWriter.h"

#include <QVector>

#include <cerrno>
#include <sys/uio.h>

namespace {
const QString kNotIndexed = QStringLiteral("a block could not be added to the file's index");
} // namespace

SdfFileWriter::SdfFileWriter() : SdfFileWriter(std::make_unique<QFile>())
{
}

SdfFileWriter::SdfFileWriter(std::unique_ptr<QFile> file)
    : m_sectionWriter(new SignalSectionWriter)
    , m_file(std::move(file))
    , m_gatheredWrite([](int fd, const iovec *pieces, int count, qint64 offset) -> qint64 {
        return ::pwritev(fd, pieces, count, off_t(offset));
    })
{
}

SdfFileWriter::~SdfFileWriter()
{
    // Without Close the file keeps its unfinished mark.
    CutTail();
    if (m_file->isOpen())
        m_file->close();
    delete m_sectionWriter;
}

void SdfFileWriter::SetSignalDefinitions(const EncSignalDefinitionList *definitions)
{
    m_sectionWriter->SetDefinitions(definitions);
}

int SdfFileWriter::Fail()
{
    // The file object's error, as the system said it; a device that only sets its text is heard
    // as well.
    const QString said = m_file->errorString();
    const bool known = m_file->error() != QFileDevice::NoError || said != QFile().errorString();
    return Fail(known ? said : QStringLiteral("the file could not be written"));
}

int SdfFileWriter::Fail(const QString &reason)
{
    {
        const std::lock_guard<std::mutex> lock(m_reasonMutex);
        if (m_reason.isEmpty())
            m_reason = reason;
    }
    m_failed = true;
    return -1;
}

QString SdfFileWriter::ErrorText() const
{
    const std::lock_guard<std::mutex> lock(m_reasonMutex);
    return m_reason;
}

bool SdfFileWriter::WriteAll(const void *bytes, qint64 length)
{
    return DeviceWrite::All(*m_file, bytes, length);
}

void SdfFileWriter::Written(qint64 end)
{
    if (m_tail)
        m_tail->Advance(end);
}

bool SdfFileWriter::CutTail()
{
    if (!m_tail)
        return true;
    const bool cut = m_tail->Finish(0);
    m_tail.reset();
    return cut;
}

int SdfFileWriter::Open(bool append)
{
    if (m_file->isOpen())
        return -1;
    m_failed = false;
    {
        const std::lock_guard<std::mutex> lock(m_reasonMutex);
        m_reason.clear();
    }
    m_append = append;
    m_headerTouched = false;
    m_writePosition = 0;
    m_file->setFileName(m_fileName);
    // Unbuffered: a failed write shows at once, not at a later flush.
    QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (append)
        mode |= QIODevice::ExistingOnly;
    if (!m_file->open(mode))
        return Fail();
    m_tail = std::make_unique<FileTailAllocator>(m_file->handle());
    if (!append)
        return ReserveHeader();
    if (MarkUnfinished() < 0)
        return -1;
    return SeekTo(m_file->size());
}

int SdfFileWriter::ReserveHeader()
{
    if (m_failed)
        return -1;
    static const quint8 zeros[SdfFormat::kHeaderReservedSize] = {};
    if (!WriteAll(zeros, sizeof zeros))
        return Fail();
    m_writePosition = SdfFormat::kHeaderReservedSize;
    return 0;
}

int SdfFileWriter::SeekTo(qint64 offset)
{
    if (m_failed)
        return -1;
    if (offset < 0 || m_file->size() < offset || !m_file->seek(offset))
        return Fail();
    m_writePosition = offset;
    return 0;
}

int SdfFileWriter::WriteByteAt0(quint8 value)
{
    if (!m_file->seek(0) || !WriteAll(&value, 1) || !m_file->flush())
        return -1;
    return 0;
}

int SdfFileWriter::MarkUnfinished()
{
    if (m_failed)
        return -1;
    return WriteByteAt0(SdfFormat::kAppendMark) < 0 ? Fail() : 0;
}

int SdfFileWriter::MarkFinished()
{
    if (m_failed)
        return -1;
    // Everything written so far must be in the file before the mark says it is complete.
    if (!m_file->flush())
        return Fail();
    return WriteByteAt0(SdfFormat::kFinishedMark) < 0 ? Fail() : 0;
}

int SdfFileWriter::WriteBlock(BlockRecord &block)
{
    // Threads that write at once mostly find the lock held for one write of a few microseconds.
    // Sleeping on it made every turn wait for the last writer to wake the next, which cost more
    // than the writes: the last blocks of thousands of signals, written by every encoder thread
    // at the end of an import, took a quarter of it. A thread waits on the processor for a while
    // (a tenth of a millisecond or two) before it sleeps.
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    for (int i = 0; i < kLockSpins && !lock.try_lock(); ++i)
        CpuRelax();
    if (!lock.owns_lock())
        lock.lock();
    return WriteBlockLocked(block);
}

int SdfFileWriter::WriteBlocks(BlockRecord *blocks, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int result = 0;
    for (int i = 0; i < count && result == 0;) {
        // The blocks go to the file in gathered writes of at most kGatherBytes each (a larger
        // block in one of its own); blocks whose bytes lie back to back are one piece of it.
        iovec pieces[kGatherPieces];
        int n = 0;
        qint64 length = 0;
        int end = i;
        while (end < count) {
            const BlockRecord &block = blocks[end];
            const bool joins = n > 0 && block.bytes &&
                               static_cast<const quint8 *>(pieces[n - 1].iov_base) + pieces[n - 1].iov_len == block.bytes;
            if (end > i && (length + block.length > kGatherBytes || (!joins && n == kGatherPieces)))
                break;
            if (m_blockWriteHook)
                m_blockWriteHook();
            if (m_failed || block.length < 0 || (block.length > 0 && !block.bytes)) {
                // Refused: the blocks before it still go to the file.
                result = -1;
                break;
            }
            if (joins)
                pieces[n - 1].iov_len += size_t(block.length);
            else if (block.length > 0)
                pieces[n++] = iovec{const_cast<quint8 *>(block.bytes), size_t(block.length)};
            length += block.length;
            ++end;
        }
        if (end == i)
            break;
        QString reason;
        if (!WritePieces(pieces, n, &reason))
            return Fail(reason);
        for (int k = i; k < end; ++k) {
            blocks[k].fileOffset = m_writePosition;
            if (m_sectionWriter->AddBlock(blocks[k]) < 0)
                return Fail(kNotIndexed); // a block that cannot be indexed is as good as missing
            m_writePosition += blocks[k].length;
        }
        Written(m_writePosition);
        i = end;
    }
    // The file object's own position follows the gathered writes.
    if (count > 0 && !m_file->seek(m_writePosition))
        return Fail();
    return result;
}

bool SdfFileWriter::WritePieces(iovec *pieces, int count, QString *reason)
{
    qint64 offset = m_writePosition;
    int first = 0;
    while (first < count) {
        const qint64 written = m_gatheredWrite(m_file->handle(), pieces + first, count - first, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *reason = written < 0 ? qt_error_string(errno) : QStringLiteral("the file took no more bytes");
            return false;
        }
        offset += written;
        // Past the pieces written whole, into the one written in part.
        size_t left = size_t(written);
        while (first < count && left >= pieces[first].iov_len) {
            left -= pieces[first].iov_len;
            ++first;
        }
        if (left > 0) {
            pieces[first].iov_base = static_cast<quint8 *>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

int SdfFileWriter::WriteBlockLocked(BlockRecord &block)
{
    if (m_blockWriteHook)
        m_blockWriteHook();
    if (m_failed || block.length < 0 || (block.length > 0 && !block.bytes))
        return -1;
    if (!WriteAll(block.bytes, block.length))
        return Fail();
    block.fileOffset = m_writePosition;
    if (m_sectionWriter->AddBlock(block) < 0)
        return Fail(kNotIndexed); // a block that cannot be indexed is as good as missing
    m_writePosition += block.length;
    Written(m_writePosition);
    return 0;
}

int SdfFileWriter::WriteSignalSection(qint64 *offset)
{
    if (m_failed)
        return -1;
    *offset = m_file->pos();
    const int result = m_sectionWriter->WriteSection(m_file.get()) < 0 ? Fail() : 0;
    Written(m_file->pos());
    return result;
}

int SdfFileWriter::WriteSamplesInfoSection(qint64 *offset)
{
    if (m_failed)
        return -1;
    *offset = m_file->pos();
    const SamplesInfo none;
    SamplesInfoSectionWriter writer(m_samplesInfo ? *m_samplesInfo : none);
    const int result = writer.WriteSection(m_file.get()) < 0 ? Fail() : 0;
    Written(m_file->pos());
    return result;
}

int SdfFileWriter::WriteHeaderAtStart(const quint8 *bytes, qint64 length)
{
    if (m_failed)
        return -1;
    if (length <= 0 || length > SdfFormat::kHeaderReservedSize)
        return Fail();
    const qint64 back = m_file->pos();
    // The finished mark in byte 0 is left to MarkFinished, after everything else is written.
    const qint64 skip = bytes[0] == SdfFormat::kFinishedMark ? 1 : 0;
    if (!m_file->seek(skip) || !WriteAll(bytes + skip, length - skip))
        return Fail();
    return m_file->seek(back) ? 0 : Fail();
}

int SdfFileWriter::WriteAt(qint64 position, const quint8 *bytes, qint64 length)
{
    if (m_failed)
        return -1;
    const qint64 start = position - 1;
    // Byte 0 carries the finished mark, and the header may not grow into the first block.
    if (start < 1 || length <= 0 || start + length > SdfFormat::kHeaderReservedSize)
        return Fail();
    const qint64 back = m_file->pos();
    if (!m_file->seek(start))
        return Fail();
    m_headerTouched = true;
    if (!WriteAll(bytes, length))
        return Fail();
    return m_file->seek(back) ? 0 : Fail();
}

int SdfFileWriter::Close()
{
    if (!m_file->isOpen())
        return m_failed ? -1 : 0;
    // The file is cut back to its bytes before it may be marked finished.
    if (!CutTail())
        Fail(qt_error_string(errno));
    if (!m_failed) {
        MarkFinished();
    } else if (m_append && !m_headerTouched) {
        // Only bytes past the old end of the file were written: the old header still describes
        // the file completely, so it is made readable again as it was.
        WriteByteAt0(SdfFormat::kFinishedMark);
    }
    if (!m_file->flush())
        Fail();
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        Fail();
    return m_failed ? -1 : 0;
}

int SdfFileWriter::Finish(const SdfCloseOptions &options)
{
    QVector<qint64> newSections;
    qint64 samplesInfoOffset = 0;
    if (options.GetWriteSignalSection()) {
        qint64 offset = 0;
        if (WriteSignalSection(&offset) == 0)
            newSections.append(offset);
    }
    if (options.GetWriteSamplesInfoSection())
        WriteSamplesInfoSection(&samplesInfoOffset);

    SdfHeaderBuilder builder;
    SdfHeaderSelection selection;
    const quint8 *bytes = nullptr;
    quint32 length = 0;
    builder.SetSectionOffsets(newSections);
    builder.SetSamplesInfoOffset(samplesInfoOffset);
    if (options.GetWriteHeader() && !m_failed) {
        selection.SelectAll();
        if (builder.Build(selection, &bytes, &length) < 0)
            Fail();
        else
            WriteHeaderAtStart(bytes, length);
    }
    if (options.GetUpdateSectionList() && !m_failed) {
        selection.Clear();
        selection.SetSectionOffsets(true);
        if (builder.Build(selection, &bytes, &length) < 0)
            Fail();
        else
            WriteAt(options.GetSectionListPosition(), bytes, length);
    }
    return Close();
}
