/*
 * Decodes a data block, a stream of one-byte commands with operands, into lists of values that
 * each belong to one sample. Init has to run first: it builds the map from signal codes to
 * definitions and creates the value decoder and snapshot reader, which the raw and folded
 * subclasses choose. Decode and FirstSample share one parser, so both follow the same rules about
 * when a list opens.
 */
#include "import/legacy/CWdfDataBlockDecoder.h"

#include "import/legacy/WdfHeader.h"
#include "import/legacy/WdfSignalTable.h"

void CWdfDataBlockDecoderBase::Init(const WdfHeader* header, quint32 signalId, quint32 level)
{
    m_header = header;
    // Cleared first, so an Init for another signal keeps nothing of the previous one.
    m_snapshotBits = 0;
    m_codeMap.clear();
    const QList<WdfSignal*> order =
        header && header->SignalTable ? header->SignalTable->Order() : QList<WdfSignal*>();
    for (int i = 0; i < order.size(); ++i) {
        const WdfSignal* d = order.at(i);
        // If the signal is not in the table or has no blocks at this level, the map stays empty
        // and any value record then fails the code lookup.
        if (d->Id() != signalId || header->BlockCount(WdfHeader::Key(signalId, level)) == 0)
            continue;
        m_snapshotBits = d->Width();
        m_codeMap.insert(d->CodeNumber(), d);
        // The bit members of the signal stand right after it when the table holds them.
        for (quint32 k = 1; k <= d->Width() && i + int(k) < order.size(); ++k) {
            const WdfSignal* member = order.at(i + int(k));
            // Members are contiguous, so the first entry with another parent ends the group.
            if (!member->HasParent() || member->ParentId() != d->Id())
                break;
            // With the members in the map, a record can name a single bit as well as the whole
            // signal.
            m_codeMap.insert(member->CodeNumber(), member);
        }
        break;
    }
    // Rounded up to whole bytes, so 9 bits take 2. The 64-bit sum keeps the + 7 from wrapping.
    m_snapshotBytes = quint32((quint64(m_snapshotBits) + 7) / 8);
    m_commands = NewCommandsDecoder();
    m_snapshotReader = NewSnapshotReader();
    if (m_snapshotReader)
        m_snapshotReader->SetSignals(m_codeMap);
}

bool CWdfDataBlockDecoderBase::Decode(const quint8* bytes, quint32 length, CWdfDecodedBlock* block)
{
    return Parse(bytes, length, block, nullptr);
}

quint64 CWdfDataBlockDecoderBase::FirstSample(const quint8* bytes, quint32 length)
{
    // Stays 0 when the parse ends before any list would open.
    quint64 sample = 0;
    Parse(bytes, length, nullptr, &sample);
    return sample;
}

