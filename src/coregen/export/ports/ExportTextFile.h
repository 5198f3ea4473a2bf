#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a text file for the user whole or not at all: the text goes to a new file beside the
// path, which replaces the path only once all of it was written and synced. A file that cannot be
// created or written leaves the folder as it was, including an earlier file of that name.
// Returns false when the file cannot be created or the text could not be written whole; *why
// (when given) then names the file and the system's reason ("Cannot write <path>: No space left
// on device."), and is emptied otherwise.
bool WriteWholeTextFile(const QString &path, const std::function<void(QIODevice &)> &write, QString *why = nullptr);
