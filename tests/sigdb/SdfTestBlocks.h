#pragma once

// Builds level-0 block bytes for writer tests through the value views and encoders, the way the
// store stage lays entries out: compact(8) time offset from the first entry, then the raw value.

#include "sigdb/CompactInt.h"
#include "sigdb/EncSignalValueRaw.h"
#include "sigdb/EncodeRaw.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

#include <vector>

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
