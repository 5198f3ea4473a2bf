#pragma once

#include <QString>

// The text as one Tcl word that stands for exactly that text: a path or name from elsewhere
// pasted into a script this way cannot split into several words or run code through "[...]" or
// "$". Plain texts stay as they are; others are braced, or backslash-escaped when they hold
// braces or backslashes.
QString TclWord(const QString &text);
