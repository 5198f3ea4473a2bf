/*
 * Loads a legacy database's header into one record and works out where each signal's data files
 * are. WdfHeaderFile does the parsing and checking; once it reports 0, CopyFrom takes over its
 * values and BuildFileTables turns the signal table and SignalFiles into maps keyed by signal id,
 * or by id and level. LevelCount answers from those maps.
 */
#include "import/legacy/WdfHeader.h"

#include "import/legacy/WdfHeaderFile.h"
#include "import/legacy/WdfSignalTable.h"

#include <QFileInfo>

#include <algorithm>

quint32 WdfHeader::ReadHeaderFile(const QString& path, bool quiet)
{
    WdfHeaderFile file(SignalTable, &SignalFiles);
    file.SetPath(path);
    const quint32 status = file.Read(quiet);
    if (status == 0) {
        CopyFrom(file);
        BuildFileTables(file);
    }
    return status;
}

void WdfHeader::CopyFrom(const WdfHeaderFile& file)
{
    BlockSize = file.blockSize;
    // Widening keeps the sign: a timescale of -1 becomes 0xFFFFFFFFFFFFFFFF.
    Timescale = quint64(qint64(file.timescale));
    HasTimingFile = !file.timingFile.isEmpty();
    TimingFile = file.timingFile;
    SamplesNr = file.samplesNr;
    Captures = file.captures;
    TriggerPosition = file.triggerPosition;
    SignalEncoding = file.signalEncoding;
    Folding = file.folding;
}

void WdfHeader::BuildFileTables(const WdfHeaderFile& file)
{
    if (!SignalTable)
        return;
    const quint32 blockBytes = BlockBytes();
    for (const WdfSignal* signal : SignalTable->Order()) {
        const quint32 id = signal->Id();
        SignalWidths[id] = signal->Width();
        QStringList names = WdfHeaderFile::FileNames(SignalFiles.value(id));
        // The sorted position becomes the level number, whatever the order in the header; "10"
        // sorts before "2".
        std::sort(names.begin(), names.end()); // by character codes
        LevelCounts[id] = quint32(names.size());
        for (int level = 0; level < names.size(); ++level) {
            const QString path = QStringLiteral("%1/%2").arg(file.folder, names.at(level));
            const quint32 key = Key(id, quint32(level));
            const qint64 size = QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
            // Counts whole blocks only: with 4096-byte blocks, a file of 10000 bytes has 2.
            BlockCounts[key] = blockBytes == 0 ? 0 : quint32(quint64(size) / blockBytes);
            DataFilePaths[key] = path;
        }
    }
}

quint32 WdfHeader::LevelCount(quint32 signalId) const
{
    // With ids 64 and 70 stored, 66 finds 70 and steps back to 64; 63 finds the first entry, with
    // nothing before it.
    auto it = SignalWidths.upperBound(signalId);
    if (it == SignalWidths.constBegin())
        return 0;
    --it;
    return LevelCounts.value(it.key(), 0);
}
