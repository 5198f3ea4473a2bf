#pragma once

#include "sigdb/write/BlockWriter.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class EncSignalDefinitionList;
class FileTailAllocator;
class SamplesInfo;
class SdfCloseOptions;
class SignalSectionWriter;
struct BlockRecord;
struct iovec;

// Owns a signal database file while it is written: reserves the header area of a new file or marks
// an existing file unfinished for an append, appends and indexes blocks, writes the signal and
// SamplesInfo sections and the header, and finally marks the file finished.
//
// Every operation returns 0 or -1. The first failed write is latched: later writes are refused,
// and Close leaves the file unfinished and returns -1, so that a file with a missing block or
// section is never marked finished; ErrorText tells why it failed, as the system said it ("No
// space left on device"). An append that fails before the header was touched leaves the file as
// it was before the append.
class SdfFileWriter : public BlockWriter
{
public:
    SdfFileWriter();
    // Writes through the given file object (one that fails on purpose, in tests).
    explicit SdfFileWriter(std::unique_ptr<QFile> file);
    ~SdfFileWriter();
    SdfFileWriter(const SdfFileWriter &) = delete;
    SdfFileWriter &operator=(const SdfFileWriter &) = delete;

    void SetSignalDefinitions(const EncSignalDefinitionList *definitions);
    void SetSamplesInfo(const SamplesInfo *info) { m_samplesInfo = info; }
    void SetFileName(const QString &name) { m_fileName = name; }
    QString GetFileName() const { return m_fileName; }

    // Opens the file for reading and writing without truncating it. A new file gets its header
    // area reserved; an append needs an existing file, marks it unfinished and goes to its end.
    int Open(bool append);
    int ReserveHeader();
    int SeekTo(qint64 offset);
    int MarkUnfinished();
    // Refused once a write has failed.
    int MarkFinished();
    // Appends a block and indexes it; fills in the block's file offset. Thread-safe.
    int WriteBlock(BlockRecord &block) override;
    // WriteBlock for count blocks in a row, taking the writer's lock once, in gathered writes of
    // up to kGatherBytes (one write call takes the many pages of a run of blocks in one go, where
    // a write per block paid the file system's per-call cost for each). At a block refused or a
    // failed write it stops, the blocks before a refused one written; 0 or -1.
    int WriteBlocks(BlockRecord *blocks, int count);
    static constexpr qint64 kGatherBytes = qint64(1) << 20;
    // Writes count pieces back to back at offset of the file fd: the bytes written or -1 (errno
    // set), as pwritev. Tests give one that fails.
    using GatheredWrite = std::function<qint64(int fd, const iovec *pieces, int count, qint64 offset)>;
    void SetGatheredWrite(GatheredWrite write) { m_gatheredWrite = std::move(write); }
    // Called at the start of every WriteBlock, under the writer's lock (tests slow the writer
    // down with it).
    void SetBlockWriteHook(std::function<void()> hook) { m_blockWriteHook = std::move(hook); }
    int WriteSignalSection(qint64 *offset);
    int WriteSamplesInfoSection(qint64 *offset);
    // Writes the header at offset 0. Byte 0 keeps its unfinished mark until MarkFinished.
    int WriteHeaderAtStart(const quint8 *bytes, qint64 length);
    // Writes from position - 1 (the header's end tag, for the end position a reader reports).
    // Refused when it would touch byte 0 or run past the reserved header area.
    int WriteAt(qint64 position, const quint8 *bytes, qint64 length);
    // Marks the file finished (unless a write failed) and closes it. Returns -1 when any write,
    // the flush or the close failed.
    int Close();
    // The close sequence as the options choose: signal section, SamplesInfo section, complete
    // header, in-place section list update; then Close. Returns 0 or -1.
    int Finish(const SdfCloseOptions &options);

    bool HasError() const { return m_failed.load(); }
    // Why the first failed operation failed (the system's reason where it gave one); empty while
    // nothing failed. Thread-safe.
    QString ErrorText() const;
    bool IsOpen() const { return m_file->isOpen(); }
    qint64 GetWritePosition() const { return m_writePosition; }
    SignalSectionWriter *GetSignalSectionWriter() const { return m_sectionWriter; }

private:
    int WriteBlockLocked(BlockRecord &block);
    // Turns a thread waits on the processor for the block writer's lock before it sleeps.
    static constexpr int kLockSpins = 4000;
    // Latches the failure; the first one's reason is kept. Without a reason, the file object's
    // error is taken.
    int Fail();
    int Fail(const QString &reason);
    int WriteByteAt0(quint8 value);
    bool WriteAll(const void *bytes, qint64 length);
    // Writes the pieces at the write position (pieces are used up); false on a failed write,
    // with why in *reason.
    bool WritePieces(iovec *pieces, int count, QString *reason);
    // Pieces of one gathered write, on the stack (well below the system's limit of 1024).
    static constexpr int kGatherPieces = 256;
    // The file holds bytes up to end: keeps its allocated tail ahead.
    void Written(qint64 end);
    // Cuts the file's allocated tail back to the bytes written.
    bool CutTail();

    SignalSectionWriter *m_sectionWriter;
    const SamplesInfo *m_samplesInfo = nullptr;
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<FileTailAllocator> m_tail;
    // Serializes block writes (std::mutex: visible to the thread sanitizer).
    std::mutex m_mutex;
    std::function<void()> m_blockWriteHook;
    GatheredWrite m_gatheredWrite;
    qint64 m_writePosition = 0;
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_reasonMutex;
    QString m_reason;
    bool m_append = false;
    // An append has written into the existing header.
    bool m_headerTouched = false;
};
