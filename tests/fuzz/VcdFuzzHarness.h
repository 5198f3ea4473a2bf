#pragma once

// One input through the VCD import, shared by the libFuzzer target and the normal tests that run
// the files it found. Returns what went wrong, empty when the import kept its promises: a refused
// file gets an error text; an imported one gives a database that holds, signal by signal, what a
// plain reader of the text finds; and the import's memory stays far below what a file of this
// size could ever need.

#include "../../bench/common/ProcessMemory.h"
#include "../import/ImportedDatabase.h"
#include "../import/VcdReference.h"

#include "import/VcdReader.h"

#include <QFile>

namespace VcdFuzz {

// The most the import may add to the process's resident memory.
constexpr qint64 kMemoryBoundKb = 512 * 1024;

// pieceBytes: the size of the pieces the reader parses side by side (0: its own).
inline QString Run(const QByteArray& input, const QString& folder, size_t pieceBytes = 0)
{
    const QString vcd = folder + QStringLiteral("/input.vcd");
    const QString sdf = folder + QStringLiteral("/input.sdf");
    QFile::remove(sdf);
    {
        QFile file(vcd);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return QStringLiteral("cannot write %1").arg(vcd);
    }
    VcdReader reader;
    reader.SetFiles(vcd, sdf);
    if (pieceBytes > 0)
        reader.SetPieceBytes(pieceBytes);
    const qint64 before = ProcessMemory::StatusKb("VmRSS:");
    ProcessMemory::ResetPeak();
    const int result = reader.Import();
    const qint64 grown = ProcessMemory::StatusKb("VmHWM:") - before;
    if (before > 0 && grown > kMemoryBoundKb)
        return QStringLiteral("the import of %1 bytes took %2 MB").arg(input.size()).arg(grown / 1024);
    if (result != 0)
        return reader.ErrorText().isEmpty() ? QStringLiteral("a refusal without a text") : QString();

    const VcdReference::File expected = VcdReference::ReadFile(input);
    const ImportedDatabase::Database db = ImportedDatabase::Read(sdf);
    if (db.openResult != 0)
        return QStringLiteral("the database does not open: %1").arg(db.openResult);
    if (db.byId.size() != expected.signalList.size())
        return QStringLiteral("%1 signals, the text has %2").arg(db.byId.size()).arg(expected.signalList.size());
    for (int i = 0; i < db.byId.size(); ++i) {
        const ImportedDatabase::Signal& got = db.byId[i];
        const VcdReference::Signal& want = expected.signalList[i];
        const quint32 flags = want.width == 1 && want.bitIds.isEmpty() ? 1 : 2;
        const QString gotText = ImportedDatabase::Text(got.changes);
        const QString wantText = ImportedDatabase::Text(want.changes);
        if (got.id != quint32(i + 1) || got.name != want.name || got.width != want.width ||
            got.flags != flags || gotText != wantText)
            return QStringLiteral("signal %1: %2 %3 bits flags %4: %5; the text has %6 %7 bits: %8")
                .arg(i + 1)
                .arg(got.name)
                .arg(got.width)
                .arg(got.flags)
                .arg(gotText.left(200))
                .arg(want.name)
                .arg(want.width)
                .arg(wantText.left(200));
    }
    const quint64 samples = qMax<quint64>(expected.lastTime + 1, 2);
    if (db.samples != samples || db.captures != 1 || db.trigger != 0)
        return QStringLiteral("%1 samples, %2 captures, trigger %3; the text has %4 samples")
            .arg(db.samples)
            .arg(db.captures)
            .arg(db.trigger)
            .arg(samples);
    return {};
}

} // namespace VcdFuzz
