#pragma once

#include <QHash>
#include <QMap>
#include <QString>

class WdfHeaderFile;
class WdfSignalTable;

// Statuses of the legacy database reader, passed up unchanged.
namespace WdfStatus {
constexpr quint32 kDataFileNotReadable = 0x81000001;
constexpr quint32 kFolderMissing = 0x81000003;
constexpr quint32 kNoHeaderFile = 0x81000008;
constexpr quint32 kHeaderNotReadable = 0x81000101;
constexpr quint32 kHeaderInvalid = 0x81000102;
constexpr quint32 kDataFileMissing = 0x81000103;
} // namespace WdfStatus

// The header record of a legacy database: the header file's values and the tables that locate
// each signal's data files.
class WdfHeader
{
public:
    WdfHeader() = default;

    // Reads the header file into this record and the signal table. On failure the record's
    // fields stay as they were.
    quint32 ReadHeaderFile(const QString& path, bool quiet);
    void CopyFrom(const WdfHeaderFile& file);
    void BuildFileTables(const WdfHeaderFile& file);

    // The key of a signal's data file at one level.
    static quint32 Key(quint32 signalId, quint32 level) { return (signalId << 8) | (level & 0xFF); }
    // Block size in bytes (the low 8 bits of BlockSize, in KiB).
    quint32 BlockBytes() const { return quint32(quint8(BlockSize)) * 1024u; }
    // Number of levels of a signal: looked up by the largest id not above the given one; 0 when
    // there is none.
    quint32 LevelCount(quint32 signalId) const;
    quint32 BlockCount(quint32 key) const { return BlockCounts.value(key, 0); }

    qint32 BlockSize = 1;
    quint64 Timescale = 0x10203040;
    bool HasTimingFile = false;
    QString TimingFile;
    qint64 SamplesNr = 0;
    qint64 Captures = 0;
    qint64 TriggerPosition = -1;
    quint8 SignalEncoding = 0;
    quint8 Folding = 5;
    WdfSignalTable* SignalTable = nullptr;
    QMap<quint32, quint32> SignalWidths;
    QMap<quint32, quint32> LevelCounts;
    QMap<quint32, quint32> BlockCounts;
    QMap<quint32, QString> DataFilePaths;
    QHash<quint32, QString> SignalFiles;
};
