/*
 * Gathers index entries while blocks are written, then stores them as one section. AddBlock fills
 * the index table, and WriteSection sends definitions, index records and end tag through Write,
 * which collects small pieces and passes large ones straight on. WriteSection leaves the table as
 * it is, so a later call writes the earlier entries as well.
 */
#include "sigdb/write/SignalSectionWriter.h"

#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/DeviceWrite.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SignalIndices.h"

#include <QIODevice>

namespace {

// Appends the compact form of a 4-byte field holding the bits of `value`.
void appendCompact4(QByteArray &out, qint64 value)
{
    quint8 form[CompactInt::kMaxEncodedSize];
    // The inner cast keeps the low 32 bits, so -1 is encoded as 4294967295 and not as a 64-bit
    // value.
    const int length = CompactInt::EncodeValue(quint64(quint32(value)), SdfFormat::kField4, form);
    out.append(reinterpret_cast<const char *>(form), length);
}

} // namespace

SignalSectionWriter::~SignalSectionWriter()
{
    qDeleteAll(m_indexTable);
}

quint64 SignalSectionWriter::IndexKey(int foldingLevel, quint32 signalId)
{
    return (quint64(quint32(foldingLevel)) << 32) | signalId;
}

int SignalSectionWriter::AddBlock(const BlockRecord &block)
{
    if (!block.definition || block.foldingLevel < 0 || block.foldingLevel > SdfFormat::kMaxFoldingLevel)
        return -1;
    const quint64 key = IndexKey(block.foldingLevel, quint32(block.definition->GetId()));
    // A new key gets a null pointer here, and the reference puts the new object straight into the
    // table.
    SignalIndices *&indices = m_indexTable[key];
    if (!indices)
        indices = new SignalIndices(*block.definition, block.foldingLevel);
    return indices->AddBlock(block);
}

int SignalSectionWriter::WriteSection(QIODevice *device)
{
    m_device = device;
    m_pending.clear();
    const quint8 end = SdfFormat::kSectionEnd;
    const int result = WriteDefinitions() < 0 || WriteIndexRecords() < 0 || Write(&end, 1) < 0 ||
                               FlushPending() < 0
                           ? -1
                           : 0;
    // Swapping frees the memory, which clear() would keep. After a failure it also drops the
    // unwritten bytes.
    std::vector<char>().swap(m_pending);
    return result;
}

int SignalSectionWriter::WriteDefinitions()
{
    // All definitions are built in memory first, so a refused bus leaves none of them written.
    QByteArray record;
    record.append(char(SdfFormat::kSectionDefinitions));
    const int count = m_definitions ? m_definitions->GetMap().size() : 0;
    appendCompact4(record, count);
    if (m_definitions) {
        for (const EncSignalDefinition *d : m_definitions->GetMap()) {
            const qint32 flags = d->GetFlags();
            appendCompact4(record, d->GetId());
            appendCompact4(record, flags);
            if (flags & SdfFormat::kFlagsWithSource)
                appendCompact4(record, d->GetSourceId());
            appendCompact4(record, d->GetWidth());
            if (flags & SdfFormat::kFlagBusOfBits) {
                // Readers take one member per bit; any other count would shift every later field.
                const auto members = d->GetMembers();
                if (members.size() != d->GetWidth())
                    return -1;
                for (qint32 member : members)
                    appendCompact4(record, member);
            }
            // The stored length counts UTF-8 bytes, not characters: "é" followed by three ASCII
            // letters gives 5.
            const QByteArray name = d->GetName().toUtf8();
            appendCompact4(record, name.size());
            record.append(name);
        }
    }
    return Write(record.constData(), record.size());
}

int SignalSectionWriter::WriteIndexRecords()
{
    for (SignalIndices *indices : qAsConst(m_indexTable)) {
        const quint8 tag = SdfFormat::kSectionIndex;
        const quint8 *header = nullptr;
        int headerLength = 0;
        const quint8 *entries = nullptr;
        qint64 entriesLength = 0;
        indices->GetHeader(&header, &headerLength);
        indices->GetEntries(&entries, &entriesLength);
        if (Write(&tag, 1) < 0 || Write(header, headerLength) < 0 || Write(entries, entriesLength) < 0)
            return -1;
    }
    return 0;
}

int SignalSectionWriter::Write(const void *bytes, qint64 length)
{
    if (length == 0)
        return 0;
    if (!m_device)
        return -1;
    const char *from = static_cast<const char *>(bytes);
    if (length >= kPieceBytes) {
        // A large index goes to the device straight, after what was collected before it.
        if (FlushPending() < 0)
            return -1;
        return DeviceWrite::All(*m_device, from, length) ? 0 : -1;
    }
    // Flushing first keeps the collected bytes within one piece: 1,048,000 plus 1,000 would pass
    // 1,048,576, so the new bytes start an empty buffer.
    if (qint64(m_pending.size()) + length > kPieceBytes && FlushPending() < 0)
        return -1;
    if (m_pending.capacity() == 0)
        m_pending.reserve(size_t(kPieceBytes));
    m_pending.insert(m_pending.end(), from, from + length);
    return 0;
}

int SignalSectionWriter::FlushPending()
{
    const qint64 length = qint64(m_pending.size());
    if (length == 0)
        return 0;
    // The device needs no test here, because Write collects bytes only once it has found one.
    const bool written = DeviceWrite::All(*m_device, m_pending.data(), length);
    m_pending.clear();
    return written ? 0 : -1;
}
