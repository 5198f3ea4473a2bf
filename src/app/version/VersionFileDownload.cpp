#include "app/version/VersionFileDownload.h"

#include <QNetworkReply>
#include <QNetworkRequest>

VersionFileDownload::VersionFileDownload(QObject *parent) : QObject(parent)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &VersionFileDownload::fileDownloaded);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        Drop();
        emit downloaded();
    });
}

VersionFileDownload::~VersionFileDownload()
{
    Cancel();
}

void VersionFileDownload::Get(const QUrl &url)
{
    Cancel();
    m_reply = m_manager.get(QNetworkRequest(url));
    // A body beyond the bound is not a version file: stop reading it.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > MaxBodyBytes)
            reply->abort();
    });
    m_timer.start(m_timeoutMs);
}

bool VersionFileDownload::IsGoing() const
{
    return !m_reply.isNull();
}

void VersionFileDownload::Cancel()
{
    Drop();
}

void VersionFileDownload::Drop()
{
    m_timer.stop();
    m_data.clear();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply && reply->isRunning())
        reply->abort();
}

void VersionFileDownload::fileDownloaded(QNetworkReply *reply)
{
    reply->deleteLater();
    // A reply dropped at a time-out or a cancel finishes here too.
    if (reply != m_reply)
        return;
    m_timer.stop();
    m_reply = nullptr;
    // Neither the error nor the HTTP status is looked at: whatever body the reply carries is the
    // version file, as far as it goes.
    m_data = reply->readAll();
    if (m_data.size() > MaxBodyBytes)
        m_data.clear();
    emit downloaded();
}
