/*
 * Gives callers blocking calls to a link that is served by a worker on its own thread, and lets
 * the user extend a wait that ran out. Send passes the command to the worker; on a time-out it may
 * ask through the GUI worker, store the new limit and go on waiting. The default time-out is
 * shared by these steps and the persistent settings.
 */
#include "vendortool/link/TclConsole.h"

#include "foundation/app/AppPersistentSettings.h"
#include "vendortool/link/TclConsoleGuiWorker.h"

#include <QCoreApplication>

const char *const TclConsole::TimeoutKey = "VivadoInt/DefaultTimeout";
const char *const TclConsole::PingCommand = "veldrix_ping";
const char *const TclConsole::PongText = "veldrix_pong";

TclConsole::TclConsole(QObject *parent) : QObject(parent)
{
    m_guiWorker = new TclConsoleGuiWorker();
    // Moved to the application's thread because Qt allows widgets only there, while Send may be
    // called from another.
    if (QCoreApplication::instance())
        m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    m_worker = new TclConsoleWorker();
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("TclConsoleWorker"));
    m_thread.start(QThread::InheritPriority);
    connect(m_worker, qOverload<const QString &, quint32, bool>(&TclConsoleWorker::Log), this,
            qOverload<const QString &, quint32, bool>(&TclConsole::Log));
    connect(this, &TclConsole::RunThread, m_worker, &TclConsoleWorker::Run);
    // The worker already lives in the started thread, so the signal is queued and Run executes
    // there, not in the caller.
    emit RunThread();
    LoadTimeout();
}

TclConsole::~TclConsole()
{
    if (m_worker->HasSocket())
        m_worker->RequestDisconnect();
    if (m_thread.isRunning()) {
        // Stop comes before quit, since quit ends an event loop but does not interrupt a slot that
        // is still running.
        m_worker->Stop();
        m_thread.quit();
        if (!m_thread.wait(1000)) {
            m_thread.terminate();
            m_thread.wait(1000);
        }
    }
    delete m_worker;
    delete m_guiWorker;
}

int TclConsole::LoadTimeout()
{
    AppPersistentSettings settings;
    const int ms = settings.contains(QLatin1String(TimeoutKey))
                       ? settings.value(QLatin1String(TimeoutKey)).toInt()
                       : DefaultTimeoutMs;
    m_defaultTimeout = ms;
    return ms;
}

void TclConsole::SaveTimeout(int ms)
{
    m_defaultTimeout = ms;
    AppPersistentSettings settings;
    settings.setValue(QLatin1String(TimeoutKey), ms);
}

void TclConsole::VivadoLinkTimeoutChanged(int ms)
{
    // Changes the value in memory only; SaveTimeout also writes it to the settings.
    m_defaultTimeout = ms;
}

qint32 TclConsole::Connect(const QString &address, int port)
{
    // Checked before the narrowing cast, which would turn 65616 into port 80.
    if (port <= 0 || port > 0xffff)
        return -1;
    return m_worker->RequestConnect(address, quint16(port));
}

void TclConsole::Disconnect()
{
    if (m_worker->HasSocket())
        m_worker->RequestDisconnect();
}

qint32 TclConsole::Send(const QString &command, QString *reply, int timeoutMs, bool interactive)
{
    if (timeoutMs == -1)
        timeoutMs = m_defaultTimeout;
    qint32 result = m_worker->RequestSend(command, reply, timeoutMs);
    while (result == ReplyTimedOut && interactive) {
        // The question shows the default time-out, even when this call was given its own limit.
        const int current = m_defaultTimeout;
        const TclConsoleGuiWorker::RetryChoice choice = m_guiWorker->AskRetryFromAnyThread(current);
        if (!choice.retry)
            break;
        emit Log(QStringLiteral("Changed Vivado link timeout from %1 to %2.")
                     .arg(choice.oldText, choice.newText),
                 0, false);
        SaveTimeout(choice.timeoutMs);
        // The command is still running in Vivado: wait on for its reply, never send it twice.
        result = m_worker->RequestWait(reply, choice.timeoutMs);
    }
    const bool ping = command == QLatin1String(PingCommand);
    // A command still unanswered here, refused by the user or not interactive, leads to a
    // reconnect; a ping that timed out does not.
    if (result == ReplyTimedOut && !ping)
        m_worker->RequestReconnect();
    // Ping text is cut out of other commands' replies, but kept for a ping, whose caller gets it
    // as the reply.
    if (reply && !ping)
        reply->remove(QLatin1String(PongText));
    return result;
}
