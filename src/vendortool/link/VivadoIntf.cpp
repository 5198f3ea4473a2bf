/*
 * Runs Tcl commands in the linked Vivado one at a time and tracks whether the link is up, down or
 * resuming. Execute takes the command lock and goes through SendCommand to the console, and
 * ClassifyReply turns an error text into a failure code. Connect and Disconnect hold the same lock
 * for their whole sequence, so they call SendCommand directly; Execute would answer LinkBusy
 * there. A successful connect starts the keep-alive thread, whose signals then move the state
 * between up and resuming until StopPingThread ends it.
 */
#include "vendortool/link/VivadoIntf.h"

#include "foundation/app/AppArguments.h"
#include "foundation/text/TclQuote.h"
#include "foundation/messages/UserFeedback.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "vendortool/link/TclConsoleGuiWorker.h"
#include "vendortool/link/TempTclScript.h"
#include "vendortool/link/VivadoIntfGuiWorker.h"
#include "vendortool/link/VivadoPingWorker.h"

#include <QCoreApplication>
#include <QThread>

const char *const VivadoIntf::ErrorPrefix = "ERROR:";

namespace {

const char *const kProduct = "VELDRIX Dashboard";

} // namespace

VivadoIntf::VivadoIntf(CfgDB *project, QObject *parent)
    : QObject(parent), m_project(project), m_console(this),
      m_pingIntervalMs(VivadoPingWorker::IntervalMs),
      m_pingTimeoutMs(VivadoPingWorker::PingTimeoutMs)
{
    m_guiWorker = new VivadoIntfGuiWorker(this);
    // Queued calls run on the thread their receiver lives in, so the dialog helper is placed on
    // the application's thread.
    if (QCoreApplication::instance())
        m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(&m_console, qOverload<const QString &, quint32, bool>(&TclConsole::Log), this,
            qOverload<const QString &, quint32, bool>(&VivadoIntf::Log));
}

VivadoIntf::~VivadoIntf()
{
    // The owner disconnects first; a keep-alive still running must not outlive the console.
    StopPingThread();
    delete m_guiWorker;
}

void VivadoIntf::SetPingTimings(int intervalMs, int pingTimeoutMs)
{
    m_pingIntervalMs = intervalMs;
    m_pingTimeoutMs = pingTimeoutMs;
}

bool VivadoIntf::LockCommands()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    // The test needs no lock: only this thread ever stores its own id, so a match proves that it
    // is the holder. Waiting here would be waiting for itself, as std::timed_mutex is not
    // recursive.
    if (m_lockOwner == self)
        return false;
    if (VelMsgBox::IsGuiThread()) {
        // Serve the dialog the holder may be waiting for while this thread waits for it.
        while (!m_commandLock.try_lock_for(std::chrono::milliseconds(LockSliceMs))) {
            // Only queued calls to the two dialog helpers are delivered here. Other events stay
            // queued, so no new request can start on this thread while it waits.
            QCoreApplication::sendPostedEvents(m_console.GuiWorker(), QEvent::MetaCall);
            QCoreApplication::sendPostedEvents(m_guiWorker, QEvent::MetaCall);
        }
    } else {
        m_commandLock.lock();
    }
    m_lockOwner = self;
    return true;
}

void VivadoIntf::UnlockCommands()
{
    // The owner is cleared while the mutex is still held; done afterwards, it could wipe the id
    // that the next holder has just stored.
    m_lockOwner = nullptr;
    m_commandLock.unlock();
}

qint32 VivadoIntf::Execute(const QString &command, QString *reply, int timeoutMs)
{
    if (!LockCommands())
        return LinkBusy;
    const qint32 result = SendCommand(command, reply, timeoutMs);
    UnlockCommands();
    return result;
}

qint32 VivadoIntf::SourceScript(const QString &path)
{
    QString reply;
    return Execute(QStringLiteral("source -notrace ") + TclQuote(path), &reply, 0);
}

qint32 VivadoIntf::SourceText(const QString &script, QString *reply)
{
    // The script is deleted when this object goes out of scope. The reply pointer must not be
    // null, because it is what makes Execute wait for Vivado instead of returning right after the
    // write.
    TempTclScript file(QStringLiteral("veldrix_vivado"));
    if (!file.Write(script))
        return ScriptFileFailed;
    return Execute(QStringLiteral("source -notrace ") + TclQuote(file.FileName()), reply, 0);
}

qint32 VivadoIntf::GetHierarchySeparator(QString *separator)
{
    // Clearing first leaves no old value behind when the result is LinkBusy. After -1 the string
    // holds the "ERROR:" text, so check the result before using it.
    separator->clear();
    return Execute(QStringLiteral("get_hierarchy_separator"), separator, -1);
}

QString VivadoIntf::LastCommand() const
{
    const std::lock_guard<std::mutex> lock(m_lastLock);
    return m_lastCommand;
}

QString VivadoIntf::LastReply() const
{
    const std::lock_guard<std::mutex> lock(m_lastLock);
    return m_lastReply;
}

