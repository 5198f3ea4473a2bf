/*
 * Copies a database file and then its configuration file into a folder, reading both from the
 * local disk or through the remote service, as the database's class decides. Copy settles the
 * names and the kind of source, and CopyOne moves the bytes of one file into a WholeFile that
 * takes the destination's name only on Commit. The first failing file ends the run, and a database
 * copy already committed stays.
 */
#include "viewer/panel/database/DatabaseFileCopy.h"

#include "foundation/files/VelFileLocal.h"
#include "foundation/files/VelFileRemote.h"
#include "foundation/files/WholeFile.h"
#include "sigdb/read/SdfFile.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "viewer/config/file/CfgFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

qint32 CopyOne(VelFile *source, const QString &destinationName, bool local, QString *why)
{
    // Copying a file onto itself would empty it before it is read.
    if (local) {
        // Canonical paths see through links and relative parts. They are empty for a file that
        // does not exist, hence the test below: two missing files must not count as the same one.
        const QString from = QFileInfo(source->fileName()).canonicalFilePath();
        const QString to = QFileInfo(destinationName).canonicalFilePath();
        if (!from.isEmpty() && from == to)
            return DatabaseFileCopy::SameFile;
    }
    // A folder of that name takes no copy: known before a byte is read.
    if (QFileInfo(destinationName).isDir()) {
        *why = qt_error_string(EISDIR);
        return DatabaseFileCopy::CannotOpen;
    }
    if (!source->open(QIODevice::ReadOnly))
        return DatabaseFileCopy::CannotOpen;
    // Written beside an older copy and renamed over it once whole and synced.
    WholeFile destination(destinationName);
    if (!destination.Open()) {
        source->close();
        *why = destination.ErrorString();
        return DatabaseFileCopy::CannotOpen;
    }
    std::vector<char> buffer(static_cast<size_t>(DatabaseFileCopy::ChunkBytes));
    // The size is read once: 2621440 bytes go as two chunks of 1048576 and one of 524288. An empty
    // file skips the loop and is still committed.
    qint64 remaining = source->size();
    qint32 result = DatabaseFileCopy::Copied;
    while (remaining > 0) {
        const qint64 chunk = qMin(remaining, DatabaseFileCopy::ChunkBytes);
        const qint64 n = source->read(buffer.data(), chunk);
        // Covers a read error, -1, as well as a source that has become shorter than the size taken
        // above.
        if (n != chunk) {
            result = DatabaseFileCopy::ShortRead;
            break;
        }
        if (!destination.Write(buffer.data(), n)) {
            result = DatabaseFileCopy::WriteFailed;
            break;
        }
        remaining -= n;
    }
    source->close();
    // Commit runs only after the whole source has arrived, so a partial copy never replaces an
    // older one.
    if (result == DatabaseFileCopy::Copied && !destination.Commit())
        result = DatabaseFileCopy::WriteFailed;
    destination.Cancel();
    *why = destination.ErrorString();
    return result;
}

} // namespace

qint32 DatabaseFileCopy::Copy(const SdfFile *database, const CfgFile *cfg, const QString &folder, QString *why)
{
    QString reason;
    if (why == nullptr)
        why = &reason;
    why->clear();
    if (database == nullptr)
        return Copied;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return NoFolder;

    QString databaseName;
    RemoteFileService *service = nullptr;
    bool local = true;
    // A database of neither class leaves the name empty, so the loop skips it and treats the
    // configuration file as local.
    if (dynamic_cast<const SdfFileLocal *>(database) != nullptr) {
        databaseName = database->getFileName();
    } else if (auto *remote = dynamic_cast<const SdfFileRemote *>(database)) {
        databaseName = database->getFileName();
        service = remote->GetRemoteService();
        local = false;
    }

    const QString names[2] = {databaseName, cfg != nullptr ? cfg->getFileName() : QString()};
    for (int pass = 0; pass < 2; ++pass) {
        if (names[pass].isEmpty())
            continue;
        std::unique_ptr<VelFile> source;
        if (local)
            source = std::make_unique<VelFileLocal>();
        else
            source = std::make_unique<VelFileRemote>(service);
        source->setFileName(names[pass]);
        // Nothing to back up of a configuration that was never written.
        if (pass == 1 && !source->exists())
            continue;
        // Only the last part of the source path is kept: /data/run1.sdf copied into /backup
        // becomes /backup/run1.sdf.
        const QString destination = QDir(folder).filePath(QFileInfo(source->fileName()).fileName());
        QString failure;
        const qint32 result = CopyOne(source.get(), destination, local, &failure);
        if (result != Copied) {
            if (!failure.isEmpty())
                *why = QStringLiteral("%1: %2").arg(destination, failure);
            return result;
        }
    }
    return Copied;
}
