#include "app/SilentMessageHandler.h"

#include <cstdio>

void SilentMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt's fatal message is its last word before it aborts the program (no display to connect to,
    // no platform plugin): it is said, so that such an end is never a silent one.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}
