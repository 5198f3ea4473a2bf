#include "app/SilentMessageHandler.h"

void SilentMessageHandler(QtMsgType, const QMessageLogContext &, const QString &) {}
