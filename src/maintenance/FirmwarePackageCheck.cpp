/*
 * Compares the firmware running on the connected probe with the images in a package and, if
 * needed, lets the user start a flash update. CheckProbeFirmware runs the whole sequence: unpack,
 * read the index, read the probe's registers, pick and check the two entries for its model,
 * decide, and open the dialog. The dialog's signal calls UpdateFirmware while the dialog is still
 * running, so the decisions, entries and unpacked folder are shared through members and must stay
 * unchanged until it closes. Status 0 means up to date or updated.
 */
#include "maintenance/FirmwarePackageCheck.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/Firmware.h"
#include "maintenance/FirmwareUpdateDialog.h"
#include "maintenance/PackageArchive.h"
#include "maintenance/flash/SPIFlash.h"
#include "probe/access/MMRAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextDocumentFragment>

namespace {

const QString Product = "VELDRIX Dashboard";

QString Downgrade()
{
    return QString("%1 contains a firmware version that is older that the probe's firmware.<br>").arg(Product)
           + QString("The probe has probably been updated with a newer version of the %1.<br>").arg(Product)
           + QString("Please download and install the latest %1.<br><br>").arg(Product);
}

} // namespace

FirmwarePackageCheck::FirmwarePackageCheck(MMRAccess *access, SPIFlash *flash, QObject *owner)
    : m_access(access), m_flash(flash), m_owner(owner)
{
}

FirmwarePackageCheck::~FirmwarePackageCheck() = default;

bool FirmwarePackageCheck::ProbeConnected() const
{
    AppRuntimeSettings *settings = AppRuntimeSettings::instance();
    return settings->contains("Probe/Connected") && settings->value("Probe/Connected").toBool();
}

// The file name goes in as a bare name and comes back as the full path used: m_packagePath if that
// is set, otherwise the name inside the application's directory.
quint32 FirmwarePackageCheck::ExtractPackage(QString &fileName, const QString &folder)
{
    fileName = m_packagePath.isEmpty() ? QString("%1/%2").arg(QCoreApplication::applicationDirPath(), fileName)
                                       : m_packagePath;
    if (!QFileInfo(fileName).isFile())
        return PackageMissing;
    PackageArchive archive;
    if (!archive.Extract(fileName, folder))
        return PackageBroken;
    return 0;
}

quint32 FirmwarePackageCheck::ReadFirmwareType(int &kind)
{
    if (!ProbeConnected())
        return NotConnected;
    quint16 value = 0;
    if (m_access->Read(251, &value) != 0)
        return TypeReadFailed;
    // Bit 15 tells the running image: set gives 1, the fallback (factory) firmware, and clear
    // gives 0, the application.
    kind = (value & 0x8000) ? 1 : 0;
    return 0;
}

quint32 FirmwarePackageCheck::ReadFirmwareVersion(Version &version)
{
    if (!ProbeConnected())
        return NotConnected;
    quint16 value = 0;
    if (m_access->Read(255, &value) != 0)
        return VersionReadFailed;
    // The register packs three fields: 4 bits of model, 4 of revision and 8 of build. A value of
    // 0x2315 gives model 2, revision 3 and build 21.
    version.model = value >> 12;
    version.revision = (value >> 8) & 0xF;
    version.build = value & 0xFF;
    return 0;
}

// A disabled entry passes unchecked, since it will not be written. An entry that only erases still
// needs an existing file, but its size does not matter. An image exactly as large as the region is
// accepted.
quint32 FirmwarePackageCheck::CheckImageFile(const Firmware *entry, qint64 regionBytes) const
{
    if (!entry->Enable())
        return 0;
    // The image must be one of the files extracted into the folder, and fit its flash region.
    const QString root = QDir::cleanPath(m_folder.path());
    const QString path = QDir::cleanPath(root + '/' + entry->FirmwareFile());
    const QFileInfo info(path);
    // cleanPath has already resolved any "..", so a name like "../x.bin" ends up outside the root
    // and fails the prefix test. The slash after the root matters: without it a sibling folder
    // whose name merely begins with the root's name would pass.
    if (entry->FirmwareFile().isEmpty() || !path.startsWith(root + '/') || !info.isFile() || info.isSymLink())
        return PackageCorrupted;
    if (!entry->EraseOnly() && (info.size() == 0 || info.size() > regionBytes))
        return PackageCorrupted;
    return 0;
}

