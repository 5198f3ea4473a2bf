#pragma once

#include <QString>

class CfgFile;
class SdfFile;

// Backup copy of an open database: its .sdf and .cfg files copied into a folder under their own
// names, a megabyte at a time.
class DatabaseFileCopy
{
public:
    enum Result : qint32 {
        Copied = 0,
        NoFolder = -1,
        ShortRead = -2,
        WriteFailed = -3,
        CannotOpen = -4,    // a source that cannot be read or a destination that cannot be written
        SameFile = -5,      // the destination is the source itself
    };
    static constexpr qint64 ChunkBytes = 1048576;

    // cfg may be null (no configuration file object); a configuration file that does not exist
    // is not copied. Stops at the first failure; a failed file leaves any older copy of it byte
    // for byte. why (when given) gets the file that could not be written and the system's reason
    // ("<folder>/x.sdf: No space left on device"), empty for other failures.
    static qint32 Copy(const SdfFile *database, const CfgFile *cfg, const QString &folder, QString *why = nullptr);
};
