/*
 * Runs an update check in two halves joined by an event. Start clears the old results and requests
 * the version file; Judge wakes when the download reports back, parses the body into a tree, looks
 * up this edition and system, and picks dialog, log line or silence. The m_going flag links the
 * halves: once Cancel has cleared it, a late Judge does nothing. A failed step does not end Judge
 * early, as its status is carried through to Finished. The address and time-out overrides are
 * shared by all checks in the process.
 */
#include "app/version/VersionCheck.h"

#include "app/OsInfo.h"
#include "app/version/VersionFileDownload.h"
#include "app/version/VersionFileParser.h"
#include "app/version/VersionInfoDialog.h"
#include "app/version/VersionReminder.h"
#include "app/version/VersionTree.h"
#include "app/WebAddresses.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/VelMsgBox.h"

#include <QStringList>
#include <QTemporaryFile>

namespace {

const char *const kFromVersionKey = "Version/Reminder/FromVersion";

QUrl &UrlOverride()
{
    static QUrl url;
    return url;
}

int &TimeoutOverride()
{
    static int ms = 0;
    return ms;
}

} // namespace

VersionCheck::VersionCheck(QObject *parent) : QObject(parent) {}

VersionCheck::~VersionCheck()
{
    Cancel();
}

void VersionCheck::SetVersionFileUrl(const QUrl &url)
{
    UrlOverride() = url;
}

QUrl VersionCheck::VersionFileUrl()
{
    // The address set in code wins over the environment, and the environment wins over the
    // built-in address.
    if (!UrlOverride().isEmpty())
        return UrlOverride();
    // Test runs of the whole program point the check at a local server.
    const QString fromEnvironment = qEnvironmentVariable("VELDRIX_VERSION_URL");
    if (!fromEnvironment.isEmpty())
        return QUrl(fromEnvironment);
    return QUrl(QLatin1String(WebAddresses::VersionFile));
}

void VersionCheck::SetDownloadTimeout(int ms)
{
    TimeoutOverride() = ms;
}

// Packs the three parts so that releases compare as plain numbers: "2.3.1" gives 0x020301, which
// is 131841. That order holds while minor and patch stay below 256. A part that is not a number
// counts as 0.
quint32 VersionCheck::PackRelease(const QString &release)
{
    const QStringList parts = release.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return 0;
    return (parts.at(0).toUInt() << 16) | (parts.at(1).toUInt() << 8) | parts.at(2).toUInt();
}

void VersionCheck::Start(bool interactive)
{
    Cancel();
    m_interactive = interactive;
    m_going = true;
    // The results are reset before the request goes out, so the accessors cannot report the
    // previous check's release while this one is under way.
    m_newer = false;
    m_announce = false;
    m_newestRelease.clear();
    m_newestBuild.clear();
    // The download object is made once and reused. Connecting it again on each Start would make
    // Judge run several times for one file.
    if (!m_download) {
        m_download = new VersionFileDownload(this);
        connect(m_download, &VersionFileDownload::downloaded, this, &VersionCheck::Judge);
    }
    // The time-out has to be set before Get, which starts its timer with the value it finds.
    m_download->SetTimeout(TimeoutOverride() > 0 ? TimeoutOverride() : VersionFileDownload::DefaultTimeoutMs);
    m_download->Get(VersionFileUrl());
}

void VersionCheck::Cancel()
{
    m_going = false;
    if (m_download)
        m_download->Cancel();
}

