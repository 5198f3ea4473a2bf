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

void VersionCheck::SetVersionFileUrl(const QUrl &url)
{
    UrlOverride() = url;
}

QUrl VersionCheck::VersionFileUrl()
{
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

quint32 VersionCheck::PackRelease(const QString &release)
{
    const QStringList parts = release.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return 0;
    return (parts.at(0).toUInt() << 16) | (parts.at(1).toUInt() << 8) | parts.at(2).toUInt();
}

quint32 VersionCheck::Check(bool interactive)
{
    AppPersistentSettings settings;
    VersionTree tree;
    QTemporaryFile file;
    quint32 result = 0;
    if (!file.open()) {
        file.close();
        result = TemporaryFileFailed;
    } else {
        {
            VersionFileDownload download(this);
            download.SetFileName(file.fileName());
            if (TimeoutOverride() > 0)
                download.SetTimeout(TimeoutOverride());
            download.Get(VersionFileUrl());
        }
        VersionFileParser parser(&tree);
        result = parser.ParseFile(file.fileName());
        file.close();
    }
    const OsInfo os;
    if (result == 0) {
        tree.Find(QString::fromLatin1(ProductInfo::VendorEdition).toLower(), os.ProductType(),
                  os.ProductVersion(), m_newestRelease, m_newestBuild);
        const quint32 packed = PackRelease(m_newestRelease);
        const quint32 build = m_newestBuild.toUInt();
        m_newer = packed > ProductInfo::PackedVersion ||
                  (packed == ProductInfo::PackedVersion && build > quint32(ProductInfo::BuildNumber));
        if (m_newer) {
            if (!settings.contains(QLatin1String(kFromVersionKey))) {
                m_announce = true;
            } else {
                const QStringList stored =
                    settings.value(QLatin1String(kFromVersionKey)).toString().split(
                        QStringLiteral(" Build "));
                m_announce = stored.size() != 2 || PackRelease(stored.at(0)) != packed ||
                             stored.at(1).toUInt() != build;
            }
            if (m_announce)
                settings.setValue(QLatin1String(kFromVersionKey),
                                  m_newestRelease + QStringLiteral(" Build ") + m_newestBuild);
        }
    }
    const bool due = VersionReminder().IsReminderDue();
    if (interactive) {
        ShowDialog();
    } else if (m_newer) {
        if (m_announce || due)
            ShowDialog();
        else
            emit Log(QStringLiteral("New %1 version %2 (Build %3) available for download.")
                         .arg(QLatin1String(ProductInfo::Title), m_newestRelease, m_newestBuild),
                     1, false);
    }
    return result;
}

void VersionCheck::ShowDialog()
{
    VersionInfoDialog dialog(nullptr);
    dialog.SetUpToDate(!m_newer);
    dialog.SetCurrentVersion(ProductInfo::VersionString());
    dialog.SetCurrentBuild(ProductInfo::BuildText());
    dialog.SetNewVersion(m_newestRelease);
    dialog.SetNewBuild(m_newestBuild.isEmpty() ? QString()
                                               : QStringLiteral("Build %1").arg(m_newestBuild));
    dialog.exec();
}
