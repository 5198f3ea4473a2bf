#pragma once

#include <QString>

// Copies the file at from to to, which must not exist yet: a copy never replaces a file. The copy
// takes its name only once it is whole and synced. False when to exists ("File exists"), from
// cannot be read or to cannot be written, with the system's reason in *why; nothing is then left
// at to.
bool CopyToNewFile(const QString &from, const QString &to, QString *why);
