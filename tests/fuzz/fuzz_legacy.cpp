// A legacy wave database: its header, one block of commands, or a whole conversion.

#include "FuzzSupport.h"
#include "LegacyFuzzHarness.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static QTemporaryDir scratch;
    const QString problem = LegacyFuzz::Run(Fuzz::Bytes(data, size), scratch.path());
    if (!problem.isEmpty())
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(problem));
    Fuzz::Require(problem.isEmpty(), "a status or a readable database");
    return 0;
}