qint32 VivadoIntf::SendCommand(const QString &command, QString *reply, int timeoutMs)
{
    {
        // The command lock must be held by the caller. m_lastLock covers just the copy, so
        // LastCommand can be read while a long command runs; LastReply keeps the earlier reply if
        // this command fails to get one.
        const std::lock_guard<std::mutex> lock(m_lastLock);
        m_lastCommand = command;
    }
    const qint32 result = m_console.Send(command, reply, timeoutMs, true);
    if (result != 0 || !reply)
        return result;
    return ClassifyReply(*reply);
}

qint32 VivadoIntf::ClassifyReply(const QString &reply)
{
    {
        const std::lock_guard<std::mutex> lock(m_lastLock);
        m_lastReply = reply;
    }
    return reply.startsWith(QLatin1String(ErrorPrefix)) ? -1 : 0;
}

int VivadoIntf::Connect(const QStringList &addresses, int port)
{
    if (!LockCommands()) {
        emit ConnectAck(false);
        return LinkBusy;
    }
    DisconnectLocked();
    int result = -1;
    for (const QString &address : addresses) {
        result = m_console.Connect(address, port);
        if (result == 0)
            break;
    }
    if (result != 0) {
        emit UserFeedback::instance()->ShowLogMessage(tr("Failed to connect to Vivado!"), 2);
        emit ConnectAck(false);
        StopPingThread();
        MarkLinkDown();
        UnlockCommands();
        return result;
    }
    emit UserFeedback::instance()->ShowLogMessage(tr("Successfully connected to Vivado."), 0);
    emit ConnectAck(true);
    StartPingThread();
    EmitVivadoLinkUp();
    // The command lock is still held, so no Execute from another thread gets in before the limit
    // is lifted.
    RemoveCollectionLimit();
    UnlockCommands();
    return 0;
}

void VivadoIntf::ConnectFromArguments()
{
    ConnectFromArguments(*AppArguments::instance());
}

void VivadoIntf::ConnectFromArguments(const AppArguments &arguments)
{
    const QString address = arguments.IpAddress();
    const int port = arguments.PortNumber();
    if (address.isEmpty() || port == AppArguments::NoPort)
        return;
    Connect(QStringList{address}, port);
}

void VivadoIntf::Disconnect()
{
    if (!LockCommands())
        return;
    DisconnectLocked();
    UnlockCommands();
}

void VivadoIntf::DisconnectLocked()
{
    StopPingThread();
    // This must come before the console closes and MarkLinkDown clears the flag. Without a reply
    // pointer the send does not wait for an answer; a resuming link has m_linkUp false and skips
    // it.
    if (m_linkUp)
        SendCommand(QStringLiteral("close_server"), nullptr, -1);
    m_console.Disconnect();
    MarkLinkDown();
}

void VivadoIntf::RemoveCollectionLimit()
{
    QString reply;
    SendCommand(QStringLiteral("set_param tcl.collectionResultDisplayLimit 0"), &reply, -1);
}

void VivadoIntf::VivadoLinkTimeoutChanged(int ms)
{
    m_console.VivadoLinkTimeoutChanged(ms);
}

void VivadoIntf::StartPingThread()
{
    if (m_pingThread)
        return;
    const int generation = ++m_pingGeneration;
    m_pingThread = new QThread();
    m_pingThread->setObjectName(QStringLiteral("VivadoPingWorker"));
    m_pingWorker = new VivadoPingWorker(&m_commandLock, &m_console);
    m_pingWorker->SetTimings(m_pingIntervalMs, m_pingTimeoutMs);
    m_pingWorker->moveToThread(m_pingThread);
    connect(this, &VivadoIntf::StartPing, m_pingWorker, &VivadoPingWorker::Start);
    // Answers of a keep-alive that has been stopped since are stale.
    connect(m_pingWorker, &VivadoPingWorker::VivadoLinkUp, this, [this, generation] {
        // A signal queued by keep-alive 1 may arrive after it was stopped. If keep-alive 2 runs by
        // then, 1 differs from 2 and it is dropped; if none runs, the generation is still 1 but
        // the null m_pingThread drops it.
        if (generation == m_pingGeneration && m_pingThread)
            EmitVivadoLinkUp();
    });
    connect(m_pingWorker, &VivadoPingWorker::VivadoLinkRetrying, this, [this, generation] {
        if (generation == m_pingGeneration && m_pingThread)
            EmitVivadoLinkRetrying();
    });
    m_pingThread->start(QThread::InheritPriority);
    emit StartPing();
}

void VivadoIntf::StopPingThread()
{
    if (!m_pingThread)
        return;
    m_pingWorker->WaitForStop();
    if (m_pingThread->isRunning()) {
        m_pingThread->quit();
        if (!m_pingThread->wait(1000)) {
            m_pingThread->terminate();
            m_pingThread->wait(1000);
        }
    }
    // The worker lives on the ping thread, so it is deleted only after the waits for that thread,
    // and before the thread object.
    delete m_pingWorker;
    delete m_pingThread;
    m_pingWorker = nullptr;
    m_pingThread = nullptr;
}

