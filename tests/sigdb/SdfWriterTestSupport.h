#pragma once

// Helpers of the database writer tests: files, definitions, block records and block bytes.

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncSignalValueRaw.h"
#include "sigdb/encode/EncodeRaw.h"

#include <QByteArray>
#include <QFile>
#include <QPair>
#include <QString>
#include <QVector>

#include <vector>

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline EncSignalDefinition makeDefinition(int id, int flags, int width, const QString &name)
{
    EncSignalDefinition d;
    d.SetId(id);
    d.SetFlags(flags);
    d.SetWidth(width);
    d.SetName(name);
    return d;
}

// A block record over `bytes`, which must outlive it.
inline BlockRecord makeBlock(const QByteArray &bytes, const EncSignalDefinition *d, quint64 start, quint32 n,
                             int level = 0)
{
    BlockRecord b;
    b.bytes = reinterpret_cast<const quint8 *>(bytes.constData());
    b.length = bytes.size();
    b.definition = d;
    b.startSample = start;
    b.nrOfEntries = n;
    b.foldingLevel = level;
    return b;
}

// Level-0 block bytes built through the value views and encoders, laid out as the store stage
// does: compact(8) time offset from the first entry, then the raw value.
inline QByteArray level0Block(int planeSize, const QVector<QPair<quint64, quint64>> &entries)
{
    QByteArray out;
    std::vector<quint8> entry(size_t(8 + planeSize), 0);
    EncSignalValueRaw view(planeSize);
    view.SetEntry(entry.data());
    EncodeRaw encoder;
    const quint64 base = entries.isEmpty() ? 0 : entries.first().first;
    for (const auto &e : entries) {
        view.SetTimeWord(e.first | EncSignalValueBase::kPresentFlag);
        for (int i = 0; i < planeSize; ++i)
            view.Plane(0)[i] = quint8(e.second >> (8 * i));
        quint8 buffer[CompactInt::kMaxEncodedSize + 64];
        int n = CompactInt::EncodeValue(view.GetSample() - base, 8, buffer);
        n += encoder.Encode(view, buffer + n);
        out.append(reinterpret_cast<const char *>(buffer), n);
    }
    return out;
}