quint32 FirmwarePackageCheck::Fail(quint32 status)
{
    emit Log(ReturnMessages::instance()->GetMessageWithId(status), 2, true);
    return status;
}

quint32 FirmwarePackageCheck::CheckProbeFirmware()
{
    QString package = "package.fu";
    if (!m_folder.isValid())
        return Fail(PackageBroken);
    if (const quint32 status = ExtractPackage(package, m_folder.path()))
        return Fail(status);
    if (const quint32 status = m_index.Read(m_folder.path() + "/index.xml"))
        return Fail(status);
    if (const quint32 status = ReadFirmwareType(m_runningKind))
        return Fail(status);
    if (const quint32 status = ReadFirmwareVersion(m_probe))
        return Fail(status);
    // Models 0 and 1 share the KR-4400 images. The entry pointers belong to m_index and last until
    // it is read or reset again.
    if (m_probe.model == 0 || m_probe.model == 1) {
        m_factory = m_index.Entry(FirmwareIndex::FactoryKr4400);
        m_application = m_index.Entry(FirmwareIndex::ApplicationKr4400);
    } else if (m_probe.model == 2) {
        m_factory = m_index.Entry(FirmwareIndex::FactoryKr8800);
        m_application = m_index.Entry(FirmwareIndex::ApplicationKr8800);
    } else {
        return Fail(InvalidHardware);
    }
    // Both images are checked before anything is decided, so a bad application image also prevents
    // a factory update.
    if (const quint32 status = CheckImageFile(m_factory, FactoryRegionBytes))
        return Fail(status);
    if (const quint32 status = CheckImageFile(m_application, ApplicationRegionBytes))
        return Fail(status);
    // An index entry has a revision and build but no model number, so the probe's own model is
    // filled in to make the versions comparable.
    m_packageFactory = {m_probe.model, int(m_factory->FpgaRevision()), int(m_factory->FpgaBuild())};
    m_packageApplication = {m_probe.model, int(m_application->FpgaRevision()), int(m_application->FpgaBuild())};

    QString note;
    DecideUpdates(note);
    if (m_upToDate)
        return 0;

    QString update;
    if (m_updateFactory)
        update = m_packageFactory.Text() + " (fallback)";
    if (m_updateApplication) {
        if (!update.isEmpty())
            update += ", ";
        update += m_packageApplication.Text() + " (application)";
    }
    const QString runningType = m_runningKind == 1 ? "Fallback" : "Application";

    FirmwareUpdateDialog dialog;
    // Nobody can watch the probe's flash being written, nor say yes to it: the firmware stays as
    // it is, and the probe cannot be used without the update.
    const QString plainNote = note.isEmpty() ? QString() : " " + QTextDocumentFragment::fromHtml(note).toPlainText();
    if (!VelMsgBox::MayOpenDialog(nullptr, dialog.windowTitle(),
                                  QString("An updated firmware version is available: the probe runs the %1 firmware "
                                          "%2, the firmware package holds %3.%4\nUpdate the probe's firmware?")
                                      .arg(runningType.toLower(), m_probe.Text(), update, plainNote),
                                  QString("Cancel; the firmware is not updated, and %1 does not connect to the probe "
                                          "without the update. Update it in the window (Tools > Connect Device).")
                                      .arg(Product))) {
        emit Log(ReturnMessages::instance()->GetMessageWithId(quint32(FirmwareUpdateDialog::UserAborted)), 2, false);
        return quint32(FirmwareUpdateDialog::UserAborted);
    }
    // UpdateFirmware names the current image through this pointer. It is set before exec, which
    // blocks until the dialog closes, and cleared afterwards because the dialog is a local object.
    m_dialog = &dialog;
    connect(&dialog, &FirmwareUpdateDialog::UpdateFirmware, this, &FirmwarePackageCheck::UpdateFirmware);
    const QMetaObject::Connection status =
        connect(m_flash, &SPIFlash::Status, &dialog, &FirmwareUpdateDialog::Status);
    dialog.SetVersions(runningType, m_probe.Text(), update, note);
    dialog.exec();
    const qint32 result = dialog.Result();
    disconnect(status);
    m_dialog = nullptr;

    if (result == 0) {
        emit Log("Firmware updated successfully."
                 "\nPlease close the application and powercycle the probe to finalise the update procedure.",
                 0, true);
    } else {
        emit Log(ReturnMessages::instance()->GetMessageWithId(quint32(result)), 2, false);
    }
    return quint32(result);
}

