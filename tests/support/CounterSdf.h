#pragma once

// A database of one 32-bit counter "top/cnt" (id 1) that changes at every sample: value = sample
// number, and an 8-bit "top/low" (id 2) holding the counter's low byte. Written a chunk at a time,
// so 10^7 samples need little memory.

#include "support/SmallSdf.h"

#include <vector>

namespace CounterSdf {

inline bool Write(const QString &path, quint64 samples)
{
    EncSignalDefinitionList definitions;
    SmallSdf::AddDefinition(definitions, 1, 2, 32, 0, QStringLiteral("top/cnt"));
    SmallSdf::AddDefinition(definitions, 2, 2, 8, 0, QStringLiteral("top/low"));
    SamplesInfo info;
    info.SetNrOfSamples(samples);
    info.SetNrOfCaptures(1);
    info.SetTriggerPosition(0);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(4);
    encoder.SetTimestamped(false);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    bool ok = encoder.Open(false) == 0;
    const quint64 chunk = 1 << 16;
    std::vector<quint32> rows(chunk);
    for (quint64 s = 0; ok && s < samples; s += chunk) {
        const quint64 n = qMin(chunk, samples - s);
        for (quint64 i = 0; i < n; ++i)
            rows[i] = quint32(s + i);
        ok = encoder.WriteSamples(reinterpret_cast<const quint8 *>(rows.data()), int(n)) == 0;
    }
    ok = ok && encoder.Flush() == 0;
    return encoder.Close(&options) == 0 && ok;
}

} // namespace CounterSdf
