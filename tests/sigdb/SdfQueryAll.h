#pragma once

// Asks an open database every question a viewer can ask: every listed signal's definition, its
// value at the first, middle, last and a far sample of every level up to one past its highest,
// each value's text in every radix, and every step forwards and backwards from there. Used on
// damaged files, where the answers do not matter but must come without a crash or a hang.

#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include <QString>

namespace SdfQuery {

// Steps on one signal are bounded by the entries a test file can hold; far more means a loop.
constexpr int kMaxSteps = 1 << 20;

// The first broken promise, or an empty text.
inline QString AskEverything(SignalDataBaseDecoder &decoder)
{
    const quint64 samples = decoder.GetSamplesInfo()->GetNrOfSamples();
    const qint64 none = -1;
    const QVector<quint32> ids = decoder.GetSignalIds();
    for (quint32 id : ids) {
        const SignalDefinition *definition = decoder.GetSignalDefinition(id);
        if (!definition)
            return QStringLiteral("listed signal %1 has no definition").arg(id);
        definition->GetName();
        for (int level = 0; level <= decoder.GetMaxFoldingLevel(id) + 1; ++level) {
            for (quint64 sample : {quint64(0), samples / 2, samples - 1, ~quint64(0)}) {
                SignalValueRequest request;
                request.signalId = id;
                request.sample = sample;
                request.level = quint8(level);
                SignalValue *value = decoder.GetValue(&request);
                if (!value)
                    continue;
                for (quint32 selector = 0; selector <= 6; ++selector) {
                    for (quint32 radix = 1; radix <= 5; ++radix)
                        value->GetText(selector, radix);
                }
                int steps = 0;
                while (decoder.GetNextValue(&none) && steps < kMaxSteps)
                    ++steps;
                if (steps == kMaxSteps)
                    return QStringLiteral("signal %1 level %2 steps forwards without end").arg(id).arg(level);
                steps = 0;
                while (decoder.GetPreviousValue(&none) && steps < kMaxSteps)
                    ++steps;
                if (steps == kMaxSteps)
                    return QStringLiteral("signal %1 level %2 steps backwards without end").arg(id).arg(level);
            }
        }
    }
    return QString();
}

} // namespace SdfQuery
