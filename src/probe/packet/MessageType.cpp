/*
 * Makes messages known to Qt's meta-type system, so that queued signals can carry them between
 * threads.
 */
#include "probe/packet/MessageType.h"

void RegisterMessageType()
{
    qRegisterMetaType<MessageType>("MessageType");
}
