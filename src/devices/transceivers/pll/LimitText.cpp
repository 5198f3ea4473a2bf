#include "devices/transceivers/pll/LimitText.h"

#include "devices/FrequencyValues.h"

#include <QString>

#include <unordered_map>

namespace {

// The texts are string literals of the family classes: each is parsed on its first use in a thread
// and looked up by its address afterwards (equal texts at other addresses parse to equal values).
quint64 CachedLimit(const char *text, bool giga)
{
    thread_local std::unordered_map<const char *, quint64> gigaCache;
    thread_local std::unordered_map<const char *, quint64> megaCache;
    auto &cache = giga ? gigaCache : megaCache;
    const auto it = cache.find(text);
    if (it != cache.end())
        return it->second;
    const QString s = QString::fromLatin1(text);
    const quint64 value = giga ? ParseGigaValue(s) : ParseMegaValue(s);
    cache.emplace(text, value);
    return value;
}

} // namespace

quint64 GigaLimit(const char *text)
{
    return CachedLimit(text, true);
}

quint64 MegaLimit(const char *text)
{
    return CachedLimit(text, false);
}

void SetRangeForDiv(quint64 *min, quint64 *max, int outDiv, std::initializer_list<DivRange> rows)
{
    *min = 0;
    *max = 0;
    for (const DivRange &row : rows) {
        if (row.OutDiv == outDiv) {
            SetGigaRange(min, max, row.Min, row.Max);
            return;
        }
    }
}
