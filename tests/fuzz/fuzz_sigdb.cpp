// A signal database file: opened locally and through a remote file service, which must agree; when
// it opens, every signal is queried at every level, stepped both ways, and its values written as
// text in every radix.

#include "FuzzSupport.h"

#include "sigdb/MemoryFileService.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

namespace {

// Steps on a signal are bounded by the entries the file can hold; far more means a loop.
constexpr int kMaxSteps = 1 << 20;

int Exercise(SdfFile *file)
{
    SignalDataBaseDecoder decoder;
    const int result = decoder.Open(file);
    if (result != 0) {
        Fuzz::Require(decoder.GetSignalIds().isEmpty(), "a refused file lists no signals");
        return result;
    }
    const quint64 samples = decoder.GetSamplesInfo()->GetNrOfSamples();
    const qint64 none = -1;
    const QVector<quint32> ids = decoder.GetSignalIds();
    for (quint32 id : ids) {
        const SignalDefinition *definition = decoder.GetSignalDefinition(id);
        Fuzz::Require(definition != nullptr, "every listed signal has a definition");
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
                Fuzz::Require(steps < kMaxSteps, "stepping forwards ends");
                steps = 0;
                while (decoder.GetPreviousValue(&none) && steps < kMaxSteps)
                    ++steps;
                Fuzz::Require(steps < kMaxSteps, "stepping backwards ends");
            }
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    SdfFileLocal local(Fuzz::WriteScratchFile(QStringLiteral("input.sdf"), bytes));
    const int localResult = Exercise(&local);

    MemoryFileService service;
    service.files[QStringLiteral("input.sdf")] = bytes;
    SdfFileRemote remote;
    remote.SetRemoteService(&service);
    remote.setFileName(QStringLiteral("input.sdf"));
    Fuzz::Require(Exercise(&remote) == localResult, "a remote file opens as the local one");
    return 0;
}
