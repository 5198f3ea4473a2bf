#pragma once

#include <QMap>

#include <vector>

class EncSignalDefinitionList;
class QIODevice;
class SignalIndices;
struct BlockRecord;

// Writes the signal section of one writing pass: the definitions of its signals and one index
// record per (signal, folding level) that received blocks. Owns the index table.
class SignalSectionWriter
{
public:
    SignalSectionWriter() = default;
    ~SignalSectionWriter();
    SignalSectionWriter(const SignalSectionWriter &) = delete;
    SignalSectionWriter &operator=(const SignalSectionWriter &) = delete;

    void SetDefinitions(const EncSignalDefinitionList *definitions) { m_definitions = definitions; }

    // Indexes one written block. Returns 0, or -1 when the block cannot be indexed.
    int AddBlock(const BlockRecord &block);
    // Writes the definitions, the index records and the end tag. -1 at the first failed write or
    // when a definition cannot be stored.
    int WriteSection(QIODevice *device);

    // Key of the index table: folding level in the upper 32 bits, signal id in the lower.
    static quint64 IndexKey(int foldingLevel, quint32 signalId);
    const QMap<quint64, SignalIndices *> &GetIndexTable() const { return m_indexTable; }

private:
    int WriteDefinitions();
    int WriteIndexRecords();
    // Collects the bytes and hands them to the device a large piece at a time: a wide capture has
    // tens of thousands of index records of a few bytes, and an unbuffered file took a system call
    // for each of their three parts.
    int Write(const void *bytes, qint64 length);
    int FlushPending();

    // A piece of the section goes to the device once this many bytes are collected.
    static constexpr qint64 kPieceBytes = 1024 * 1024;

    const EncSignalDefinitionList *m_definitions = nullptr;
    // Ordered by level and id, so that the same pass always gives the same bytes.
    QMap<quint64, SignalIndices *> m_indexTable;
    QIODevice *m_device = nullptr;
    std::vector<char> m_pending;  // bytes collected and not yet written
};
