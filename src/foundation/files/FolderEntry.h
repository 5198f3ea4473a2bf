#pragma once

class QFileInfo;

// Removes one entry of a folder: a symbolic link itself (never what it leads to), a folder with
// its content (links in it as links), any other entry as a file. Whether it is gone.
bool RemoveFolderEntry(const QFileInfo &entry);
