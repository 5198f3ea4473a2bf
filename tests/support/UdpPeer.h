#pragma once

// Runs tools/standins/udp_peer.py (the UDP half of the Vivado-side package) for a test. Waits for
// its output keep the test thread's event loop running, so an endpoint on that thread answers.

#include "support/Waits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class UdpPeer
{
public:
    bool Start()
    {
        // Debian's interpreter itself: a version manager's wrapper in PATH can take seconds to start.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        m_process.start(python,
                        {QStringLiteral(VEL_SOURCE_DIR "/tools/standins/udp_peer.py")});
        if (!m_process.waitForStarted(Waits::ReplyMs))
            return false;
        const QString line = NextLine();
        if (!line.startsWith(QLatin1String("listening ")))
            return false;
        m_port = quint16(line.mid(10).toUInt());
        return m_port != 0;
    }

    ~UdpPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(Waits::ReplyMs))
            m_process.kill();
    }

    // Sends a command and waits for its acknowledgement; datagrams printed meanwhile are kept.
    bool Command(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        for (;;) {
            const QString line = NextLine();
            if (line.isNull())
                return false;
            if (line == QStringLiteral("sent ") + command)
                return true;
            m_datagrams << line;
        }
    }

    // The next datagram the peer received, decoded; an empty object when none came in time.
    QJsonObject NextDatagram()
    {
        while (m_datagrams.isEmpty()) {
            const QString line = NextLine();
            if (line.isNull())
                return QJsonObject();
            if (!line.startsWith(QLatin1String("sent ")))
                m_datagrams << line;
        }
        return QJsonDocument::fromJson(m_datagrams.takeFirst().toUtf8()).object();
    }

    quint16 Port() const { return m_port; }
    qint64 Pid() const { return m_process.processId(); }

private:
    QString NextLine()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            if (m_process.state() != QProcess::Running || timer.elapsed() > Waits::ReplyMs)
                return QString();
            QEventLoop loop;
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
            QObject::connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                             &loop, &QEventLoop::quit);
            guard.start(1000);
            if (!m_process.canReadLine())
                loop.exec();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QStringList m_datagrams;
    quint16 m_port = 0;
};
