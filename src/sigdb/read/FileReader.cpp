#include "sigdb/read/FileReader.h"

#include "foundation/files/VelFileLocal.h"
#include "foundation/files/VelFileRemote.h"
#include "sigdb/read/BlockDecoderSet.h"
#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileIndex.h"
#include "sigdb/read/HeaderReader.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SamplesInfoSection.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SdfReadResult.h"
#include "sigdb/read/SectionReader.h"
#include "sigdb/read/SignalTable.h"

#include <QSet>

FileReader::FileReader(SignalTable *table, FileIndex *index, SamplesInfo *samplesInfo, QObject *parent)
    : QObject(parent), m_table(table), m_index(index), m_samplesInfo(samplesInfo)
{
}

FileReader::~FileReader()
{
    Close();
}

void FileReader::Close()
{
    // The index reads its pages through the buffer about to go.
    m_index->SetFile(nullptr);
    m_samplesInfoReader.reset();
    m_sections.reset();
    m_header.reset();
    m_buffer.reset();
    m_file.reset();
}

QString FileReader::GetFileName() const
{
    return m_file ? m_file->fileName() : QString();
}

int FileReader::Open(SdfFile *file)
{
    return Open(file, nullptr);
}

int FileReader::Open(SdfFile *file, std::shared_ptr<const FileIndexLists> lists)
{
    Close();
    QString name;
    if (auto *remote = dynamic_cast<SdfFileRemote *>(file)) {
        auto *remoteFile = new VelFileRemote(remote->GetRemoteService());
        connect(remoteFile, qOverload<const QString &, VelLog::MessageType, bool>(&VelFileRemote::Log),
                this, &FileReader::Log);
        m_file.reset(remoteFile);
        name = remote->getFileName();
    } else {
        m_file.reset(new VelFileLocal);
        if (dynamic_cast<SdfFileLocal *>(file))
            name = file->getFileName();
    }

    int result = SdfReadOk;
    if (name.isEmpty() || !m_file->setFileName(name) || !m_file->open(QIODevice::ReadOnly)) {
        result = SdfReadCannotOpen;
    } else {
        m_buffer.reset(new FileBuffer(m_file.get()));
        m_buffer->SetCacheLimit(OpenCacheBytes);
        if (m_buffer->FileSize() <= 0)
            result = SdfReadCannotOpen;
    }

    if (result == SdfReadOk) {
        if (!m_header)
            m_header.reset(new HeaderReader(m_buffer.get()));
        result = m_header->Read();
        if (result == SdfReadOk)
            m_headerEnd = m_header->GetHeaderEnd();
    }
    if (result == SdfReadOk)
        result = ReadSections(std::move(lists));
    if (result == SdfReadOk) {
        if (m_header->GetSamplesInfoOffset() < 0) {
            result = SdfReadCorrupt;
        } else {
            if (!m_samplesInfoReader)
                m_samplesInfoReader.reset(new SamplesInfoSection(m_buffer.get(), m_samplesInfo));
            result = m_samplesInfoReader->Read(m_header->GetSamplesInfoOffset());
            m_index->SetSampleCount(m_samplesInfo->GetNrOfSamples());
            // A capture or import of zero rows is written without blocks and with 0 samples.
            const bool emptyDatabase = m_index->BlockCount() == 0 && m_samplesInfo->GetNrOfSamples() == 0;
            if (!SamplesInfoSection::IsValid(*m_samplesInfo) && !emptyDatabase)
                result = SdfReadCorrupt;
        }
    }
    if (result == SdfReadOk && !m_header->IsDatabaseUuid())
        result = SdfReadNotADatabase;

    if (result != SdfReadOk) {
        // Nothing of a refused file stays listed.
        m_table->Clear();
        m_index->Clear();
        Close();
    } else {
        m_buffer->ReleaseCache();
        m_buffer->SetCacheLimit(ChunkCache::kMaxTotalBytes);
    }
    return result;
}

int FileReader::ReadSections(std::shared_ptr<const FileIndexLists> lists)
{
    const bool adopted = lists != nullptr;
    if (adopted)
        m_index->Adopt(std::move(lists));
    else
        m_index->Clear();
    m_index->SetFile(m_buffer.get());
    m_table->Clear();
    if (!m_sections)
        m_sections.reset(new SectionReader(m_buffer.get(), m_table, m_index));
    int result = SdfReadOk;
    // A section listed twice is read once: it would only repeat its definitions and blocks.
    QSet<qint64> read;
    for (qint64 offset : m_header->GetSectionOffsets()) {
        if (read.contains(offset))
            continue;
        read.insert(offset);
        result = m_sections->Read(offset);
        if (result != SdfReadOk)
            break;
    }
    if (adopted && (result != SdfReadOk || !m_index->MatchesCounted()))
        return ReadSections(nullptr);
    // Lists that must be read whole are read now (a failure to read them is a damaged file).
    const bool sorted = m_index->SortLists();
    if (result == SdfReadOk && !sorted)
        result = SdfReadCorrupt;
    // A file without any block holds no values at all (a capture or import of zero rows): its
    // signals have nothing to index. A walk that failed half way proves no such thing.
    const bool noValues = result == SdfReadOk && m_index->BlockCount() == 0;
    if (!noValues && !EveryDefinitionIndexed())
        return SdfReadCorrupt;
    if (result != SdfReadOk)
        return result;
    if (!BlocksFitTheFile())
        return SdfReadCorrupt;
    m_index->Finalise();
    return SdfReadOk;
}

bool FileReader::EveryDefinitionIndexed() const
{
    const QVector<quint32> ids = m_table->GetIds();
    for (quint32 id : ids) {
        if (!m_index->HasSignal(id))
            return false;
    }
    return true;
}

bool FileReader::BlocksFitTheFile() const
{
    // Every block must lie in the file with room for its entries: each entry is at least a
    // one-byte time offset and its value, so a count the file cannot hold never reaches an
    // allocation.
    BlockDecoderSet decoders;
    return m_index->BlocksFit(quint64(m_buffer->FileSize()), [&](quint32 id, quint8 level) -> size_t {
        const SignalDefinition *definition = m_table->Find(id);
        return definition ? decoders.Select(level, definition->GetWidthInBits())->ValueSize(definition->GetWidthInBits())
                          : 0;
    });
}
