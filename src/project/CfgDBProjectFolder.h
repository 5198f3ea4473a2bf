#pragma once

#include <QString>

// The folder of the open project ("Project/Path" of the in-memory store), and paths made relative
// to it for the project file and absolute again when read.
QString ProjectFolder();
// Relative to the project folder when path is absolute and contains the folder's text.
QString MakeProjectRelativePath(const QString &path);
// A relative path resolved against the project folder (when there is one); others unchanged.
QString MakeProjectAbsolutePath(const QString &path);
