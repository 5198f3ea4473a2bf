#include "script/ScriptErrorText.h"

namespace {

// How Tcl writes the frames of its error info.
const QLatin1String kFileFrame("\n    (file \"");
const QLatin1String kInvokedFrame("\n    invoked from within\n\"");
const QLatin1String kExecutingFrame("\n    while executing\n\"");

} // namespace

QString ScriptErrorText(const QString &message, const QString &errorInfo)
{
    const int file = errorInfo.lastIndexOf(kFileFrame);
    if (file < 0)
        return message;
    QString stack = errorInfo;
    const int last = qMax(stack.lastIndexOf(kInvokedFrame), stack.lastIndexOf(kExecutingFrame));
    if (last > file)
        stack.truncate(last);
    // The info begins with the message, unless a script gave its own (error's third argument).
    if (stack.startsWith(message))
        return message + stack.mid(message.size());
    return message + (message.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) + stack;
}
