#include "app/shutdown/SignalExit.h"

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/SingleInstanceGuard.h"
#include "app/shutdown/RunningWork.h"
#include "foundation/files/WorkFolder.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/text/ListedInWords.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

SignalExit::SignalExit(QObject *parent) : QObject(parent)
{
    connect(&m_signals, &TerminationSignals::Received, this, &SignalExit::End);
}

void SignalExit::SetWindow(MainWindow *window)
{
    m_window = window;
}

QString SignalExit::Report(const QString &signalName, const QStringList &runs, const QList<ToolProcess::Running> &tools,
                           const QStringList &folders)
{
    QStringList stopped = runs;
    for (const ToolProcess::Running &tool : tools)
        stopped.append(QStringLiteral("the tool %1 (process %2)").arg(tool.program).arg(tool.pid));
    QStringList removed;
    QStringList kept;
    for (const QString &folder : folders)
        (QFileInfo::exists(folder) ? kept : removed).append(QDir::toNativeSeparators(folder));

    const auto inWords = [](const QStringList &items) { return ListedInWords(items, QStringLiteral("and")); };
    QStringList parts;
    if (!stopped.isEmpty())
        parts.append(QStringLiteral("stopped ") + inWords(stopped));
    if (!removed.isEmpty())
        parts.append(QStringLiteral("removed the work folder%1 %2")
                         .arg(removed.size() > 1 ? QStringLiteral("s") : QString(), inWords(removed)));
    if (!kept.isEmpty())
        parts.append(QStringLiteral("could not remove the work folder%1 %2")
                         .arg(kept.size() > 1 ? QStringLiteral("s") : QString(), inWords(kept)));
    if (parts.isEmpty())
        parts.append(QStringLiteral("nothing was running"));
    return QStringLiteral("Ended by %1: %2.").arg(signalName, parts.join(QStringLiteral("; ")));
}

void SignalExit::End(int signal)
{
    // Nothing may wait for an answer now: what the ending runs report goes to the log alone.
    VelMsgBox::SetShowDialogs(false);
    // A signal that comes while the window is being destroyed must not reach into its pages: what
    // the window still runs then ends with the process, its tools and work folders as below.
    MainWindow *window = m_window && !m_window->IsBeingDestroyed() ? m_window.data() : nullptr;
    RunningWork work(window ? window->InsertionRun() : nullptr, window ? window->DebuggingPage() : nullptr,
                     window ? window->CaptureEngine() : nullptr);
    QStringList runs = work.Describe();
    // The script of the command line ends with the program: it is stopped too.
    if (window && !window->RunningScript().isEmpty())
        runs.prepend(QStringLiteral("the script \"%1\"").arg(QDir::toNativeSeparators(window->RunningScript())));
    const QStringList folders = WorkFolder::Paths();
    // The tools first: a run waiting for its tool ends as soon as the tool has, and none starts
    // another.
    const QList<ToolProcess::Running> tools = ToolProcess::StopAll();
    work.StopAndWait(StopWaitMs);
    WorkFolder::RemoveAll();

    const QString report = Report(TerminationSignals::Name(signal), runs, tools, folders);
    if (window && window->Log())
        window->Log()->Log(report, 1);
    const QByteArray line = report.toLocal8Bit() + '\n';
    std::fflush(stdout);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    SingleInstanceGuard::instance().Release();
    // Nothing else is left to wind down that the signal's own ending would not have left either;
    // the threads still going end with the process.
#ifdef Q_OS_UNIX
    ::_exit(128 + signal);
#else
    std::_Exit(128 + signal);
#endif
}
