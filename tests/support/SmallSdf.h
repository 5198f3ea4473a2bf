#pragma once

// A small signal database written through the row encoder, for tests above the signal database:
// rows of two bytes holding a bus (id 1, 8 bits at bit 0), a nibble "data" (id 2, bit 8), and the
// bits "a" (id 3, bit 12) and "b" (id 4, bit 13), each row at its own sample.

#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QString>
#include <QVector>

namespace SmallSdf {

inline void AddDefinition(EncSignalDefinitionList &list, int id, int flags, int width, int offset,
                          const QString &name)
{
    EncSignalDefinition d;
    d.SetId(id);
    d.SetFlags(flags);
    d.SetWidth(width);
    d.SetBitOffset(offset);
    d.SetName(name);
    list.Add(d);
}

inline quint16 Row(quint8 bus, quint8 data, quint8 a, quint8 b)
{
    return quint16(bus | (data << 8) | (a << 12) | (b << 13));
}

// Writes count rows of rowSize bytes through the row encoder: row i at samples[i], or at sample i
// when samples is null. The database holds nrOfSamples samples in nrOfCaptures captures.
inline bool WriteRows(const QString &path, const EncSignalDefinitionList &definitions, int rowSize,
                      const quint8 *rows, quint32 count, const quint64 *samples, quint64 nrOfSamples,
                      quint64 nrOfCaptures = 1, quint64 trigger = 0)
{
    SamplesInfo info;
    info.SetNrOfSamples(nrOfSamples);
    info.SetNrOfCaptures(nrOfCaptures);
    info.SetTriggerPosition(trigger);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(rowSize);
    encoder.SetTimestamped(samples != nullptr);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    bool ok = encoder.Open(false) == 0;
    if (samples != nullptr)
        ok = ok && encoder.WriteSamplesWithTimestamps(rows, samples, count) == 0;
    else
        ok = ok && encoder.WriteSamples(rows, int(count)) == 0;
    ok = ok && encoder.Flush() == 0;
    return encoder.Close(&options) == 0 && ok;
}

inline bool Write(const QString &path, const QVector<quint16> &rows, const QVector<quint64> &samples,
                  quint64 nrOfSamples, quint64 nrOfCaptures = 1, quint64 trigger = 0)
{
    EncSignalDefinitionList definitions;
    AddDefinition(definitions, 1, 2, 8, 0, QStringLiteral("bus"));
    AddDefinition(definitions, 2, 2, 4, 8, QStringLiteral("data"));
    AddDefinition(definitions, 3, 1, 1, 12, QStringLiteral("a"));
    AddDefinition(definitions, 4, 1, 1, 13, QStringLiteral("b"));
    return WriteRows(path, definitions, 2, reinterpret_cast<const quint8 *>(rows.constData()), quint32(rows.size()),
                     samples.constData(), nrOfSamples, nrOfCaptures, trigger);
}

} // namespace SmallSdf
