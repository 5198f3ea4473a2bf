#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class VersionFileDownload;

// Tells the user when a newer release of the program exists for this vendor edition and
// operating system: downloads the maker's version file, finds the release it names, compares it
// with this build and shows the software-updates dialog, logs one Warning line, or stays silent.
// The download never holds the program up: Start returns at once, and the check goes on when the
// file has come (or the time-out has run out). Its temporary file exists only while the file is
// read, between two events. Where no dialog may be shown, what the dialog would say goes out as a
// message box's text does there (VelMsgBox), and the reminder stays as it was.
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 TemporaryFileFailed = 0x80010802;

    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    // Starts one check; Finished follows with 0 or the status of a failed step, once the user has
    // seen what there is to see (the dialog closed, the line logged, or nothing).
    void Start(bool interactive);
    // Ends a check whose download is still going: it shows and logs nothing, and Finished does not
    // come (the object's end does the same). A check past its download ends as it would.
    void Cancel();
    // True from Start until Finished or Cancel.
    bool IsGoing() const { return m_going; }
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
    void Finished(quint32 status);

private:
    // The check's steps after the download: read the file, compare, tell the user.
    void Judge();
    // The dialog's content as text.
    QString Summary() const;

    VersionFileDownload *m_download = nullptr;
    bool m_interactive = false;
    bool m_going = false;
    bool m_newer = false;
    bool m_announce = false;
    QString m_newestRelease;
    QString m_newestBuild;
};
