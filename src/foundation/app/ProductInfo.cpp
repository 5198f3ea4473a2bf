/*
 * Puts together the version, build and title texts from the header's constants on each call, so
 * these texts follow when a constant changes.
 */
#include "foundation/app/ProductInfo.h"

namespace ProductInfo {

QString VersionString()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionPatch);
}

QString BuildText()
{
    return QStringLiteral("Build %1").arg(BuildNumber);
}

QString TitleText()
{
    return QStringLiteral("%1 for %2").arg(QLatin1String(Title), QLatin1String(VendorEdition));
}

QString TitleWithVersion()
{
    // One arg call fills all three places at once, so a "%1" inside a value would stay as it is.
    return QStringLiteral("%1 for %2 v%3")
        .arg(QLatin1String(Title), QLatin1String(VendorEdition), VersionString());
}

} // namespace ProductInfo
