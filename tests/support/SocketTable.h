#pragma once

// The machine's socket table as "ss" lists it, to see which address a socket is bound to and
// whether datagrams wait unread in it.

#include <QProcess>
#include <QStringList>

namespace SocketTable {

struct Entry
{
    QString local;   // "127.0.0.1:45454"
    int receiveQueue; // bytes waiting to be read
};

// The sockets bound to the port: UDP ones (-uln) or listening TCP ones (-ltn).
inline QList<Entry> OnPort(bool udp, quint16 port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Hn"), udp ? QStringLiteral("-ul") : QStringLiteral("-lt")});
    ss.waitForFinished(30000);
    QList<Entry> entries;
    const QString suffix = QStringLiteral(":%1").arg(port);
    for (const QString &line : QString::fromLocal8Bit(ss.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() < 5 || !columns.at(3).endsWith(suffix))
            continue;
        entries.append({columns.at(3), columns.at(1).toInt()});
    }
    return entries;
}

} // namespace SocketTable