// Sets the two update flags from the running version, the package versions and each entry's rules.
// ForceUpdate sets the flag whatever the versions are; an older package image sets it only with
// AllowDowngrade, and otherwise adds the downgrade text to the note. Example: with the fallback
// running at the same version as the factory entry, both entries enabled and nothing forced, the
// factory image stays and the application is updated.
void FirmwarePackageCheck::DecideUpdates(QString &note)
{
    m_updateFactory = false;
    m_updateApplication = false;
    m_upToDate = false;
    note.clear();
    const QString downgrade = Downgrade();
    if (m_runningKind == 1)
        note += "<html><font color=\"red\">The probe is running the fallback firmware!<br></font></html>";
    const int p = m_probe.Order();
    if (m_factory && m_factory->Enable()) {
        m_updateFactory |= m_factory->ForceUpdate();
        // The version read from the probe is that of the running firmware, so it can be compared
        // with the factory image only while the fallback runs. With the application running,
        // ForceUpdate alone leads to a factory update.
        if (m_runningKind == 1) {
            const int f = m_packageFactory.Order();
            m_updateFactory |= p < f;
            if (f < p) {
                if (m_factory->AllowDowngrade())
                    m_updateFactory = true;
                else
                    note += downgrade;
            }
        }
    }
    if (m_application && m_application->Enable()) {
        m_updateApplication |= m_application->ForceUpdate();
        // While the fallback runs, the probe's version says nothing about the installed
        // application, so an enabled application image is written without a comparison.
        if (m_runningKind == 1) {
            m_updateApplication = true;
        } else {
            const int a = m_packageApplication.Order();
            m_updateApplication |= p < a;
            if (a < p) {
                if (m_application->AllowDowngrade())
                    m_updateApplication = true;
                else
                    note += downgrade;
            }
        }
    }
    if (m_updateFactory && m_updateApplication)
        note += "The fallback and application firmware needs to be updated.";
    else if (m_updateFactory)
        note += "The fallback firmware needs to be updated.";
    else if (m_updateApplication)
        note += "The application firmware needs to be updated.";
    m_upToDate = !m_updateFactory && !m_updateApplication;
}

// Runs from the dialog's signal and hands the outcome back through the reference. The file names
// were checked against the folder by CheckImageFile, and the flags come from DecideUpdates, so
// both must have run before.
void FirmwarePackageCheck::UpdateFirmware(qint32 &status)
{
    status = 0;
    QString message = "Firmware update succeeded.";
    quint32 level = 0;
    if (m_updateFactory) {
        if (m_dialog)
            m_dialog->SetImageName("Factory");
        status = m_flash->Program(m_folder.path() + '/' + m_factory->FirmwareFile(), FactoryAddress,
                                  m_factory->EraseOnly());
        if (status != 0) {
            message = "Factory firmware update failed!"
                      "\nThe probe will not start after a power cycle; keep it powered and connect again to "
                      "repeat the update.";
            level = 2;
        }
    }
    // After a failed factory update the application is left alone, and the factory's status and
    // message are the ones reported.
    if (status == 0 && m_updateApplication) {
        if (m_dialog)
            m_dialog->SetImageName("Application");
        status = m_flash->Program(m_folder.path() + '/' + m_application->FirmwareFile(), ApplicationAddress,
                                  m_application->EraseOnly());
        if (status != 0) {
            message = "Application firmware update failed!";
            level = 2;
        }
    }
    emit Log(message, level, true);
}
