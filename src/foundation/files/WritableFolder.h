#pragma once

#include <QString>

// A folder that files are to be written into, made (with the folders above it that are missing)
// when it is not there yet. A relative path is taken from the current folder.
namespace WritableFolder {

// Why the folder cannot take files: a file (or other entry that is no folder) stands in its path,
// or no file can be written where it is or would be made. Empty when it can, also when it is still
// to be made.
QString Problem(const QString &folder);

// Makes the folder when it is not there. False, with why, when it cannot be made; a folder that is
// there is left to the writer, whose own failure tells why it cannot be written.
bool Make(const QString &folder, QString *why = nullptr);

} // namespace WritableFolder
