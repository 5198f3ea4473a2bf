/*
 * Parses a count followed by that many variable-length definitions and hands each one to the
 * signal table in file order. The flags of a definition decide which fields follow them, so the
 * fields must be read in exactly this sequence. The first failure ends the pass, and definitions
 * added before it stay in the table.
 */
#include "sigdb/read/SignalDefinitionsSection.h"

#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/SdfReadResult.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalTable.h"

#include <cstring>
#include <memory>

namespace {
// The smallest stored definition: id, flags, width and name length, one byte each.
constexpr qint64 kMinDefinitionBytes = 4;
}

SignalDefinitionsSection::SignalDefinitionsSection(FileBuffer *buffer, SignalTable *table)
    : m_buffer(buffer), m_table(table)
{
}

int SignalDefinitionsSection::Read()
{
    quint32 count = 0;
    if (m_buffer->ReadCompact(&count) != 0)
        return SdfReadCorrupt;
    // Bounds the loop before anything is allocated: with 10 bytes left, 10 / 4 allows 2
    // definitions and a count of 3 is refused.
    if (qint64(count) > m_buffer->Remaining() / kMinDefinitionBytes)
        return SdfReadCorrupt;
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        quint32 flags = 1;
        quint32 sourceId = 0;
        quint32 copySourceId = 0;
        quint32 width = 0;
        if (m_buffer->ReadCompact(&id) != 0 || m_buffer->ReadCompact(&flags) != 0)
            return SdfReadCorrupt;
        // Without this flag nothing is read and the source id stays 0, which the table takes as a
        // top-level definition.
        if ((flags & SignalDefinition::KindBitOfBus) && m_buffer->ReadCompact(&sourceId) != 0)
            return SdfReadCorrupt;
        if ((flags & SignalDefinition::KindSwappedCopy) && m_buffer->ReadCompact(&copySourceId) != 0)
            return SdfReadCorrupt;
        if (m_buffer->ReadCompact(&width) != 0)
            return SdfReadCorrupt;

        std::unique_ptr<SignalDefinition> definition(new SignalDefinition);
        if (flags & SignalDefinition::KindBusOfBits) {
            // One member id per bit, each at least one byte.
            if (qint64(width) > m_buffer->Remaining())
                return SdfReadCorrupt;
            for (quint32 bit = 0; bit < width; ++bit) {
                quint32 memberId = 0;
                if (m_buffer->ReadCompact(&memberId) != 0)
                    return SdfReadCorrupt;
                // Its flags stay 0, which is what lets AddMember put a real definition with the
                // same id in its place later.
                auto *placeholder = new SignalDefinition;
                placeholder->SetId(memberId);
                placeholder->SetWidthInBits(1);
                definition->AddMember(placeholder);
            }
        }
        quint32 nameLength = 0;
        if (m_buffer->ReadCompact(&nameLength) != 0)
            return SdfReadCorrupt;
        if (m_buffer->Require(qint64(nameLength)) != 0)
            return SdfReadCorrupt;
        const char *name = reinterpret_cast<const char *>(m_buffer->Data());
        // The text ends at the first zero byte or at the stored length, whichever comes first. The
        // advance below still skips the full stored length, so the next definition is read from
        // its own start.
        const size_t used = nameLength ? strnlen(name, nameLength) : 0;
        definition->SetName(QString::fromUtf8(name, int(used)));
        if (m_buffer->Advance(qint64(nameLength)) != 0)
            return SdfReadCorrupt;

        definition->SetFlags(flags);
        definition->SetId(id);
        definition->SetSourceId(sourceId);
        definition->SetCopySourceId(copySourceId);
        definition->SetWidthInBits(width);
        definition->SetSwapped((flags & SignalDefinition::KindSwappedOrder) != 0);
        // The id and source id must be set by now, as the table files the definition by them.
        // Ownership passes even on refusal, where the table deletes it, so it must be released and
        // not freed here.
        if (!m_table->Add(definition.release()))
            return SdfReadCorrupt;
    }
    return SdfReadOk;
}