void VersionCheck::Judge()
{
    if (!m_going)
        return;
    AppPersistentSettings settings;
    VersionTree tree;
    quint32 result = 0;
    {
        // The body goes through a temporary file that is gone again before anything is shown, so
        // that no ending of the program (a signal's included) finds it.
        QTemporaryFile file;
        if (!file.open()) {
            result = TemporaryFileFailed;
        } else {
            file.write(m_download->Data());
            // The parser opens the file again by its name, so the bytes must have left this
            // object's buffer first.
            file.flush();
            VersionFileParser parser(&tree);
            result = parser.ParseFile(file.fileName());
        }
    }
    const OsInfo os;
    if (result == 0) {
        // Find compares text exactly, so the edition is put in lower case here and the version
        // file has to name its vendors that way.
        tree.Find(QString::fromLatin1(ProductInfo::VendorEdition).toLower(), os.ProductType(),
                  os.ProductVersion(), m_newestRelease, m_newestBuild);
        const quint32 packed = PackRelease(m_newestRelease);
        const quint32 build = m_newestBuild.toUInt();
        // The build number decides only between equal releases: with 2.3.1 build 40 running, 2.3.1
        // build 41 is newer, while 2.3.0 build 99 is not. An empty release packs to 0 and so is
        // never newer.
        m_newer = packed > ProductInfo::PackedVersion ||
                  (packed == ProductInfo::PackedVersion && build > quint32(ProductInfo::BuildNumber));
        if (m_newer) {
            if (!settings.contains(QLatin1String(kFromVersionKey))) {
                m_announce = true;
            } else {
                const QStringList stored =
                    settings.value(QLatin1String(kFromVersionKey)).toString().split(
                        QStringLiteral(" Build "));
                // The stored text looks like "2.3.1 Build 41" and splits into two parts. Text of
                // another shape counts as a different release, so the user is told again and the
                // entry is rewritten.
                m_announce = stored.size() != 2 || PackRelease(stored.at(0)) != packed ||
                             stored.at(1).toUInt() != build;
            }
            if (m_announce)
                settings.setValue(QLatin1String(kFromVersionKey),
                                  m_newestRelease + QStringLiteral(" Build ") + m_newestBuild);
        }
    }
    // This must be read before a dialog is shown, because the dialog's destructor stores a new
    // reminder time.
    const bool due = VersionReminder().IsReminderDue();
    if (m_interactive) {
        ShowDialog();
    } else if (m_newer) {
        if (m_announce || due)
            ShowDialog();
        else
            emit Log(QStringLiteral("New %1 version %2 (Build %3) available for download.")
                         .arg(QLatin1String(ProductInfo::Title), m_newestRelease, m_newestBuild),
                     1, false);
    }
    // Cleared before the signal, so that a slot on Finished sees the check as over and may call
    // Start; clearing it afterwards would wipe the new check's flag.
    m_going = false;
    emit Finished(result);
}

QString VersionCheck::Summary() const
{
    // The release alone decides whether anything was found. With no build the release stands by
    // itself, otherwise the text reads like "2.3.1 (Build 41)".
    const QString newest = m_newestRelease.isEmpty() ? QStringLiteral("???")
                           : m_newestBuild.isEmpty() ? m_newestRelease
                                                     : QStringLiteral("%1 (Build %2)").arg(m_newestRelease, m_newestBuild);
    const QString status = m_newestRelease.isEmpty() ? QStringLiteral("Unable to retrieve version information.")
                           : m_newer                 ? QStringLiteral("New version available.")
                                                     : QStringLiteral("Up to date.");
    QString text = QStringLiteral("Current version : %1 (%2)\nNewest version : %3\nStatus : %4")
                       .arg(ProductInfo::VersionString(), ProductInfo::BuildText(), newest, status);
    if (m_newer)
        text += QStringLiteral("\nThe newest software version can be downloaded at %1.")
                    .arg(QLatin1String(WebAddresses::Download));
    return text;
}

void VersionCheck::ShowDialog()
{
    // Nobody may see the dialog (a run nobody watches, or the scripts' "dialogs false"): its content
    // goes out as a box's would, and the reminder period does not restart.
    if (!VelMsgBox::ShowDialogs()) {
        // Leaving before the dialog is constructed is what keeps the reminder time unchanged.
        VelMsgBox::information(nullptr, QStringLiteral("Software Updates"), Summary());
        return;
    }
    VersionInfoDialog dialog(nullptr);
    dialog.SetUpToDate(!m_newer);
    dialog.SetCurrentVersion(ProductInfo::VersionString());
    dialog.SetCurrentBuild(ProductInfo::BuildText());
    dialog.SetNewVersion(m_newestRelease);
    dialog.SetNewBuild(m_newestBuild.isEmpty() ? QString()
                                               : QStringLiteral("Build %1").arg(m_newestBuild));
    dialog.exec();
}
