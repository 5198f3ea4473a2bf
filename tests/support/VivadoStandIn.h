#pragma once

// Runs tools/standins/vivado_user.tcl (the user's Vivado with its line server) for a test: with a
// design file, a transcript of every line it received, and its run-time switches.

#include "support/Waits.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

class VivadoStandIn
{
public:
    static QString Script() { return QStringLiteral(VEL_SOURCE_DIR "/tools/standins/vivado_user.tcl"); }
    static QString Design(const QString &name)
    {
        return QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/vivado/") + name;
    }

    // Starts the stand-in; false (with the reason in Error()) when it does not come up.
    bool Start(const QString &design = QString())
    {
        m_transcript = m_folder.path() + QStringLiteral("/transcript.txt");
        QStringList arguments{Script(), QStringLiteral("-transcript"), m_transcript};
        if (!design.isEmpty())
            arguments << QStringLiteral("-design") << design;
        m_process.setProgram(QStringLiteral("tclsh"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(Waits::ReplyMs)) {
            m_error = m_process.errorString();
            return false;
        }
        const QString line = ReadLine();
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^port (\\d+)$")).match(line);
        if (!match.hasMatch()) {
            m_error = QStringLiteral("no port: ") + line + QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
        m_port = match.captured(1).toInt();
        return true;
    }

    // Starts the stand-in on a design given as the text of a design file.
    bool StartWithDesign(const QString &designText)
    {
        const QString path = m_folder.path() + QStringLiteral("/design.tcl");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(designText.toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write ") + path;
            return false;
        }
        file.close();
        return Start(path);
    }

    ~VivadoStandIn() { Stop(); }

    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(Waits::ReplyMs);
    }

    // Sets a switch and waits for its acknowledgement.
    bool Switch(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        return ReadLine() == QStringLiteral("ok ") + line;
    }

    // The transcript's lines so far.
    QStringList Transcript() const
    {
        QFile file(m_transcript);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The received lines of the transcript (the "connN: " prefix taken off).
    QStringList Received() const
    {
        QStringList lines;
        static const QRegularExpression received(QStringLiteral("^conn\\d+: (.*)$"));
        for (const QString &line : Transcript()) {
            const QRegularExpressionMatch match = received.match(line);
            if (!match.hasMatch())
                continue;
            lines << match.captured(1);
        }
        return lines;
    }

    // The received commands: every received line but the keep-alive's pings, which the link sends
    // on its own clock.
    QStringList Commands() const
    {
        QStringList lines = Received();
        lines.removeAll(QStringLiteral("veldrix_ping"));
        return lines;
    }

    int Port() const { return m_port; }
    QString Error() const { return m_error; }
    QProcess &Process() { return m_process; }
    QString Folder() const { return m_folder.path(); }

private:
    QString ReadLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(Waits::ReplyMs))
                return QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_transcript;
    QString m_error;
    int m_port = 0;
};
