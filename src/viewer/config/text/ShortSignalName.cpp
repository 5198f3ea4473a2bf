/*
 * Cuts a signal path to its last part: "top/cpu/clk" gives "clk", "top/" gives an empty string.
 */
#include "viewer/config/text/ShortSignalName.h"

QString ShortSignalName(const QString &name, bool shortNames)
{
    if (!shortNames)
        return name;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}
