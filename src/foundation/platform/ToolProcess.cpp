#include "foundation/platform/ToolProcess.h"

#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// The tools that run, from every thread. The mutex is recursive: Start holds it while QProcess
// starts the tool, and a start refused at once (no program, no fork) reports FailedToStart from
// within, which takes the tool off the record under the same mutex.
struct Record
{
    QRecursiveMutex mutex;
    QHash<const ToolProcess *, ToolProcess::Running> running;
    bool stopped = false;
};

Record &TheRecord()
{
    static Record record;
    return record;
}

void KillGroupOf(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0)
        return;
    // The group first: the tool's children must not outlive it; then the tool itself, should it
    // have left the group.
    ::kill(-pid_t(pid), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
#else
    Q_UNUSED(pid);
#endif
}

} // namespace

ToolProcess::ToolProcess(QObject *parent) : QProcess(parent)
{
    connect(this, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &ToolProcess::Forget);
    connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Forget();
    });
}

ToolProcess::~ToolProcess()
{
    if (state() != QProcess::NotRunning) {
        KillGroup();
        waitForFinished();
    }
    Forget();
}

void ToolProcess::Start(const QString &program, const QStringList &arguments, OpenMode mode)
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    if (record.stopped) {
        lock.unlock();
        setProgram(program);
        setArguments(arguments);
        setErrorString(tr("The program is ending: \"%1\" was not started.").arg(program));
        emit errorOccurred(QProcess::FailedToStart);
        return;
    }
    // Under the lock: StopAll either finds this tool on the record or runs before it starts.
    start(program, arguments, mode);
    m_pid = processId();
    if (m_pid <= 0)
        return;
#ifdef Q_OS_UNIX
    // The child makes its own group too (setupChildProcess); whichever comes first, the group
    // exists once Start returns.
    ::setpgid(pid_t(m_pid), pid_t(m_pid));
#endif
    record.running.insert(this, Running{QFileInfo(program).fileName(), m_pid});
}

void ToolProcess::KillGroup()
{
    if (state() == QProcess::NotRunning)
        return;
    KillGroupOf(m_pid > 0 ? m_pid : processId());
    kill();
}

QList<ToolProcess::Running> ToolProcess::StopAll()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    record.stopped = true;
    const QList<Running> tools = record.running.values();
    for (const Running &tool : tools)
        KillGroupOf(tool.pid);
    return tools;
}

QList<ToolProcess::Running> ToolProcess::RunningTools()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    return record.running.values();
}

void ToolProcess::setupChildProcess()
{
#ifdef Q_OS_UNIX
    ::setpgid(0, 0);
#endif
}

void ToolProcess::Forget()
{
    Record &record = TheRecord();
    QMutexLocker lock(&record.mutex);
    record.running.remove(this);
}
