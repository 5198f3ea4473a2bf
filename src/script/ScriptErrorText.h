#pragma once

#include <QString>

// What a failed evaluation shows: the message as it is, and, when the error came out of a script
// file, the rest of Tcl's error info after it, as tclsh shows a script's error: the failing
// command, then each procedure and file it came through with its line. The last frame, the text
// that was evaluated itself (the typed command, or the "source" that runs a script file), is left
// out. An error of a command typed on its own shows the message alone, as at tclsh's prompt.
QString ScriptErrorText(const QString &message, const QString &errorInfo);