bool CWdfDataBlockDecoderBase::Parse(const quint8* bytes, quint32 length, CWdfDecodedBlock* block,
                                     quint64* firstSample)
{
    // Without both helpers nothing is decoded, and that counts as success.
    if (!m_commands || !m_snapshotReader)
        return true;
    const quint8* pos = bytes;
    const quint8* const end = bytes + length;
    quint64 baseTime = 0;
    quint64 offset = 0;
    CWdfSignalListBase* current = nullptr;
    quint64 lastCode = 0;  // no code: codes are 0x40 and above
    const WdfSignal* lastSignal = nullptr;
    // Without a block only the sample of the first list is wanted: the parse ends where that
    // list would open.
    auto openList = [&](quint64 sample) {
        if (!block) {
            *firstSample = sample;
            return false;
        }
        current = block->NewList();
        current->SetSample(sample);
        return true;
    };
    while (pos != end) {
        const quint8 command = *pos++;
        // Ends the block; bytes after it are not looked at.
        if (command == 0x00)
            return true;
        if (command == 0x02) {
            // An absolute time opens its list at once, even if no value follows. The old offset
            // does no harm, since this list stays current until 0x03 sets a new one.
            if (!CWdfCommands::ReadTime(&pos, end, &baseTime))
                return false;
            // A false answer means the first sample has been found, so the parse ends
            // successfully.
            if (!openList(baseTime))
                return true;
        } else if (command == 0x03) {
            // The offset counts from the base time, not from the previous offset: base 1000 with
            // offsets 5 and then 8 gives samples 1005 and 1008. Only the next value or snapshot
            // opens the list, so an offset with neither leaves no empty list.
            if (!CWdfCommands::ReadNumber(&pos, end, &offset))
                return false;
            current = nullptr;
        } else if (command == 0x04) {
            // The operand is unused but must be consumed, or its bytes would be taken for
            // commands.
            quint64 skipped = 0;
            if (!CWdfCommands::ReadNumber(&pos, end, &skipped))
                return false;
        } else if (command == 0x05) {
            const quint8* snapshot = nullptr;
            if (!CWdfCommands::ReadBytes(&pos, end, m_snapshotBytes, &snapshot))
                return false;
            // A snapshot with no list current opens one, as a value record does.
            if (!current && !openList(baseTime + offset))
                return true;
            // The reader holds the list only during the extraction.
            m_snapshotReader->SetList(current);
            m_snapshotReader->ExtractAll(snapshot, m_snapshotBytes);
            m_snapshotReader->SetList(nullptr);
        } else if (command == 0x06) {
            quint8 skipped = 0;
            if (!CWdfCommands::ReadByte(&pos, end, &skipped))
                return false;
        } else if (command >= 0x40) {
            // The signal code: every byte after the first while the one before has bit 7 set;
            // the second byte always belongs to a multi-byte code. At most 4 bytes.
            quint64 code = command;
            // Bytes join lowest first: 0x85 0x03 gives code 0x0385, and the clear bit 7 of 0x03
            // ends it. 0x41 is complete by itself.
            if (command & 0x80) {
                int n = 1;
                quint8 previous = command;
                do {
                    // A code that still continues after its fourth byte fails the block.
                    if (pos == end || n == 4)
                        return false;
                    const quint8 byte = *pos++;
                    code |= quint64(byte) << (8 * n);
                    ++n;
                    previous = byte;
                } while (previous & 0x80);
            }
            // Most records of a data file name its one signal: the last code found is tried
            // before the map.
            const WdfSignal* signal = nullptr;
            if (code == lastCode) {
                signal = lastSignal;
            } else {
                const auto it = m_codeMap.constFind(qint64(code));
                // An unknown code has no known value length, so the next command could not be
                // found.
                if (it == m_codeMap.constEnd())
                    return false;
                signal = it.value();
                lastCode = code;
                lastSignal = signal;
            }
            // Tested before a list is opened or a value added, so a record cut short adds nothing.
            if (quint64(end - pos) < m_commands->ValueLength(signal))
                return false;
            if (!current && !openList(baseTime + offset))
                return true;
            CWdfSignalValDecBase* value = current->AddValue(signal);
            m_commands->ReadValue(&pos, end, value);
        }
        // 0x01 and 0x07 to 0x3F are passed over.
    }
    // Running out of bytes between commands is a normal end too; 0x00 is not required.
    return true;
}

std::unique_ptr<CWdfSignalFromSnapshotBase> CWdfDataBlockDecoderRaw::NewSnapshotReader() const
{
    // The header's encoding selects the snapshot reader; without a header it is the Bin one.
    if (m_header && m_header->SignalEncoding == 1)
        return std::make_unique<CWdfRawSignalFromSnapshotStd>();
    return std::make_unique<CWdfRawSignalFromSnapshotBin>();
}

std::unique_ptr<CWdfCommandsDecoder> CWdfDataBlockDecoderRaw::NewCommandsDecoder() const
{
    return std::make_unique<CWdfCommandsDecoderRaw>();
}

std::unique_ptr<CWdfSignalFromSnapshotBase> CWdfDataBlockDecoderFolded::NewSnapshotReader() const
{
    if (m_header && m_header->SignalEncoding == 1)
        return std::make_unique<CWdfFoldedSignalFromSnapshotStd>();
    return std::make_unique<CWdfFoldedSignalFromSnapshotBin>();
}

std::unique_ptr<CWdfCommandsDecoder> CWdfDataBlockDecoderFolded::NewCommandsDecoder() const
{
    return std::make_unique<CWdfCommandsDecoderFolded>();
}
