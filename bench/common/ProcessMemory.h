#pragma once

// The benchmark programs' view of their own memory: values of /proc/self/status and a reset of
// the peak resident set.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <time.h>

namespace ProcessMemory {

// A "Key:" line of /proc/self/status in KiB (VmRSS:, VmHWM:), -1 when it cannot be read.
inline qint64 StatusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix(key);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// What the resident set consists of, in KiB: anonymous and file-backed pages (/proc/self/status),
// and the allocator's view - bytes handed out, bytes free in its arenas (resident or not), bytes
// of large blocks mapped on their own, and its arenas' count.
inline QString RssBreakdown()
{
    const struct mallinfo2 heap = mallinfo2();
    int arenas = 0;
    // malloc_info lists one <heap> per arena; counted here rather than parsed in full.
    if (FILE *out = tmpfile()) {
        malloc_info(0, out);
        rewind(out);
        char line[512];
        while (fgets(line, sizeof line, out) != nullptr) {
            if (strstr(line, "<heap nr=") != nullptr)
                ++arenas;
        }
        fclose(out);
    }
    return QStringLiteral("anon %1 file %2 | malloc in use %3 free %4 mmapped %5, %6 arenas")
        .arg(StatusKb("RssAnon:"))
        .arg(StatusKb("RssFile:"))
        .arg(qint64(heap.uordblks + heap.hblkhd) / 1024)
        .arg(qint64(heap.fordblks) / 1024)
        .arg(qint64(heap.hblkhd) / 1024)
        .arg(arenas);
}

// Starts the peak resident set (VmHWM) again from the current one.
inline void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// CPU time (user + system, all threads) the process has used so far, in seconds. The difference
// over a run is what the run cost, whatever else the machine was doing meanwhile.
inline double CpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1.0;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time the calling thread has used so far, in seconds.
inline double ThreadCpuSeconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return -1.0;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace ProcessMemory
