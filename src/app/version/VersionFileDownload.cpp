#include "app/version/VersionFileDownload.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

VersionFileDownload::VersionFileDownload(QObject *parent) : QObject(parent)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this,
            &VersionFileDownload::fileDownloaded);
}

int VersionFileDownload::Get(const QUrl &url)
{
    m_done = false;
    m_data.clear();
    QPointer<QNetworkReply> reply = m_manager.get(QNetworkRequest(url));
    QEventLoop loop;
    connect(this, &VersionFileDownload::downloaded, &loop, &QEventLoop::quit);
    // A body beyond the bound is not a version file: stop reading it.
    connect(reply.data(), &QNetworkReply::downloadProgress, &loop, [reply](qint64 received, qint64) {
        if (received > MaxBodyBytes && reply)
            reply->abort();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(m_timeoutMs);
    if (!m_done)
        loop.exec();
    if (!m_done && reply) {
        // Time-out or quit: the abort finishes the reply with an error and an empty body.
        reply->abort();
    }
    if (!m_done)
        fileDownloaded(nullptr);
    return 0;
}

void VersionFileDownload::fileDownloaded(QNetworkReply *reply)
{
    if (m_done)
        return;
    m_data = reply ? reply->readAll() : QByteArray();
    if (m_data.size() > MaxBodyBytes)
        m_data.clear();
    if (reply)
        reply->deleteLater();
    emit downloaded();
    QFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(m_data);
        file.close();
    }
    m_done = true;
}