void VivadoIntf::EmitVivadoLinkUp()
{
    if (m_linkUp)
        return;
    m_linkUp = true;
    m_resuming = false;
    emit VivadoConnected(true, tr("Link is up."), false);
}

void VivadoIntf::EmitVivadoLinkDown()
{
    if (!m_linkUp)
        return;
    m_linkUp = false;
    emit VivadoConnected(false, tr("Link down."), false);
}

void VivadoIntf::MarkLinkDown()
{
    // Unlike EmitVivadoLinkDown, this also acts on a resuming link, where m_linkUp is already
    // false.
    if (!m_linkUp && !m_resuming)
        return;
    m_linkUp = false;
    m_resuming = false;
    emit VivadoConnected(false, tr("Link down."), false);
}

void VivadoIntf::EmitVivadoLinkRetrying()
{
    // The clock starts at the first retry of an outage only, so repeated calls report the growing
    // total rather than the time since the last ping.
    if (!m_resuming)
        m_downTime.start();
    m_linkUp = false;
    m_resuming = true;
    emit VivadoConnected(false, tr("Link down for %1, retrying...").arg(DownTimeText(m_downTime.elapsed())),
                         true);
}

QString VivadoIntf::DownTimeText(qint64 ms)
{
    // 3725000 ms gives h 1, m 62 % 60 = 2 and s 3725 % 60 = 5: "1 hour, 02 minutes, 05 seconds".
    const qint64 h = ms / 3600000;
    const qint64 m = (ms / 60000) % 60;
    const qint64 s = (ms / 1000) % 60;
    QString text;
    if (h != 0)
        text += QStringLiteral("%1 hour%2, ").arg(h).arg(h > 1 ? QStringLiteral("s") : QString());
    if (h != 0 || m != 0)
        text += QStringLiteral("%1 minute%2, ").arg(m, 2, 10, QLatin1Char('0')).arg(m > 1 ? QStringLiteral("s") : QString());
    text += QStringLiteral("%1 second%2").arg(s, 2, 10, QLatin1Char('0')).arg(s > 1 ? QStringLiteral("s") : QString());
    return text;
}

bool VivadoIntf::CheckLink(bool showMessage)
{
    if (m_linkUp)
        return true;
    if (m_resuming) {
        if (m_guiWorker->AskNotRespondingFromAnyThread()) {
            // Abort Link confirms that the link is gone: the keep-alive stops and the user links
            // again from Vivado.
            const bool locked = LockCommands();
            // When locked is false, this thread holds the lock further up its stack; the link is
            // taken down all the same and the lock stays with that outer call.
            StopPingThread();
            m_console.Disconnect();
            MarkLinkDown();
            if (locked)
                UnlockCommands();
        }
        // Read afresh, because the link may have come back while the dialog was open.
        return m_linkUp;
    }
    if (showMessage) {
        VelMsgBox::warning(nullptr, tr("Not Linked to Vivado"),
                           tr("%1 is not connected to Vivado.\n").arg(QLatin1String(kProduct)) +
                               tr("Please open Vivado and click on the \"%1\" button.")
                                   .arg(QLatin1String(kProduct)),
                           QMessageBox::Ok);
    }
    return false;
}

bool VivadoIntf::CheckSynthesizedDesign()
{
    if (m_project && m_project->Flow() == 1)
        return false;
    QString reply;
    if (Execute(QStringLiteral("get_designs"), &reply, -1) != 0) {
        emit Log(tr("Failed to retrieve existing designs from Vivado."), 2, true);
        return false;
    }
    if (reply.isEmpty()) {
        emit Log(tr("Could not detect an open design in Vivado.\n") +
                     tr("Please go to Vivado and open a synthesized design."),
                 2, true);
        return false;
    }
    if (reply.contains(QLatin1String("invalid command")))
        return false;
    // The names are copied out here because the next Execute reuses reply.
    QStringList designs = reply.split(QLatin1Char(' '));

    if (Execute(QStringLiteral("get_runs -filter {IS_IMPLEMENTATION==1}"), &reply, -1) != 0) {
        VelMsgBox::critical(nullptr, QString(),
                            tr("Failed to retrieve existing implementation runs from Vivado."),
                            QMessageBox::Ok);
        return false;
    }
    if (reply.contains(QLatin1String("invalid command")))
        return false;
    // Without runs there is nothing to compare with, so the open design found above is accepted.
    if (reply.isEmpty()) {
        emit Log(tr("Could not find any runs in Vivado.\n") +
                     tr("Assuming Vivado is used in non-project mode."),
                 0, false);
        return true;
    }
    // Designs "rtl_1 impl_1" and run "impl_1" leave "rtl_1", so the check passes; "impl_1" alone
    // leaves nothing and leads to the warning.
    for (const QString &run : reply.split(QLatin1Char(' ')))
        designs.removeOne(run);
    if (!designs.isEmpty())
        return true;
    VelMsgBox::warning(nullptr, tr("No Synthesized Design"),
                       tr("Could not detect a synthesized design in Vivado.\n") +
                           tr("Please go to Vivado and open a synthesized design."),
                       QMessageBox::Ok);
    return false;
}
