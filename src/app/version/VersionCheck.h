#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Tells the user when a newer release of the program exists for this vendor edition and
// operating system: downloads the maker's version file, finds the release it names, compares it
// with this build and shows the software-updates dialog, logs one Warning line, or stays silent.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 TemporaryFileFailed = 0x80010802;

    explicit VersionCheck(QObject *parent = nullptr);

    // Returns 0 or the status of a failed step (the user sees the dialog or nothing).
    quint32 Check(bool interactive);
    void ShowDialog();

    bool Newer() const { return m_newer; }
    bool Announce() const { return m_announce; }
    QString NewestRelease() const { return m_newestRelease; }
    QString NewestBuild() const { return m_newestBuild; }

    // (major << 16) | (minor << 8) | patch of "major.minor.patch" (parts not masked); 0 unless
    // the text has exactly three parts.
    static quint32 PackRelease(const QString &release);

    // Where the version file comes from and how long its download may take; tests point them at
    // a local server (an empty address or a time-out of 0 restores the defaults). Without an
    // address set here, VELDRIX_VERSION_URL in the environment replaces the maker's address.
    static void SetVersionFileUrl(const QUrl &url);
    static QUrl VersionFileUrl();
    static void SetDownloadTimeout(int ms);

signals:
    void Log(const QString &text, quint32 type, bool msgBox);
    void Log(const QString &text, quint32 type);

private:
    bool m_newer = false;
    bool m_announce = false;
    QString m_newestRelease;
    QString m_newestBuild;
};
