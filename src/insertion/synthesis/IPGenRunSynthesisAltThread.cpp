/*
 * Runs the two Quartus tools one after the other on the worker thread and turns their output into
 * log lines. Start prepares the folders, runs the mapping and then the edition's ExportPartition,
 * each step only if the one before returned 0, and emits Done at the end. Both tools go through
 * RunProcess, which polls flags set by the process slots and pumps events, so that output and a
 * queued Cancel are handled while a tool works. Error lines from both tools collect in one list
 * until the next Start.
 */
#include "insertion/synthesis/IPGenRunSynthesisAltThread.h"

#include "foundation/platform/ExecutableName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

IPGenRunSynthesisAltThread::IPGenRunSynthesisAltThread()
    : QObject(nullptr)
{
}

IPGenRunSynthesisAltThread::~IPGenRunSynthesisAltThread()
{
    // The tool goes with every process it started.
    delete m_process;
}

// Returns the level and strips the level word from the line in place. The word must stand at the
// very start; other lines stay unchanged and count as level 0. "Error (12): text" becomes "(12):
// text" with level 2, because the colon is removed only when nothing but blanks stands between it
// and the word.
uint IPGenRunSynthesisAltThread::ClassifyLine(QString &line)
{
    static const struct
    {
        const char *word;
        uint level;
    } kinds[] = {{"Info", 0}, {"Warning", 1}, {"Error", 2}};
    for (const auto &kind : kinds) {
        const QLatin1String word(kind.word);
        if (line.startsWith(word)) {
            // The log names the level itself: the word goes, and so does the colon the tool put
            // after it ("Info: text" is logged as Info with "text", not ": text").
            line.remove(0, word.size());
            int text = 0;
            while (text < line.size() && line.at(text) == QLatin1Char(' '))
                ++text;
            if (text < line.size() && line.at(text) == QLatin1Char(':'))
                line.remove(0, text + 1);
            while (line.startsWith(QLatin1Char(' ')))
                line.remove(0, 1);
            return kind.level;
        }
    }
    return 0;
}

void IPGenRunSynthesisAltThread::Start(const QString &scriptPath, const QString &toolFolder, int startTimeoutMs)
{
    m_scriptPath = scriptPath;
    m_quartusFolder.setPath(toolFolder);
    m_startTimeoutMs = startTimeoutMs;
    m_result = 0;
    // The worker is reused, so the flag, the half line and the errors of the previous run have to
    // go first.
    m_cancelled = false;
    m_partialLine.clear();
    m_errorLines.clear();
    m_result = PrepareFolders();
    if (m_result == 0)
        m_result = RunMapping();
    if (m_result == 0)
        m_result = ExportPartition();
    // Emitted after a failure as well: the waiting Run has no time limit and would otherwise go on
    // until cancelled.
    emit Done();
}

void IPGenRunSynthesisAltThread::Cancel()
{
    // The flag keeps a later RunProcess from starting its tool; the kill ends the one at work.
    // This slot gets its turn when RunProcess handles events.
    m_cancelled = true;
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->KillGroup();
}

quint32 IPGenRunSynthesisAltThread::PrepareFolders()
{
    // The output folder is the parent of the script's folder: "/w/scripts/ip_project.tcl" gives
    // "/w/scripts", then "/w", and the tools work in "/w/quartus".
    m_outputFolder.setPath(QFileInfo(m_scriptPath).absolutePath());
    m_outputFolder.setPath(QDir::cleanPath(m_outputFolder.absoluteFilePath(QStringLiteral(".."))));
    m_workingFolder.setPath(QStringLiteral("%1/%2").arg(m_outputFolder.path(), QStringLiteral("quartus")));
    // An existing folder is kept with its contents. mkdir makes one level only, so the output
    // folder itself must exist.
    if (!m_workingFolder.exists() && !m_outputFolder.mkdir(QStringLiteral("quartus")))
        return WorkingFolderFailed;
    return 0;
}

quint32 IPGenRunSynthesisAltThread::RunMapping()
{
    const QString program = ExecutablePath(m_quartusFolder.path(), QStringLiteral("quartus_sh.exe"));
    // The path handed to Start serves only to find the output folder; the script named here is a
    // fixed one below it.
    const QStringList arguments{QStringLiteral("-t"),
                                QStringLiteral("%1/scripts/ip_project.tcl").arg(m_outputFolder.path())};
    QString text = QStringLiteral("Starting Quartus with:\n") + QStringLiteral("   command : %1").arg(program)
                   + QStringLiteral("   arguments : ");
    for (const QString &argument : arguments)
        text += argument + QLatin1Char(' ');
    // The joined text is for the log only. The process gets the list, so blanks in a path need no
    // quoting.
    emit Log(text, 0, false);
    return RunProcess(program, arguments, MappingFailed);
}

