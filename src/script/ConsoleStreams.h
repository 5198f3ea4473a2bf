#pragma once

#include <QByteArray>
#include <QString>

// What the script console shows, written to the program's standard output (script output, results,
// relayed messages) and standard error (errors and the scripts' stderr) as well: for a console
// nobody sees. Off until switched on; any thread may write, each write goes out whole and at once.
class ConsoleStreams
{
public:
    enum Stream { Output, Error };

    static void SetEnabled(bool on);
    static bool Enabled();
    // The bytes as they are (a script channel's UTF-8), when enabled.
    static void Write(Stream stream, const QByteArray &bytes);
    // The text in UTF-8, with a line end when it has none, when enabled; nothing for an empty text.
    static void WriteLine(Stream stream, const QString &text);
};
