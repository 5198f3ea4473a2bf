// Net names: natural-order comparisons of three names from the input (the sort order must be a
// strict weak ordering), and the bus suffix readers.

#include "FuzzSupport.h"

#include "foundation/text/StringHelpers.h"

// The input is decoded as UTF-8 with one name per line, and lines after the third are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static initialiser runs the setup once per process, ahead of the first comparison.
    static const bool initialised = (InitNaturalCompare(), true);
    Q_UNUSED(initialised)
    const QStringList parts = QString::fromUtf8(Fuzz::Bytes(data, size)).split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so short inputs still compare empty names.
    const QString a = parts.value(0);
    const QString b = parts.value(1);
    const QString c = parts.value(2);

    // Results are dropped: no ordering property is demanded of this comparison, only of
    // NaturalSortLessThan.
    NaturalLessThan(a, b);
    NaturalLessThan(b, a);
    Fuzz::Require(!NaturalSortLessThan(a, a), "the sort order is irreflexive");
    const bool ab = NaturalSortLessThan(a, b);
    const bool ba = NaturalSortLessThan(b, a);
    Fuzz::Require(!(ab && ba), "the sort order is asymmetric");
    // Distinct names may not tie, so "a1" and "a01" must sort one way or the other.
    Fuzz::Require(ab || ba || a == b, "only equal names are equivalent");
    if (ab && NaturalSortLessThan(b, c))
        Fuzz::Require(NaturalSortLessThan(a, c), "the sort order is transitive");

    for (const QString &name : {a, b, c}) {
        BusNameWidth(name);
        QStringList indices;
        QString base = QStringLiteral("kept");
        const bool bus = SplitBusName(name, indices, base);
        Fuzz::Require(indices.size() <= MaxBusIndices, "a bus lists at most the widest signal's indices");
        // With zero or one index the split must return false, with two or more true.
        Fuzz::Require(bus == (indices.size() > 1), "a bus is more than one index");
    }
    return 0;
}
