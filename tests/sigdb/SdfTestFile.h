/*
 * Turns lists of signal values into the bytes of a complete database image. Changes reduces rows
 * to level-0 entries, and Fold makes the entries of each higher level from those one level below.
 * Database collects signals and blocks, and Build lays out each section's blocks, definitions and
 * index, then the samples info, and finally fills in the header with the offsets met on the way.
 * Block offsets are known only during Build, which stores them in the blocks for the index to
 * read. Numbers go through Compact, whose field size has to suit the field being written.
 */
#pragma once

// Builds signal database files byte by byte for the reader's tests, straight from the format
// description, so that the tests do not lean on the writer's code. Also writes them to disk.

#include "sigdb/read/SignalValueRequest.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QVector>

#include <algorithm>
#include <functional>

namespace SdfTest {

// The compact form of a value of a field of `fieldSize` bytes.
inline QByteArray Compact(quint64 value, int fieldSize)
{
    quint8 b[8] = {};
    for (int i = 0; i < 8; ++i)
        b[i] = quint8(value >> (8 * i));
    int m = 1;
    // Finds the highest non-zero byte, so m is the count of significant bytes; zero still takes
    // one. Bytes at or above fieldSize are not looked at, so the value has to fit its field.
    for (int i = fieldSize - 1; i >= 1; --i) {
        if (b[i]) {
            m = i + 1;
            break;
        }
    }
    QByteArray out;
    // A top byte below 16 shares the lead byte, flagged by 0x10, and the rest follow highest
    // first: 5 gives 15 hex, and 1000 (03 E8) gives 33 E8. Otherwise the lead byte holds only the
    // count: 64 gives 20 40.
    if (b[m - 1] < 16) {
        out.append(char(((m - 1) << 5) | 0x10 | b[m - 1]));
        for (int i = m - 2; i >= 0; --i)
            out.append(char(b[i]));
    } else {
        out.append(char(m << 5));
        for (int i = m - 1; i >= 0; --i)
            out.append(char(b[i]));
    }
    return out;
}

inline QByteArray Uuid()
{
    static const unsigned char kUuid[16] = {0x38, 0x9C, 0x88, 0x48, 0x68, 0xD4, 0xE9, 0x11,
                                            0xBB, 0x65, 0x2A, 0x2A, 0xE2, 0xDB, 0xCC, 0xE4};
    return QByteArray(reinterpret_cast<const char *>(kUuid), 16);
}

inline QByteArray Version()
{
    // The length is passed because the second byte is zero and would end a plain C string.
    return QByteArray("\x01\x00\x01\x01", 4);
}

// A value of a signal at level 0: (width + 7) / 8 little-endian bytes.
using Value = QByteArray;

// Compares values of one width as unsigned numbers.
inline bool Less(const Value &a, const Value &b)
{
    // Bytes are little-endian, so the highest one that differs decides. Both values must have the
    // same size; equal values are not less.
    for (int i = a.size() - 1; i >= 0; --i) {
        if (quint8(a[i]) != quint8(b[i]))
            return quint8(a[i]) < quint8(b[i]);
    }
    return false;
}

struct Entry
{
    quint64 sample = 0;
    // Level 0: the value. Folded: first, last, minimum, maximum and, for bits, the change flag.
    Value first, last, minimum, maximum;
    bool change = false;
};

struct Signal
{
    quint32 id = 0;
    // Besides being stored, these bits choose the optional fields of the definition: 4 writes
    // sourceId, 0x10 copySourceId and 8 the members.
    quint32 flags = 1;
    quint32 width = 1;
    QString name;
    quint32 sourceId = 0;
    quint32 copySourceId = 0;
    QVector<quint32> members;
    int section = 0;
};

struct Block
{
    quint32 id = 0;
    quint8 level = 0;
    // Entry offsets are taken from here in unsigned arithmetic, so no entry may lie before it.
    quint64 start = 0;
    QVector<Entry> entries;
    int section = 0;
    quint64 offset = 0; // filled by Build
};

// Folds the entries of level L - 1 into level L (an entry takes the inputs below its start + 16^L).
inline QVector<Entry> Fold(const QVector<Entry> &inputs, int level, quint32 width)
{
    QVector<Entry> out;
    // 16 samples at level 1, 256 at level 2. The window begins at the first input it takes, not at
    // a multiple of the span: level-0 samples 3, 18 and 19 fold into entries at 3 (up to 18) and
    // 19. Inputs must be in rising order.
    const quint64 span = quint64(1) << (4 * level);
    const bool raw = level == 1;
    for (const Entry &in : inputs) {
        const Value inFirst = in.first;
        const Value inLast = raw ? in.first : in.last;
        const Value inMin = raw ? in.first : in.minimum;
        const Value inMax = raw ? in.first : in.maximum;
        if (!out.isEmpty() && in.sample < out.last().sample + span) {
            Entry &cur = out.last();
            if (width == 1) {
                // Compared before cur.last is overwritten. A bit going 0, 1, 0 has equal first and
                // last values, so only this flag tells that it moved.
                if (inFirst != cur.last || (!raw && in.change))
                    cur.change = true;
            }
            cur.last = inLast;
            if (Less(inMin, cur.minimum))
                cur.minimum = inMin;
            if (Less(cur.maximum, inMax))
                cur.maximum = inMax;
        } else {
            Entry e;
            e.sample = in.sample;
            e.first = inFirst;
            e.last = inLast;
            e.minimum = inMin;
            e.maximum = inMax;
            e.change = raw ? false : in.change;
            out.append(e);
        }
    }
    return out;
}

class Database
{
public:
    quint64 samples = 1000;
    quint64 captures = 1;
    quint64 trigger = 0;
    int headerReserve = 1024;
    int sectionCount = 1;
    bool writeSamplesInfo = true;