quint32 IPGenRunSynthesisAltThread::RunExport(const QStringList &arguments, const QString &partitionFile)
{
    const QString program = ExecutablePath(m_quartusFolder.path(), QStringLiteral("quartus_cdb.exe"));
    const quint32 rc = RunProcess(program, arguments, ExportFailed);
    if (rc != 0)
        return rc;
    // An export that ends well but leaves no partition file has failed all the same.
    return QFileInfo(m_workingFolder.filePath(partitionFile)).isFile() ? 0 : ExportFailed;
}

quint32 IPGenRunSynthesisAltThread::RunProcess(const QString &program, const QStringList &arguments,
                                               quint32 errorCode)
{
    // A cancel that came during the mapping stops the export here, before a process exists.
    if (m_cancelled)
        return errorCode;
    // These flags describe one process and are reset for the export too; a leftover m_finished
    // would end its wait at once.
    m_started = false;
    m_startFailed = false;
    m_finished = false;
    m_normalExit = true;
    m_exitCode = 0;

    // Created on the worker thread, so its signals are delivered by the processEvents calls below.
    m_process = new ToolProcess;
    m_process->setWorkingDirectory(m_workingFolder.path());
    // Only standard output is read and classified; standard error is discarded.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::started, this, &IPGenRunSynthesisAltThread::ProcessStarted);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &IPGenRunSynthesisAltThread::ProcessFinished);
    connect(m_process, &QProcess::errorOccurred, this, &IPGenRunSynthesisAltThread::ProcessError);
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            &IPGenRunSynthesisAltThread::ReadStandardOutput);
    m_process->Start(program, arguments, QIODevice::ReadWrite | QIODevice::Unbuffered);

    QElapsedTimer clock;
    clock.start();
    // Ends when the process reports its start, when it reports that it cannot start, or when the
    // limit has passed.
    while (!m_started && !m_startFailed && clock.elapsed() <= m_startTimeoutMs) {
        QThread::msleep(PollMs);
        QCoreApplication::processEvents();
    }
    quint32 rc = 0;
    if (!m_started) {
        rc = errorCode;
    } else {
        // The run itself has no time limit. It ends when the tool exits or when Cancel kills it,
        // which also brings the finished signal.
        while (!m_finished) {
            QThread::msleep(PollMs);
            QCoreApplication::processEvents();
        }
        // Fetches what is still buffered, so that the final lines are counted before the result is
        // decided.
        ReadStandardOutput();
        // The tool's last line may end without a line end: it counts all the same.
        if (!m_partialLine.isEmpty()) {
            EmitLine(m_partialLine);
            m_partialLine.clear();
        }
        // A killed tool fails here as well, through its exit status or its exit code.
        rc = m_normalExit && m_exitCode == 0 ? 0 : errorCode;
    }
    // Cut off first, so that a tool killed below no longer calls the slots while it is waited for.
    m_process->disconnect(this);
    // Still true when the start limit passed but the process is alive after all; it must be gone
    // before the object is deleted.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->KillGroup();
        m_process->waitForFinished(-1);
    }
    delete m_process;
    // Cancel and ReadStandardOutput test this pointer, so it must not keep the deleted process.
    m_process = nullptr;
    return rc;
}

void IPGenRunSynthesisAltThread::ReadStandardOutput()
{
    if (!m_process)
        return;
    QByteArray bytes = m_process->readAllStandardOutput();
    // Whatever follows a NUL byte in this chunk is dropped.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString chunk = QString::fromLatin1(bytes);
    int from = 0;
    for (int end = chunk.indexOf(QLatin1Char('\n')); end >= 0;
         end = chunk.indexOf(QLatin1Char('\n'), from)) {
        // Chunks can break anywhere: "Info: a\nWar" emits "Info: a" and keeps "War", which the
        // next chunk "ning: b\n" completes to "Warning: b".
        m_partialLine += chunk.midRef(from, end - from);
        EmitLine(m_partialLine);
        m_partialLine.clear();
        from = end + 1;
    }
    m_partialLine += chunk.midRef(from);
}

// Takes a copy because ClassifyLine shortens it. Error lines are stored without their level word,
// and Run lists them in its failure message.
void IPGenRunSynthesisAltThread::EmitLine(QString line)
{
    const uint level = ClassifyLine(line);
    emit Log(line, level, false);
    if (level == 2)
        m_errorLines.append(line);
}

void IPGenRunSynthesisAltThread::ProcessStarted()
{
    m_started = true;
}

void IPGenRunSynthesisAltThread::ProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    m_exitCode = exitCode;
    m_normalExit = status == QProcess::NormalExit;
    m_finished = true;
}

void IPGenRunSynthesisAltThread::ProcessError(QProcess::ProcessError error)
{
    // Other errors, such as a crash, do not end the wait for the start; a crash is reported
    // through the finished signal.
    if (error == QProcess::FailedToStart)
        m_startFailed = true;
}
