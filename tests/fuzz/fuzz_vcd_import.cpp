// A VCD file through the import: refused with a text, or imported to a database that holds the
// values a plain reader of the text finds, within a bounded memory.

#include "FuzzSupport.h"
#include "VcdFuzzHarness.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::EnsureApplication();
    static QTemporaryDir scratch;
    // Piece ends fall at other places for each input.
    const QString problem = VcdFuzz::Run(Fuzz::Bytes(data, size), scratch.path(), 16 + size % 300);
    if (!problem.isEmpty())
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(problem));
    Fuzz::Require(problem.isEmpty(), "a refusal or the values of the text");
    return 0;
}
