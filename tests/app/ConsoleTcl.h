#pragma once

// A line typed in the main window's script console: its Tcl result, or "error: <message>" when
// the command failed.

#include "app/MainWindow.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"

#include <QString>

inline QString ConsoleTcl(MainWindow *window, const QString &line)
{
    QString result;
    const bool ok = window->Console()->Console()->RunCommand(line, false, false, &result);
    return ok ? result : QStringLiteral("error: ") + result;
}
