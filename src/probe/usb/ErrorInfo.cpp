/*
 * Registers ErrorInfo with Qt's meta-type system, so queued signals can carry it.
 */
#include "probe/usb/ErrorInfo.h"

void ErrorInfo::Register()
{
    qRegisterMetaType<ErrorInfo>("ErrorInfo");
}
