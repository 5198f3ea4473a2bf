#pragma once

#include <QString>

// A file named by the user that is to be read as the system opens it: the name as written, not a
// cleaned form of it ("x.tcl/" names no file, "none/../x.tcl" none while the folder "none" is not
// there). Some readers clean a name before they open it; asked first, this keeps them to the file
// the name names.
namespace ReadableFile {

// Why the system opens no file to read for the path (its own reason: "No such file or directory",
// "Not a directory", "Is a directory", ...). Empty when it does.
QString Problem(const QString &path);

} // namespace ReadableFile
