// A signal database file: opened locally and through a remote file service, which must agree; when
// it opens, every signal is queried at every level, stepped both ways, and its values written as
// text in every radix.

#include "FuzzSupport.h"

#include "sigdb/MemoryFileService.h"
#include "sigdb/SdfQueryAll.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"

namespace {

int Exercise(SdfFile *file)
{
    SignalDataBaseDecoder decoder;
    const int result = decoder.Open(file);
    if (result != 0) {
        Fuzz::Require(decoder.GetSignalIds().isEmpty(), "a refused file lists no signals");
        return result;
    }
    const QString problem = SdfQuery::AskEverything(decoder);
    if (!problem.isEmpty())
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(problem));
    Fuzz::Require(problem.isEmpty(), "every question about an open file is answered");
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
