#pragma once

#include <QtGlobal>

// The byte layout of a signal database file (*.sdf): tags, fixed records, sizes and bounds shared
// by every piece of code that writes or reads such a file.
class SdfFormat
{
public:
    // Header area: a new file reserves this many zero bytes at offset 0; the header must fit in it.
    static constexpr qint64 kHeaderReservedSize = 1024;
    // The first block of a new file starts right after the reserved header area.
    static constexpr qint64 kFirstBlockOffset = kHeaderReservedSize;

    // Header record tags.
    static constexpr quint8 kHeaderEnd = 0x00;
    static constexpr quint8 kHeaderUuid = 0x01;
    static constexpr quint8 kHeaderVersion = 0x02;
    static constexpr quint8 kHeaderSectionOffset = 0x03;
    static constexpr quint8 kHeaderSamplesInfoOffset = 0x04;
    static constexpr quint8 kHeaderUnfinished = 0x81;

    // Byte 0 of a file: the UUID tag once the file is complete, 0x00 while a new file is written,
    // 0x81 while signals are appended to an existing file.
    static constexpr quint8 kFinishedMark = kHeaderUuid;
    static constexpr quint8 kNewFileMark = 0x00;
    static constexpr quint8 kAppendMark = kHeaderUnfinished;

    // Format identifier 48889c38-d468-11e9-bb65-2a2ae2dbcce4 as stored (Data1..Data3 little-endian).
    static constexpr int kUuidSize = 16;
    static const quint8 kUuidBytes[kUuidSize];
    // Format version 0x01010001, stored little-endian.
    static constexpr quint32 kVersion = 0x01010001;
    static constexpr int kVersionSize = 4;

    // Signal section record tags.
    static constexpr quint8 kSectionEnd = 0x00;
    static constexpr quint8 kSectionDefinitions = 0x01;
    static constexpr quint8 kSectionIndex = 0x02;

    // SamplesInfo section record tags.
    static constexpr quint8 kSamplesInfoEnd = 0x00;
    static constexpr quint8 kSamplesInfoNrOfSamples = 0x01;
    static constexpr quint8 kSamplesInfoNrOfCaptures = 0x02;
    static constexpr quint8 kSamplesInfoTriggerPosition = 0x03;

    // Signal kind flags.
    static constexpr qint32 kFlagBit = 0x0001;
    static constexpr qint32 kFlagBus = 0x0002;
    static constexpr qint32 kFlagBitOfBus = 0x0004;
    static constexpr qint32 kFlagBusOfBits = 0x0008;
    static constexpr qint32 kFlagSwappedCopy = 0x0010;
    static constexpr qint32 kFlagSwappedOrder = 0x2000;
    // A definition stores a source id when one of these flags is set.
    static constexpr qint32 kFlagsWithSource = kFlagBitOfBus | kFlagSwappedCopy;

    // Compact integer field sizes.
    static constexpr int kField1 = 1;
    static constexpr int kField4 = 4;
    static constexpr int kField8 = 8;
    // The largest value a compact integer of an 8-byte field can hold (2^60 - 1).
    static constexpr quint64 kMaxCompact8 = (Q_UINT64_C(1) << 60) - 1;
    // Sample numbers are kept in 56 bits.
    static constexpr int kSampleBits = 56;
    static constexpr quint64 kSampleMask = (Q_UINT64_C(1) << kSampleBits) - 1;

    // Folding levels: level 0 holds the value changes, levels 1..16 summaries of 16^L samples.
    static constexpr int kMaxFoldingLevel = 16;
    // A folded level writes a block once more than this many completed entries wait.
    static constexpr int kFoldBlockThreshold = 2047;

    // Trigger position of a capture without a trigger (an immediate run): the caller's -1.
    static constexpr quint64 kNoTrigger = ~Q_UINT64_C(0);
    // How "no trigger" is stored: a value the compact integer holds and that no sample number takes.
    static constexpr quint64 kNoTriggerStored = kMaxCompact8;

    // Stored form of a trigger position and back; every other value passes unchanged.
    static quint64 TriggerPositionToStored(quint64 position);
    static quint64 TriggerPositionFromStored(quint64 stored);

    // Bytes of one stored value: at level 0 ceil(w/8); folded, 1 for a bit and 4 x ceil(w/8) for a bus.
    static int PlaneSize(int widthBits);
    static int StoredValueSize(int widthBits, int foldingLevel);
};
