#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkReply;
class QUrl;

// Fetches the version file while the event loop goes on: Get returns at once, and downloaded()
// follows once, when the reply is finished or the time-out has run out (then with an empty body).
// Cancel, or the object's end, ends a download still going without a word.
class VersionFileDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;
    // A version file is a few kilobytes; a longer body is cut off here.
    static constexpr qint64 MaxBodyBytes = 1024 * 1024;

    explicit VersionFileDownload(QObject *parent = nullptr);
    ~VersionFileDownload() override;

    // For the next Get.
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // Sends one GET (a download still going is cancelled first).
    void Get(const QUrl &url);
    void Cancel();
    // True from Get until downloaded() or Cancel.
    bool IsGoing() const;
    // The body of the last reply: empty after a failure, a time-out or a cancel.
    QByteArray Data() const { return m_data; }

signals:
    void downloaded();

public slots:
    void fileDownloaded(QNetworkReply *reply);

private:
    // Takes the reply going off this download and aborts it (its finish is no longer ours).
    void Drop();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_data;
    int m_timeoutMs = DefaultTimeoutMs;
};
