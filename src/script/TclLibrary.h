#pragma once

// Process-wide start of the Tcl library, before the first interpreter or parse: it finds the
// library's scripts (Tcl_FindExecutable) and makes UTF-8 its system encoding, so that file names
// and texts cross between Tcl, Qt and Linux unchanged. Safe to call from any thread, any number
// of times.
namespace TclLibrary {

void Initialize();

} // namespace TclLibrary
