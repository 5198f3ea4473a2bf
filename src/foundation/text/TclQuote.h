#pragma once

#include <QString>
#include <QStringList>

// Quoting of values that go into Tcl text (names, patterns, paths, filter expressions): the result
// is one Tcl word that evaluates to exactly the value, in a command as in a list, whatever the value
// holds (blanks, brackets, braces, dollar signs, backslashes, quotes, line breaks). Build every
// Tcl command that carries outside text with it; never evaluate text built by joining values.
QString TclQuote(const QString &value);

// The values as one Tcl list (each element quoted, separated by single blanks).
QString TclList(const QStringList &values);

// The one line rule of the links that carry one Tcl command per line (the private Vivado shell,
// the user's Vivado): the line is the command, less one trailing line feed (the line's own end),
// followed by one line feed. False, with line empty, when the command holds any other CR or LF:
// the server would run what follows the break as a command of its own.
bool TclCommandLine(const QString &command, QString *line);
