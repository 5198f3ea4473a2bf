#pragma once

// Processes of the machine as tests look at them.

#include <QFile>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace Processes {

// The process's start time (in clock ticks since boot), which tells it from a later process given
// the same id; empty when there is no such process.
inline QByteArray StartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    // Fields after the name, from the state (field 3) on; the start time is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(22 - 3);
}

// Generous bound for a process that must end at once (it was killed, or its tool was); only
// reached when it never does.
constexpr int EndsWithinMs = 20000;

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

// The processes a test row started, killed when the row ends however it ends, so that a failing
// row leaves none behind for the rows after it. A call into the code under test that must not
// wait on them gets a time limit: should it still wait after that, they are killed, which lets it
// return, and the call counts as not returned.
class Reaper
{
public:
    Reaper() = default;
    Reaper(const Reaper &) = delete;
    Reaper &operator=(const Reaper &) = delete;
    ~Reaper() { KillAll(); }

    void Add(qint64 pid)
    {
        if (pid > 0)
            m_pids.append({pid, StartTime(pid)});
    }

    // Runs call; false when it had not returned by itself within ms.
    bool ReturnsWithin(int ms, const std::function<void()> &call)
    {
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false;
        bool killed = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!returned.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; })) {
                killed = true;
                KillAll();
            }
        });
        call();
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        returned.notify_one();
        watchdog.join();
        return !killed;
    }

private:
    // Only the processes added: an id taken by a later process is left alone.
    void KillAll()
    {
        for (const Started &process : m_pids)
            if (!process.start.isEmpty() && StartTime(process.pid) == process.start)
                ::kill(pid_t(process.pid), SIGKILL);
    }

    struct Started
    {
        qint64 pid;
        QByteArray start;
    };
    QList<Started> m_pids;
};

} // namespace Processes
