/*
 * Runs the Quartus Pro IP tools on the family folder and enters their results in the project
 * script. AddIpFilesToProject is reached from the base class's AddSourcesToProject: it runs the
 * scripts, lists the .ip files found afterwards, generates the memory ones and then writes their
 * assignments. Both tool runs go through RunPool, which starts processes up to the limit, polls
 * them and returns once all have ended or one could not be started. Results pass from one run to
 * the next as files in the folder, so generation cannot come before the scripts.
 */
#include "coregen/IPGenVhdlAltQPro.h"

#include "foundation/app/DbgCfgIni.h"
#include "foundation/platform/ToolProcess.h"
#include "insertion/base/TclFile.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <climits>
#include <memory>
#include <vector>

// The default leaves one processor free: 8 gives 7, and 1 still gives 1. A value that is present
// but not a positive number gives 1 instead of this default, and one above INT_MAX is cut to it.
int QsysMaxThreads(const QString &dbgCfgPath)
{
    int threads = qMax(1, QThread::idealThreadCount() - 1);
    if (const std::optional<QString> value = DbgCfgIni(dbgCfgPath).Value(QStringLiteral("MaxThreads"), DbgCfgIni::KeyMatch::LeadingWord)) {
        bool ok = false;
        const uint number = value->toUInt(&ok, 10);
        // 0 or a word would start no tool at all and the pool would wait for ever.
        threads = ok && number > 0 ? int(qMin<uint>(number, uint(INT_MAX))) : 1;
    }
    return threads;
}

IPGenVhdlAltQPro::IPGenVhdlAltQPro(TclFile *projectScript) : IPGenVhdlAlt(projectScript) {}

IPGenVhdlAltQPro::IPGenVhdlAltQPro(TclFile *projectScript, const QString &dbgCfgPath)
    : IPGenVhdlAlt(projectScript, dbgCfgPath)
{
}

void IPGenVhdlAltQPro::SetTimeouts(int startMs, int pollMs)
{
    m_startTimeoutMs = startMs > 0 ? startMs : StartTimeoutMs;
    m_pollIntervalMs = pollMs > 0 ? pollMs : PollIntervalMs;
}

// Goes up two folders from the EDA tool path and down into qsys/bin: "/q/quartus/bin" leads to
// "/q/qsys/bin".
QString IPGenVhdlAltQPro::ToolProgram(Tool tool) const
{
    return m_coreInsertion->RunInsertion()->EdaToolPath()
           + (tool == Tool::Script ? QStringLiteral("/../../qsys/bin/qsys-script") : QStringLiteral("/../../qsys/bin/qsys-generate"));
}

