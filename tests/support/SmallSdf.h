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

inline bool Write(const QString &path, const QVector<quint16> &rows, const QVector<quint64> &samples,
                  quint64 nrOfSamples, quint64 nrOfCaptures = 1, quint64 trigger = 0)
{
    EncSignalDefinitionList definitions;
    AddDefinition(definitions, 1, 2, 8, 0, QStringLiteral("bus"));
    AddDefinition(definitions, 2, 2, 4, 8, QStringLiteral("data"));
    AddDefinition(definitions, 3, 1, 1, 12, QStringLiteral("a"));
    AddDefinition(definitions, 4, 1, 1, 13, QStringLiteral("b"));
    SamplesInfo info;
    info.SetNrOfSamples(nrOfSamples);
    info.SetNrOfCaptures(nrOfCaptures);
    info.SetTriggerPosition(trigger);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(2);
    encoder.SetTimestamped(true);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    bool ok = encoder.Open(false) == 0;
    ok = ok && encoder.WriteSamplesWithTimestamps(reinterpret_cast<const quint8 *>(rows.constData()),
                                                  samples.constData(), quint32(rows.size())) == 0;
    ok = ok && encoder.Flush() == 0;
    return encoder.Close(&options) == 0 && ok;
}

} // namespace SmallSdf
