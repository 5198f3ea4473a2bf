#pragma once

#include <QString>

// The folder of the open project ("Project/Path" of the in-memory store), and paths made relative
// to it for the project file and absolute again when read.
QString ProjectFolder();
// While a project file is written or read, its paths are relative to that file's own folder, which
// is another than the open project's when the project is saved elsewhere or another one is read.
// Sets that folder for the calling thread (empty: none, the open project's folder again) and
// returns the one set before.
QString SetProjectFileFolder(const QString &folder);
// Relative to the project file's folder (the open project's when none is set) when path is
// absolute and contains the folder's text.
QString MakeProjectRelativePath(const QString &path);
// A relative path resolved against the project file's folder (the open project's when none is
// set, when there is one); others unchanged.
QString MakeProjectAbsolutePath(const QString &path);
