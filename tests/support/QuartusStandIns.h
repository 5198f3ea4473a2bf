#pragma once

// The stand-ins of the Quartus command-line tools (tools/standins: quartus/bin64 and qsys/bin) as
// tests use them: the tool folder in the saved settings, the switches in the environment, and the
// log of every start and end that the stand-ins append to $VELDRIX_STANDIN_LOG.

#include "foundation/app/AppPersistentSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

namespace QuartusStandIns {

inline QString Root()
{
    return QStringLiteral(VEL_SOURCE_DIR "/tools/standins");
}

// The folder that holds quartus_sh and quartus_cdb in a tree rooted at root.
inline QString Bin64(const QString &root = Root())
{
    return root + QStringLiteral("/quartus/bin64");
}

// Copies the stand-in tree into folder (created; its path may hold blanks and brackets) with the
// files' permissions, and returns the copy's bin64 folder.
inline QString CopyTree(const QString &folder)
{
    QDirIterator it(Root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = folder + QLatin1Char('/') + QDir(Root()).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(source, target);
        QFile::setPermissions(target, QFile::permissions(source));
    }
    return Bin64(folder);
}

// The saved tool folder that the Quartus steps read.
inline void SetToolFolder(const QString &bin64)
{
    AppPersistentSettings settings;
    settings.setValue(QStringLiteral("Quartus/Path"), bin64);
}

// Another Quartus installation in folder, whose quartus, quartus_sh and quartus_cdb each append
// their name to the file marker and fail: a run that starts any of them leaves its trace there.
// Returns its bin64 folder.
inline QString OtherInstallation(const QString &folder, const QString &marker)
{
    const QString bin64 = folder + QStringLiteral("/quartus/bin64");
    QDir().mkpath(bin64);
    for (const QString &tool : {QStringLiteral("quartus"), QStringLiteral("quartus_sh"), QStringLiteral("quartus_cdb")}) {
        const QString path = bin64 + QLatin1Char('/') + tool;
        QString quoted = marker;
        quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        TestFiles::Write(path, QStringLiteral("#!/bin/sh\necho %1 >> '%2'\nexit 1\n").arg(tool, quoted).toUtf8());
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    return bin64;
}

// Sets environment variables for the stand-ins the test starts and restores them when it ends.
class Environment
{
public:
    ~Environment()
    {
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    void Set(const char *name, const QByteArray &value)
    {
        if (!m_before.contains(name))
            m_before.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, value);
    }

private:
    QMap<QByteArray, QByteArray> m_before;
};

// One line of the stand-in log.
struct Call
{
    QString event; // "start" or "end"
    QString tool;
    qint64 pid = 0;
    qint64 ms = 0;
    QString cwd;       // start only
    QStringList args;  // start only
    int code = -1;     // end only
};

inline QList<Call> ReadLog(const QString &path)
{
    QList<Call> calls;
    const QByteArray bytes = TestFiles::Read(path);
    if (bytes == "<missing>")
        return calls;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        Call call;
        call.event = fields.at(0);
        call.tool = fields.at(1);
        call.pid = fields.at(2).toLongLong();
        call.ms = fields.at(3).toLongLong();
        if (call.event == QLatin1String("start")) {
            call.cwd = fields.at(4);
            call.args = fields.mid(5);
        } else {
            call.code = fields.at(4).toInt();
        }
        calls.append(call);
    }
    return calls;
}

// The starts of one tool, in order.
inline QList<Call> Starts(const QList<Call> &calls, const QString &tool)
{
    QList<Call> starts;
    for (const Call &c : calls) {
        if (c.event == QLatin1String("start") && c.tool == tool)
            starts.append(c);
    }
    return starts;
}

// Whether a process of that id still exists (a reaped one does not).
inline bool ProcessExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace QuartusStandIns
