#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;
class QUrl;

// Fetches the version file into a file. The wait runs a local event loop and ends when the reply
// is finished, when the time-out runs out, or when the application is asked to quit.
class VersionFileDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;
    // A version file is a few kilobytes; a longer body is cut off here.
    static constexpr qint64 MaxBodyBytes = 1024 * 1024;

    explicit VersionFileDownload(QObject *parent = nullptr);

    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // Sends one GET and returns 0 once whatever body the reply carried has been written (an
    // empty one after a failure, a time-out or a quit).
    int Get(const QUrl &url);
    QByteArray Data() const { return m_data; }

signals:
    void downloaded();

public slots:
    void fileDownloaded(QNetworkReply *reply);

private:
    QString m_fileName;
    QNetworkAccessManager m_manager;
    QByteArray m_data;
    bool m_done = false;
    int m_timeoutMs = DefaultTimeoutMs;
};
