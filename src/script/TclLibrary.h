#pragma once

#include <QByteArray>
#include <QString>

// Process-wide start of the Tcl library, before the first interpreter or parse: it finds the
// library's scripts (Tcl_FindExecutable) and makes UTF-8 its system encoding, so that file names
// and texts cross between Tcl, Qt and Linux unchanged. Safe to call from any thread, any number
// of times.
namespace TclLibrary {

void Initialize();

// Tcl keeps its strings in a form of its own: a character beyond the Basic Multilingual Plane is
// a pair of surrogates of three bytes each, and NUL is the two bytes C0 80. These two convert
// between that form and QString through Tcl's own "utf-8" encoding, so that every character, NUL
// included, crosses as itself, whether a script file or a typed command brought it. A length
// below 0 reads up to the first NUL byte.
QString FromTcl(const char *text, int length = -1);
QByteArray ToTcl(const QString &text);

} // namespace TclLibrary
