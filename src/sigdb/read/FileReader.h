#pragma once

#include "foundation/messages/VelLog.h"

#include <QObject>
#include <QString>

#include <memory>

class FileBuffer;
class FileIndex;
struct FileIndexLists;
class HeaderReader;
class SamplesInfo;
class SamplesInfoSection;
class SdfFile;
class SectionReader;
class SignalTable;
class VelFile;

// Opens a signal database file for reading and loads everything but the sample data: header,
// signal definitions, block index and SamplesInfo. Results: see SdfReadResult.
//
// A database of a capture or import without rows has no blocks and 0 samples (its number of
// captures may then be anything, 0 included); it opens with its signals and no values. A failed
// Open leaves no definitions and no blocks.
//
// The bytes read to get there are not kept: the header and sections are read front to back
// through a small window of the file (OpenCacheBytes, whatever the length of the file), which is
// let go once the file is open; the sample data is read block by block later.
class FileReader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 OpenCacheBytes = 0x100000;

    FileReader(SignalTable *table, FileIndex *index, SamplesInfo *samplesInfo, QObject *parent = nullptr);
    ~FileReader() override;

    int Open(SdfFile *file);
    // The same, with the block lists of another reader of this file (FileIndex::Share) instead of
    // lists of its own, as long as the file's index records list exactly their blocks; lists that
    // do not match are left and the file's own read.
    int Open(SdfFile *file, std::shared_ptr<const FileIndexLists> lists);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    QString GetFileName() const;
    FileBuffer *GetBuffer() const { return m_buffer.get(); }
    qint32 GetHeaderEnd() const { return m_headerEnd; }

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);

private:
    int ReadSections(std::shared_ptr<const FileIndexLists> lists);
    bool EveryDefinitionIndexed() const;
    bool BlocksFitTheFile() const;

    std::unique_ptr<VelFile> m_file;
    std::unique_ptr<FileBuffer> m_buffer;
    qint32 m_headerEnd = 0;
    SignalTable *m_table;
    std::unique_ptr<HeaderReader> m_header;
    FileIndex *m_index;
    std::unique_ptr<SectionReader> m_sections;
    SamplesInfo *m_samplesInfo;
    std::unique_ptr<SamplesInfoSection> m_samplesInfoReader;
};
