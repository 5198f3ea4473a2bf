#include "insertion/vivado/VivadoIpCatalog.h"

namespace VivadoIpCatalog {

const char Vendor[] = "xilinx.com";

QString CreateIpCommand(const QString &ip, const QString &module)
{
    return QStringLiteral("create_ip -name %1 -vendor %2 -library ip -module_name %3")
        .arg(ip, QLatin1String(Vendor), module);
}

bool NamesXci(const QString &reply, const QString &module)
{
    return reply.contains(module + QStringLiteral(".xci"));
}

int ReplyNumber(const QString &reply)
{
    bool ok = false;
    const int value = reply.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace VivadoIpCatalog
