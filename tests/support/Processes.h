#pragma once

// Processes of the machine as tests look at them.

#include <QFile>
#include <QString>

namespace Processes {

// Whether the process has ended: gone, or a zombie that only waits to be reaped.
inline bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // "<pid> (<name>) <state> ...": the name may hold anything, the state follows its last ')'.
    const int name = text.lastIndexOf(')');
    return name < 0 || text.mid(name + 2, 1) == "Z";
}

} // namespace Processes
