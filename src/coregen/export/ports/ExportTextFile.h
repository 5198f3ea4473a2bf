#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a text file for the user whole or not at all: the text goes to a temporary file beside
// the path, which replaces the path only when all of it was written. A file that cannot be created
// or written leaves the folder as it was, including an earlier file of that name.
// Returns false when the file cannot be created or the text could not be written whole.
bool WriteWholeTextFile(const QString &path, const std::function<void(QIODevice &)> &write);