// Starts one process per name, each name being a file in the folder. The counter next tells how
// many were started and finished how many have ended; an empty list returns 0 without starting a
// tool.
quint32 IPGenVhdlAltQPro::RunPool(Tool tool, const QString &folder, const QStringList &names)
{
    const int limit = QsysMaxThreads(DbgCfgPath());
    const QString program = ToolProgram(tool);
    std::vector<std::unique_ptr<ToolProcess>> running;
    QStringList failed;
    int next = 0;
    int finished = 0;

    // Stops and reaps every tool still running: nothing is left behind when the pool gives up.
    auto stopAll = [&running] {
        for (const auto &process : running) {
            if (process->state() != QProcess::NotRunning) {
                process->KillGroup();
                // The wait has no time limit, so the pool is not cleared before the killed process
                // is gone.
                process->waitForFinished(-1);
            }
        }
        running.clear();
    };

    while (finished < names.size()) {
        // Tops the pool up before each look at it: with a limit of 3 and 5 names, three start at
        // once and the fourth follows when one of them has been taken out below.
        while (next < names.size() && int(running.size()) < limit) {
            const QString name = names.at(next++);
            auto process = std::make_unique<ToolProcess>();
            process->setObjectName(name);
            process->setWorkingDirectory(folder);
            // With merged channels the error output lands in the .stdout file as well.
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->setStandardOutputFile(QStringLiteral("%1/%2.stdout").arg(folder, name), QIODevice::Truncate);
            // The tool's output does not go here; the file is created or emptied so that no text
            // of an earlier run remains in it.
            QFile errors(QStringLiteral("%1/%2.stderr").arg(folder, name));
            if (errors.open(QIODevice::WriteOnly | QIODevice::Truncate))
                errors.close();
            const QStringList arguments = tool == Tool::Script
                                              ? QStringList{QStringLiteral("--script=%1/%2").arg(folder, name)}
                                              : QStringList{QStringLiteral("%1/%2").arg(folder, name), QStringLiteral("--synthesis")};
            process->Start(program, arguments, QIODevice::ReadWrite | QIODevice::Unbuffered);
            const bool started = process->waitForStarted(m_startTimeoutMs);
            // The process joins the pool before the start result is looked at, so stopAll covers
            // this one too.
            running.push_back(std::move(process));
            if (!started) {
                stopAll();
                EmitLog(QStringLiteral("Could not start %1 for %2.").arg(QDir::toNativeSeparators(program), name), 2, false);
                return LogError(ToolStartFailed);
            }
        }

        for (auto it = running.begin(); it != running.end();) {
            ToolProcess *process = it->get();
            if (process->state() != QProcess::NotRunning) {
                ++it;
                continue;
            }
            // Only qsys-script is judged. Its exit code 0 is not enough: the .ip file named after
            // the script must exist, so "mem.tcl" needs "mem.ip". A generate run counts as
            // finished however it ended.
            if (tool == Tool::Script) {
                const QString name = process->objectName();
                QString base = name;
                base.chop(4); // ".tcl"
                const bool made = QFile::exists(QStringLiteral("%1/%2.ip").arg(folder, base));
                if (!made) {
                    QFile::remove(QStringLiteral("%1/%2.qsf").arg(folder, base));
                    QFile::remove(QStringLiteral("%1/%2.qpf").arg(folder, base));
                }
                if (!made || process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
                    failed << name;
            }
            // Erasing destroys the process object and yields the next position, which is why the
            // loop header does not advance.
            it = running.erase(it);
            ++finished;
        }
        if (finished == names.size())
            break;
        QThread::msleep(ulong(m_pollIntervalMs));
        // QProcess learns through the event loop that its process has ended. Without this call
        // state() could stay at running and the pool would keep waiting.
        QCoreApplication::processEvents();
    }

    if (!failed.isEmpty()) {
        // The tools end in no fixed order, and sorting gives the same message for the same
        // failures. The remaining scripts have run by now, so the message names all that failed.
        failed.sort();
        EmitLog(QStringLiteral("qsys-script did not make the IP variant of %1 (its messages are in the .stdout file).")
                    .arg(failed.join(QStringLiteral(", "))),
                2, false);
        return LogError(IpFileMissing);
    }
    return 0;
}

quint32 IPGenVhdlAltQPro::RunQsysScript(const QString &folder, const QStringList &scripts)
{
    return RunPool(Tool::Script, folder, scripts);
}

quint32 IPGenVhdlAltQPro::RunQsysGenerate(const QString &folder, const QStringList &ipFiles)
{
    return RunPool(Tool::Generate, folder, ipFiles);
}

quint32 IPGenVhdlAltQPro::AddIpFilesToProject(const QString &familyFolder)
{
    const QDir dir(familyFolder);
    QStringList scripts;
    for (const QString &name : dir.entryList({QStringLiteral("*.tcl")}, QDir::Files, QDir::Name)) {
        // Takes the filled scripts only; a name with "_x.tcl" marks a template.
        if (!name.contains(QLatin1String("_x.tcl")))
            scripts << name;
    }
    if (const quint32 status = RunQsysScript(familyFolder, scripts))
        return status;
    QStringList memories;
    // Listed only now because the scripts just run make these files. Variants with vdr_refclk_div
    // or vdr_xcvr_ in their name are neither generated nor assigned here.
    for (const QString &name : dir.entryList({QStringLiteral("*.ip")}, QDir::Files, QDir::Name)) {
        if (!name.contains(QLatin1String("vdr_refclk_div")) && !name.contains(QLatin1String("vdr_xcvr_")))
            memories << name;
    }
    // An empty list would pass through RunPool as a success and leave the project without memory
    // IP, so it is an error here.
    if (memories.isEmpty()) {
        EmitLog(QStringLiteral("No memory IP variant was made in %1.").arg(QDir::toNativeSeparators(familyFolder)), 2, false);
        return LogError(IpFileMissing);
    }
    if (const quint32 status = RunQsysGenerate(familyFolder, memories))
        return status;
    // Written after both tool runs have succeeded, so a failed run leaves no IP_FILE line in the
    // script.
    for (const QString &name : memories)
        m_script->WriteLine(QStringLiteral("set_global_assignment -name IP_FILE %1").arg(TclFile::QuotedWord(familyFolder + QLatin1Char('/') + name)));
    m_script->WriteNewLines(1);
    return 0;
}
