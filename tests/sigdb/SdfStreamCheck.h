#pragma once

// Walks every signal of an open database at every level with a stream and with the decoder's
// GetValue / GetNextValue, and says where their answers differ. Seeks start at the first sample,
// around a spread of the changes (the change itself, one before, one after), the middle, the
// last sample and far past the end.
//
// In a damaged index (blocks of one signal with the same start sample) the decoder's cache keeps
// one block per start and the stream reads every block: there only the end of every walk is
// checked.

#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalStream.h"

#include <QString>

#include <cstring>
#include <vector>

namespace SdfStreamCheck {

// Steps on one signal are bounded by the entries a test file can hold; far more means a loop.
constexpr int kMaxSteps = 1 << 21;

// Compares up to maxSteps following changes (all with a negative maxSteps) from a seek at sample.
inline QString CompareFrom(SignalDataBaseDecoder &decoder, quint32 id, quint8 level, quint64 sample,
                           int maxSteps, bool exact)
{
    const QString where = QStringLiteral("signal %1 level %2 from %3").arg(id).arg(level).arg(sample);
    std::unique_ptr<SignalStream> stream = decoder.OpenStream(id, level);
    if (!stream)
        return where + QStringLiteral(": no stream");
    SignalValueRequest request;
    request.signalId = id;
    request.sample = sample;
    request.level = level;
    bool decoded = decoder.GetValue(&request) != nullptr;
    bool streamed = stream->Seek(sample);
    if (!exact) {
        // Damaged files: whatever the stream gives, its changes come in rising samples (readers
        // walk them in order and place them by sample).
        for (int step = 0; streamed && (maxSteps < 0 || step <= maxSteps); ++step) {
            if (step == kMaxSteps)
                return where + QStringLiteral(": steps without end");
            const qint64 at = stream->Sample();
            const qint64 next = stream->PeekNext();
            if (next != SignalStream::None && next <= at)
                return where + QStringLiteral(", step %1: next %2 after %3").arg(step).arg(next).arg(at);
            streamed = stream->Next();
            if (streamed && stream->Sample() <= at)
                return where + QStringLiteral(", step %1: sample %2 after %3").arg(step).arg(stream->Sample()).arg(at);
        }
        return QString();
    }
    const qint64 none = -1;
    for (int step = 0; maxSteps < 0 || step <= maxSteps; ++step) {
        if (decoded != streamed)
            return where + QStringLiteral(", step %1: decoder %2, stream %3")
                               .arg(step)
                               .arg(decoded ? "has a value" : "ends")
                               .arg(streamed ? "has a value" : "ends");
        if (!decoded)
            return QString();
        if (step == kMaxSteps)
            return where + QStringLiteral(": steps without end");
        const BlockEntry entry = decoder.CurrentEntry();
        if (*entry.sample != stream->Sample())
            return where + QStringLiteral(", step %1: sample %2, stream %3")
                               .arg(step)
                               .arg(*entry.sample)
                               .arg(stream->Sample());
        if (std::memcmp(entry.value, stream->Value(), stream->ValueSize()) != 0)
            return where + QStringLiteral(", step %1 (sample %2): values differ").arg(step).arg(*entry.sample);
        const qint64 next = decoder.GetNextValue(&none) ? *decoder.CurrentEntry().sample : SignalStream::None;
        if (stream->PeekNext() != next)
            return where + QStringLiteral(", step %1: next %2, stream peeks %3").arg(step).arg(next).arg(stream->PeekNext());
        decoded = next != SignalStream::None;
        streamed = stream->Next();
    }
    return QString();
}

// The first difference, or an empty text.
inline QString StreamsMatchTheDecoder(SignalDataBaseDecoder &decoder, bool exact = true)
{
    const quint64 samples = decoder.GetSamplesInfo()->GetNrOfSamples();
    const qint64 none = -1;
    for (quint32 id : decoder.GetSignalIds()) {
        for (int level = 0; level <= decoder.GetMaxFoldingLevel(id) + 1; ++level) {
            // The changes' samples, for seeks around them (damaged files: the fixed seeks only).
            std::vector<qint64> changes;
            SignalValueRequest request;
            request.signalId = id;
            request.level = quint8(level);
            for (bool found = exact && decoder.GetValue(&request) != nullptr;
                 found && changes.size() < size_t(kMaxSteps); found = decoder.GetNextValue(&none) != nullptr)
                changes.push_back(*decoder.CurrentEntry().sample);
            std::vector<quint64> seeks{0, samples / 2, samples ? samples - 1 : 0, ~quint64(0) >> 4};
            const size_t every = qMax<size_t>(1, changes.size() / 40);
            for (size_t i = 0; i < changes.size(); i += every) {
                seeks.push_back(quint64(changes[i]));
                seeks.push_back(quint64(changes[i]) + 1);
                if (changes[i] > 0)
                    seeks.push_back(quint64(changes[i]) - 1);
            }
            for (size_t i = 0; i < seeks.size(); ++i) {
                // The walks from the start and the middle go to the end; the others a few steps.
                const QString problem = CompareFrom(decoder, id, quint8(level), seeks[i], i < 2 ? -1 : 3, exact);
                if (!problem.isEmpty())
                    return problem;
            }
        }
    }
    return QString();
}

} // namespace SdfStreamCheck
