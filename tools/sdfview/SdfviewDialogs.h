#pragma once

// What the viewer window leaves to the program around it, as the viewer tool fills it in:
// Help > About shows the application's About dialog; unattended (--exit), an import whose
// database exists already is refused with a line on stderr instead of asking (the file is kept).
namespace SdfviewDialogs {

void Install(bool unattended);

} // namespace SdfviewDialogs
