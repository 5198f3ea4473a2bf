#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The entry names of a ZIP archive exactly as its central directory stores them. Qt's zip reader
// strips leading "." and "/" from the names it reports, so a check for entries that lead out of the
// unpacking folder has to look at the stored names. No value when the file cannot be read or its
// central directory is cut short or lies about its size.
std::optional<QStringList> ZipEntryNames(const QString &path);
