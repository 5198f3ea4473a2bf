#pragma once

// A folder in which no file can be written, as long as the object lives: its write permission is
// taken away, and, for the super-user (whom permissions do not stop), it is made immutable where
// the file system allows it. Locked() tells whether it could be locked.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

class LockedFolder
{
public:
    explicit LockedFolder(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (::geteuid() == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_locked = ::access(QFile::encodeName(path).constData(), W_OK) != 0;
    }
    ~LockedFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool Locked() const { return m_locked; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_locked = false;
};
