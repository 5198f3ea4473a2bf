#include "devices/transceivers/pll/LimitText.h"

#include "devices/FrequencyValues.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace {

// The texts are string literals of the family classes; the cache is keyed by their content.
quint64 CachedLimit(const char *text, bool giga)
{
    static QMutex mutex;
    static QHash<QByteArray, quint64> gigaCache;
    static QHash<QByteArray, quint64> megaCache;
    const QByteArray key = QByteArray::fromRawData(text, int(qstrlen(text)));
    QMutexLocker lock(&mutex);
    QHash<QByteArray, quint64> &cache = giga ? gigaCache : megaCache;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const QString s = QString::fromLatin1(text);
    const quint64 value = giga ? ParseGigaValue(s) : ParseMegaValue(s);
    cache.insert(QByteArray(text), value);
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
