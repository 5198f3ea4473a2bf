#pragma once

#include <QByteArray>

// How long a file's name may be where it is written.
namespace FileNameRoom {

// The longest name, in bytes, the file system of a folder that is there takes (NAME_MAX where it
// does not say). An empty folder is the working folder.
long Longest(const QByteArray &folder);

// At most max bytes of a UTF-8 name, cut at its end and never inside a character.
QByteArray Cut(const QByteArray &name, int max);

} // namespace FileNameRoom
