#pragma once

// What each of the process's threads has cost so far, summed over threads of one name: CPU time
// and how often they went to sleep (voluntary context switches). The difference of two snapshots
// shows which stage of a pipeline used the processor and which kept waiting for the others,
// whatever else the machine was doing meanwhile.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace ThreadCpu {

struct Cost
{
    double cpuSeconds = 0;
    qint64 sleeps = 0;
};

using Snapshot = QMap<QString, Cost>;

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline Snapshot Take()
{
    Snapshot out;
    const QString base = QStringLiteral("/proc/self/task");
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QStringList tasks = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        const QString dir = base + QLatin1Char('/') + task;
        const QString name = QString::fromUtf8(ReadAll(dir + QStringLiteral("/comm")).trimmed());
        Cost cost;
        // Run time in nanoseconds where the kernel keeps it, else utime + stime in ticks.
        const QByteArray schedstat = ReadAll(dir + QStringLiteral("/schedstat"));
        if (!schedstat.isEmpty()) {
            cost.cpuSeconds = schedstat.split(' ').value(0).toDouble() / 1e9;
        } else {
            const QByteArray stat = ReadAll(dir + QStringLiteral("/stat"));
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            cost.cpuSeconds = (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick;
        }
        for (const QByteArray &line : ReadAll(dir + QStringLiteral("/status")).split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                cost.sleeps = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        Cost &sum = out[name];
        sum.cpuSeconds += cost.cpuSeconds;
        sum.sleeps += cost.sleeps;
    }
    return out;
}

// after - before per thread name (threads gone meanwhile count as 0 in after).
inline Snapshot Difference(const Snapshot &before, const Snapshot &after)
{
    Snapshot out;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const Cost b = before.value(it.key());
        Cost d;
        d.cpuSeconds = it.value().cpuSeconds - b.cpuSeconds;
        d.sleeps = it.value().sleeps - b.sleeps;
        if (d.cpuSeconds > 0 || d.sleeps > 0)
            out.insert(it.key(), d);
    }
    return out;
}

} // namespace ThreadCpu