    QVector<Signal> signalList;
    QVector<Block> blocks;

    void AddSignal(const Signal &s) { signalList.append(s); }

    // Splits the entries into blocks of the given sizes (cycled) at one level.
    void AddEntries(quint32 id, quint8 level, const QVector<Entry> &entries,
                    const std::function<int()> &nextBlockSize, int section = 0)
    {
        int i = 0;
        while (i < entries.size()) {
            // At least one entry is taken, so a size of zero or less cannot stall the loop; the
            // last block takes what remains. Five entries with size 2 give blocks of 2, 2 and 1.
            const int n = std::max(1, std::min(nextBlockSize(), entries.size() - i));
            Block b;
            b.id = id;
            b.level = level;
            b.start = entries[i].sample;
            b.entries = entries.mid(i, n);
            b.section = section;
            blocks.append(b);
            i += n;
        }
    }

    static QByteArray EncodeValue(const Entry &e, quint8 level, quint32 width)
    {
        if (level == 0)
            return e.first;
        if (width == 1) {
            // Bit 0 is the first value, bit 1 the last and bit 2 the change flag: first 1, last 0,
            // changed gives 5. Minimum and maximum are not stored for a bit.
            const int v = (quint8(e.first[0]) & 1) | ((quint8(e.last[0]) & 1) << 1) | (e.change ? 4 : 0);
            return QByteArray(1, char(v));
        }
        return e.first + e.last + e.minimum + e.maximum;
    }

    quint32 WidthOf(quint32 id) const
    {
        for (const Signal &s : signalList) {
            if (s.id == id)
                return s.width;
        }
        // An id without a signal counts as one bit wide, which changes how its folded entries are
        // encoded, so add the signal before building.
        return 1;
    }

    // The stored bytes of a block: per entry the time offset from the block's start and the value.
    QByteArray BlockBytes(const Block &b) const
    {
        QByteArray out;
        const quint32 width = WidthOf(b.id);
        for (const Entry &e : b.entries)
            out += Compact(e.sample - b.start, 8) + EncodeValue(e, b.level, width);
        return out;
    }

