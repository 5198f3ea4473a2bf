/*
 * Joins a string list into one phrase; an empty list or a single item skips the conjunction.
 */
#include "foundation/text/ListedInWords.h"

QString ListedInWords(const QStringList &items, const QString &conjunction)
{
    if (items.size() < 2)
        return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + conjunction +
           QLatin1Char(' ') + items.last();
}
