/*
 * Builds the create_ip command text and interprets Vivado's replies; sending the command is left
 * to the caller.
 */
#include "insertion/vivado/VivadoIpCatalog.h"

namespace VivadoIpCatalog {

QString CreateIpCommand(const QString &ip, const QString &module)
{
    return QStringLiteral("create_ip -name %1 -vendor %2 -library ip -module_name %3")
        .arg(ip, QLatin1String(VivadoIpVendor), module);
}

bool NamesXci(const QString &reply, const QString &module)
{
    return reply.contains(module + QStringLiteral(".xci"));
}

int ReplyNumber(const QString &reply)
{
    // Text after the digits fails the conversion: "32 bits" gives 0.
    bool ok = false;
    const int value = reply.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace VivadoIpCatalog
