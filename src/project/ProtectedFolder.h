#pragma once

#include <QString>

// Folders whose content an insertion run must never delete when it empties its output folder: a
// root folder, and every folder that is or holds the user's home folder or the open project's
// folder ("Project/Path"). Paths are compared after "." and ".." are resolved and, for folders that
// exist, after symbolic links are followed, so another spelling of the same folder is caught too.

// The reason the folder is refused as an output folder ("The output folder \"%1\" is a root
// folder.", "... is or holds the home folder.", "... is or holds the project folder."), or an
// empty text when it may be used.
QString ProtectedOutputFolderReason(const QString &folder);
