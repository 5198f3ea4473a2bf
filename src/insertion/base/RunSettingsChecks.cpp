#include "insertion/base/RunSettingsChecks.h"

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBRunInsertion.h"
#include "project/ProtectedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RunSettingsChecks {

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");

} // namespace

quint32 CheckInstanceName(const CfgDBRunInsertion &run)
{
    if (!run.IpInstanceName().isEmpty())
        return 0;
    VelMsgBox::critical(nullptr, QStringLiteral("No Instance Name Specified."),
                        QStringLiteral("No %1 instance name defined.\n").arg(IpName)
                            + QStringLiteral("Please specify an instance name before generaring and IP."),
                        QMessageBox::Ok, QMessageBox::NoButton);
    return NoInstanceName;
}

quint32 CheckOutputFolder(int flow, const CfgDBRunInsertion &run, const LogFunction &log)
{
    if (flow != 1)
        return 0;
    const QString folder = run.OutputPath();
    if (folder.isEmpty()) {
        VelMsgBox::critical(nullptr, QStringLiteral("No Output Folder Specified."),
                            QStringLiteral("No output folder defined.\n")
                                + QStringLiteral("Please select an output folder before generaring and IP."),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return NoOutputFolder;
    }

    // The run may empty the folder: one that is or holds something the user keeps is never used,
    // whoever answers the questions below (a script or switched-off boxes answer Yes).
    const QString protectedReason = ProtectedOutputFolderReason(folder);
    if (!protectedReason.isEmpty()) {
        log(protectedReason
                + QStringLiteral("\nThe %1 generation never deletes the content of such a folder; "
                                 "please select another output folder.")
                      .arg(IpName),
            2, true);
        return OutputFolderNotEmpty;
    }

    QDir dir(folder);
    if (!dir.exists()) {
        const QMessageBox::StandardButton answer = VelMsgBox::question(
            nullptr, QStringLiteral("Output Folder Doesn't Exist."),
            QStringLiteral("Output folder \"%1\" doesn't exist.\n\n").arg(folder)
                + QStringLiteral("Press Yes to create the folder and continue.\n")
                + QStringLiteral("Press No to abort."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes)
            return OutputFolderMissing;
        if (!QDir().mkpath(folder)) {
            VelMsgBox::critical(nullptr, QString(), QStringLiteral("Failed to create output folder."),
                                QMessageBox::Ok, QMessageBox::NoButton);
            return OutputFolderNotCreated;
        }
    }

    // Hidden entries are not listed: a folder holding only such entries counts as empty.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (entries.isEmpty())
        return 0;
    const QMessageBox::StandardButton answer = VelMsgBox::question(
        nullptr, QStringLiteral("Output Folder Isn't Empty."),
        QStringLiteral("Output folder \"%1\" isn't empty.\n\n").arg(folder)
            + QStringLiteral("Press Yes to delete the folder content and continue.\n")
            + QStringLiteral("Press No to abort."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        log(QStringLiteral("The %1 generation can not continue without deleting exisitng files "
                           "from the output folder.")
                .arg(IpName),
            2, true);
        return OutputFolderNotEmpty;
    }
    bool allRemoved = true;
    for (const QFileInfo &entry : entries) {
        // A link is removed itself: the folder it points to is not the output folder's content.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        allRemoved = allRemoved && removed;
    }
    return allRemoved ? 0 : OutputFolderNotEmptied;
}

} // namespace RunSettingsChecks