    QByteArray DefinitionsRecord(int section) const
    {
        QByteArray r;
        int n = 0;
        QByteArray body;
        for (const Signal &s : signalList) {
            if (s.section != section)
                continue;
            ++n;
            body += Compact(s.id, 4) + Compact(s.flags, 4);
            if (s.flags & 4)
                body += Compact(s.sourceId, 4);
            if (s.flags & 0x10)
                body += Compact(s.copySourceId, 4);
            body += Compact(s.width, 4);
            if (s.flags & 8) {
                for (quint32 m : s.members)
                    body += Compact(m, 4);
            }
            // The length written is that of the UTF-8 bytes, which can exceed the number of
            // characters.
            const QByteArray name = s.name.toUtf8();
            body += Compact(quint64(name.size()), 4) + name;
        }
        // The count precedes the definitions, so the body is gathered first. A section without
        // signals still gets a record, with count 0.
        r.append(char(1));
        r += Compact(quint64(n), 4) + body;
        return r;
    }

    QByteArray IndexRecords(int section) const
    {
        // One record per signal and level, ordered by id and then level; within a record the
        // blocks keep their order in the list, not sorted by start.
        QMap<QPair<quint32, int>, QByteArray> triples;
        QMap<QPair<quint32, int>, int> counts;
        for (const Block &b : blocks) {
            if (b.section != section)
                continue;
            const auto key = qMakePair(b.id, int(b.level));
            triples[key] += Compact(b.offset, 8) + Compact(b.start, 8) + Compact(quint64(b.entries.size()), 4);
            // The stored count is of numbers, not blocks: two blocks give 6.
            counts[key] += 3;
        }
        QByteArray r;
        for (auto it = triples.constBegin(); it != triples.constEnd(); ++it) {
            r.append(char(2));
            r += Compact(it.key().first, 4) + Compact(quint64(it.key().second), 1)
                 + Compact(quint64(counts[it.key()]), 8) + it.value();
        }
        return r;
    }

    QByteArray Build()
    {
        QByteArray file(headerReserve, '\0');
        QVector<qint64> sectionOffsets;
        for (int section = 0; section < sectionCount; ++section) {
            for (Block &b : blocks) {
                if (b.section != section)
                    continue;
                // Set through the reference before IndexRecords runs below, which writes this
                // offset into the index. Blocks with a section outside 0 to sectionCount - 1 are
                // left out.
                b.offset = quint64(file.size());
                file += BlockBytes(b);
            }
            sectionOffsets.append(file.size());
            file += DefinitionsRecord(section) + IndexRecords(section);
            file.append(char(0));
        }
        // Taken even when no samples info is written; the header then points at the end of the
        // file.
        const qint64 samplesInfoOffset = file.size();
        if (writeSamplesInfo) {
            file.append(char(1));
            file += Compact(samples, 8);
            file.append(char(2));
            file += Compact(captures, 8);
            file.append(char(3));
            file += Compact(trigger, 8);
            file.append(char(0));
        }
        QByteArray header;
        header.append(char(1));
        header += Uuid();
        header.append(char(2));
        header += Version();
        for (qint64 offset : sectionOffsets) {
            header.append(char(3));
            header += Compact(quint64(offset), 8);
        }
        header.append(char(4));
        header += Compact(quint64(samplesInfoOffset), 8);
        header.append(char(0));
        if (header.size() > headerReserve)
            qFatal("test database header does not fit its reserve");
        // Overwrites the same number of reserved bytes, so the offsets already recorded stay valid
        // and the rest of the reserve remains zero.
        file.replace(0, header.size(), header);
        return file;
    }
};

inline SignalValueRequest Request(quint32 id, quint64 sample, quint8 level = 0)
{
    SignalValueRequest r;
    r.signalId = id;
    r.sample = sample;
    r.level = level;
    return r;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers writes, so the flush is needed for a failure to reach the disk file to show in
    // the result.
    return f.write(bytes) == bytes.size() && f.flush();
}

// One entry per change of a value list (level 0 changes of a signal).
inline QVector<Entry> Changes(const QVector<Value> &rows)
{
    QVector<Entry> out;
    for (int s = 0; s < rows.size(); ++s) {
        // The row number is the sample, and the first row always gives an entry: rows 0, 0, 1, 1,
        // 0 give entries at 0, 2 and 4.
        if (out.isEmpty() || out.last().first != rows[s]) {
            Entry e;
            e.sample = quint64(s);
            e.first = e.last = e.minimum = e.maximum = rows[s];
            out.append(e);
        }
    }
    return out;
}

} // namespace SdfTest
