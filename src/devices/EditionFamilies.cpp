/*
 * Keeps the family names in one list that both the exact lookup and the sentence text read, so a
 * change is made once.
 */
#include "devices/EditionFamilies.h"

namespace EditionFamilies {

QStringList Names()
{
    return {QStringLiteral("Arria 10"), QStringLiteral("Cyclone 10"), QStringLiteral("Stratix 10")};
}

bool Contains(const QString &family)
{
    return Names().contains(family);
}

QString Listed()
{
    QStringList names = Names();
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QLatin1String(", ")) + QLatin1String(" and ") + last;
}

} // namespace EditionFamilies
