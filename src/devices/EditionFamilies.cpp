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

} // namespace EditionFamilies
