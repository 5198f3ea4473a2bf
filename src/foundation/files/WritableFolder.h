#pragma once

#include <QString>

// A folder that files are to be written into, made (with the folders above it that are missing)
// when it is not there yet. A relative path is taken from the current folder. The path is read as
// the system reads it: "link/.." is the folder above the link's target, not the text cut away.
namespace WritableFolder {

// Why the folder cannot take files: a file (or other entry that is no folder) stands in its path,
// a name in it or the whole path is longer than the system takes, or no file can be written where
// it is or would be made (with the system's reason). Empty when it can, also when it is still to
// be made.
QString Problem(const QString &folder);

// Makes the folder when it is not there. False, with why (the system's reason where it gave one),
// when it cannot be made; the folders it made on the way are then removed again. A folder that is
// there is left to the writer, whose own failure tells why it cannot be written.
bool Make(const QString &folder, QString *why = nullptr);

} // namespace WritableFolder
