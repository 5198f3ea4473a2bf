/*
 * Makes PacketType known by name to Qt's queued signals.
 */
#include "probe/packet/PacketType.h"

void RegisterPacketType()
{
    qRegisterMetaType<PacketType>("PacketType");
}
