#pragma once

#include <QString>

// Vivado catalog IP as the private Vivado creates it: create_ip, a check that the reply names the
// module's .xci file, one "set_property -dict" with the whole CONFIG list, then properties read
// back and compared.
// The vendor under which Vivado's IP catalog files its own cores (create_ip -vendor): one constant
// for every Vivado IP the program creates.
inline constexpr char VivadoIpVendor[] = "xilinx.com";

namespace VivadoIpCatalog {

// "create_ip -name <ip> -vendor <VivadoIpVendor> -library ip -module_name <module>"
QString CreateIpCommand(const QString &ip, const QString &module);
// True when a create_ip reply names "<module>.xci".
bool NamesXci(const QString &reply, const QString &module);
// A get_property reply as a decimal number; a reply that is not one counts as 0.
int ReplyNumber(const QString &reply);

} // namespace VivadoIpCatalog
