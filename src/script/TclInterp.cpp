#include "script/TclInterp.h"

#include "script/ScriptCmdHandler.h"
#include "script/TclInterpThread.h"
#include "script/TclLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <tcl.h>

namespace {

// How long the interpreter thread may take to stop (deleting the interpreter included), and to
// end after it was terminated when it did not.
constexpr unsigned long kThreadStopMs = 10000;
constexpr unsigned long kThreadEndMs = 1000;

constexpr QEventLoop::ProcessEventsFlags kWaitFlags =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents;

} // namespace

TclInterp::TclInterp() : m_worker(TclInterpThread::Instance()), m_thread(new QThread())
{
    TclLibrary::Initialize();
    m_thread->setObjectName(QStringLiteral("TclInterpThread"));
    m_worker->moveToThread(m_thread);

    connect(m_worker, &TclInterpThread::ClearConsole, this, &TclInterp::ClearConsole);
    connect(this, &TclInterp::StartTread, m_worker, &TclInterpThread::Start);
    connect(this, &TclInterp::StopTread, m_worker, &TclInterpThread::Stop);
    connect(this, &TclInterp::EvalSignal, m_worker, &TclInterpThread::Eval);
    connect(this, &TclInterp::EvalFileSignal, m_worker, &TclInterpThread::EvalFile);
    connect(m_worker, &TclInterpThread::TclErrorInfo, this, &TclInterp::TclErrorInfo);
    connect(m_worker, &TclInterpThread::TclCmdDone, this, &TclInterp::TclCmdDone);
    connect(m_worker, &TclInterpThread::AppendText, this, &TclInterp::AppendText);
    connect(m_worker, &TclInterpThread::ThreadStopped, this, &TclInterp::ThreadStopped);
    connect(m_worker, &TclInterpThread::Exit, this, &TclInterp::Exit);

    qRegisterMetaType<ScriptCmd>("ScriptCmd");
    qRegisterMetaType<ScriptCmdReply>("ScriptCmdReply");
    // The one blocking connection: the interpreter thread waits until the GUI thread has
    // executed the command and written the reply it passed by reference.
    connect(m_worker, &TclInterpThread::ExecuteVeldrixCmd, this, &TclInterp::ExecuteVeldrixCmd,
            Qt::BlockingQueuedConnection);

    m_thread->start(QThread::InheritPriority);
    emit StartTread();
}

TclInterp::~TclInterp()
{
    // The owner may be half destroyed (the console goes with the main window): no events are
    // served here, so no slot of a going object runs. The worker needs nothing of this thread
    // to stop: it no longer waits on it for commands, and it ends its thread itself.
    disconnect(m_worker, &TclInterpThread::ExecuteVeldrixCmd, this, &TclInterp::ExecuteVeldrixCmd);
    m_stopped = false;
    emit StopTread();
    if (!m_thread->wait(kThreadStopMs)) {
        m_thread->terminate();
        m_thread->wait(kThreadEndMs);
    }
    m_worker->StopSeen();
    delete m_thread;
}

void TclInterp::SetRootHandler(QObject *root)
{
    m_rootHandler = dynamic_cast<ScriptCmdHandler *>(root);
    if (root && root->metaObject()->indexOfSignal("MessageChannel(QString)") >= 0)
        connect(root, SIGNAL(MessageChannel(QString)), this, SIGNAL(MessageChannel(QString)),
                Qt::UniqueConnection);
}

void TclInterp::SetHistory(const QStringList *history)
{
    m_worker->SetHistory(history);
}

int TclInterp::Eval(const char *script, QString &result)
{
    QString errorInfo;
    return Eval(script, result, errorInfo);
}

int TclInterp::Eval(const char *script, QString &result, QString &errorInfo)
{
    Pending pending;
    m_pending.append(&pending);
    m_worker->EvalPosted();
    emit EvalSignal(script);
    return Wait(pending, result, errorInfo);
}

int TclInterp::EvalFile(const QString &path, QString &result, QString &errorInfo)
{
    Pending pending;
    m_pending.append(&pending);
    m_worker->EvalPosted();
    emit EvalFileSignal(path);
    return Wait(pending, result, errorInfo);
}

int TclInterp::Wait(Pending &pending, QString &result, QString &errorInfo)
{
    // A plain wait on events: a local event loop would return at once once the application is
    // quitting (the exit command), while the script is still running.
    while (!pending.done)
        QCoreApplication::processEvents(kWaitFlags);
    result = pending.result;
    errorInfo = pending.errorInfo;
    return pending.code;
}

int TclInterp::CommandComplete(const char *text)
{
    return Tcl_CommandComplete(text);
}

void TclInterp::TclCmdDone(int code, const QString &result)
{
    m_lastCode = code;
    m_lastResult = result;
    if (m_pending.isEmpty())
        return;
    Pending *pending = m_pending.takeFirst();
    pending->code = code;
    pending->result = result;
    pending->done = true;
}

void TclInterp::ExecuteVeldrixCmd(const ScriptCmd &command, ScriptCmdReply &reply)
{
    m_worker->CommandSeen();
    ScriptCmd cmd(command);
    if (m_rootHandler) {
        m_rootHandler->Execute(cmd, reply);
    } else {
        reply.SetCode(-1);
        reply.SetMessage(QStringLiteral("Unknown context \"%1\"").arg(cmd.Path()));
    }
    m_worker->ReplyWritten();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TclInterp::TclErrorInfo(const QString &errorInfo)
{
    // It comes just before the end of the evaluation it belongs to.
    if (!m_pending.isEmpty())
        m_pending.first()->errorInfo = errorInfo;
}

void TclInterp::ThreadStopped()
{
    m_stopped = true;
}

void TclInterp::Exit(int status)
{
    if (m_ownerHandlesExit) {
        emit ExitRequested(status);
        return;
    }
    QCoreApplication::exit(status);
}
