/*
 * Runs a private Vivado in Tcl mode and exchanges commands and replies with it over local TCP.
 * Start listens on a free port, writes that port ahead of the server script, launches Vivado on
 * the result and waits until the port number sent back has been used to connect m_client.
 * SendCommand then writes one line and sleeps in WaitFor while ClientReadyRead collects the
 * answer. The slots and the waits share member flags, which have to be reset before the exchange
 * they belong to. Because the waits serve events, other slots of the thread can run inside a call
 * made here.
 */
#include "vendortool/shell/ShellIntf.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "foundation/platform/ToolExecutable.h"
#include "vendortool/link/TempTclScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

// Q_INIT_RESOURCE names a function outside any namespace.
static void InitShellResources()
{
    // Registers the embedded script by hand: when this code sits in a static library, the linker
    // may otherwise drop the resource and its ":/" path would not open.
    Q_INIT_RESOURCE(shell_server);
}

namespace {

const char *const kServerScript = ":/tcl_scripts/tcl_scripts/shell_server.tcl";
const char *const kToolFolderKey = "Quartus/Path";
const char *const kErrorPrefix = "ERROR:";
// How often a wait looks at the process while nothing else happens.
constexpr int kWaitSliceMs = 50;

// Cuts at the first NUL, so "4000\0xyz" becomes "4000"; text without one comes back whole.
QString UpToNul(const QString &text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

ShellIntf::ShellIntf(QObject *parent)
    : QObject(parent), m_server(this), m_client(this), m_process(this),
      m_dbgCfgPath(DbgCfgIni::DefaultPath())
{
    InitShellResources();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Connected once here and not in Start, so a repeated Start does not make the slots run twice
    // per signal.
    connect(&m_server, &QTcpServer::newConnection, this, &ShellIntf::ServerNewConnection);
    connect(&m_client, &QTcpSocket::readyRead, this, &ShellIntf::ClientReadyRead);
    connect(&m_process, &QProcess::readyRead, this, &ShellIntf::VivadoStdOutSlot);
}

ShellIntf::~ShellIntf()
{
    // Close comes first because its "exit" command is still written to the transcript. It leaves
    // m_transcript null but keeps the file object, whose deletion below removes the temporary
    // file.
    Close();
    delete m_transcript;
    delete m_transcriptFile;
}

void ShellIntf::LogCode(int code)
{
    // The codes have the top bit set and are negative as int; the cast gives back the unsigned
    // message id.
    emit Log(ReturnMessages::instance()->GetMessageWithId(quint32(code)), 2, false);
}

// The condition is tested before the clock, so a result that arrives together with the limit still
// counts as success. A timeoutMs of 0 or less means no limit.
bool ShellIntf::WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        qint64 slice = kWaitSliceMs;
        if (timeoutMs > 0) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left < 0)
                return false;
            // One millisecond more than what is left makes the last sleep end just past the limit:
            // with 20 ms left the slice is 21, and the next pass finds left below 0.
            slice = qMin<qint64>(slice, left + 1);
        }
        // The timer guarantees a wake-up; any event of this thread (a reply, the hand-shake, the
        // process ending) ends the sleep sooner.
        wake.start(int(slice));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void ShellIntf::SetToolFolder(const QString &folder)
{
    m_toolFolder = folder;
}

QString ShellIntf::VivadoExecutablePath() const
{
    // The optional is tested, not the text, so a folder that was set wins over the saved setting
    // even when it is empty.
    const QString folder =
        m_toolFolder ? *m_toolFolder : AppPersistentSettings().value(QLatin1String(kToolFolderKey)).toString();
    return QStringLiteral("%1/%2").arg(folder, ToolExecutable(QStringLiteral("vivado.bat")));
}

QStringList ShellIntf::StartArguments(const QString &scriptPath) const
{
    // The switch file is read again at each call, so a change to it takes effect at the next
    // start.
    const DbgCfgIni ini(m_dbgCfgPath);
    const bool keepLogs =
        ini.Switch(QStringLiteral("KeepVivadoLog"), DbgCfgIni::KeyMatch::FirstWord).value_or(false);
    const QString logFolder =
        ini.Value(QStringLiteral("VivadoLogPath"), DbgCfgIni::KeyMatch::FirstWord).value_or(QStringLiteral("."));
    if (!keepLogs) {
        return {QStringLiteral("-notrace"), QStringLiteral("-mode"), QStringLiteral("tcl"),
                QStringLiteral("-nojournal"), QStringLiteral("-nolog"), QStringLiteral("-source"),
                scriptPath};
    }
    return {QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"), scriptPath,
            QStringLiteral("-journal"), logFolder + QStringLiteral("/vivado_journal.txt"),
            QStringLiteral("-log"), logFolder + QStringLiteral("/vivado_log.txt")};
}

int ShellIntf::StartServer()
{
    // A server that is already listening cannot listen again, so one left from an earlier start is
    // closed first. Port 0 lets the system pick a free port, which is why serverPort() is read
    // only after listen().
    m_server.close();
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        LogCode(ServerFailed);
        return ServerFailed;
    }
    m_clientAddress = QStringLiteral("127.0.0.1");
    m_serverPort = m_server.serverPort();
    return 0;
}

int ShellIntf::WriteServerScript()
{
    // The file keeps its name when opened again, so it is emptied first; otherwise the tail of a
    // longer earlier script would remain behind the new text.
    if (!m_startScript.open() || !m_startScript.resize(0)) {
        LogCode(ScriptFileFailed);
        return ScriptFileFailed;
    }
    QFile resource{QLatin1String(kServerScript)};
    if (!resource.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_startScript.close();
        LogCode(ScriptResourceFailed);
        return ScriptResourceFailed;
    }
    {
        // The inner block ends the stream, and so flushes it, before the file is closed; Vivado
        // would otherwise read an incomplete script. The two variables are set ahead of the
        // resource text so that they exist when it runs.
        QTextStream stream(&m_startScript);
        stream.setCodec("UTF-8");
        stream << "set clientIpAddress " << m_clientAddress << '\n'
               << "set clientPortNr " << m_serverPort << "\n\n"
               << QString::fromUtf8(resource.readAll());
    }
    m_startScript.close();
    return 0;
}

int ShellIntf::Start()
{
    // Left over from an earlier run, m_connected would end the wait below at once, and m_handshake
    // would make ServerNewConnection turn the new shell away.
    m_connected = false;
    m_handshakeFailed = false;
    m_handshake = nullptr;
    m_handshakeText.clear();
    int code = StartServer();
    if (code == 0)
        code = WriteServerScript();
    if (code != 0)
        return code;
    const QString executable = VivadoExecutablePath();
    if (!QFileInfo(executable).isFile())
        return ExecutableNotFound;

    m_process.Start(executable, StartArguments(m_startScript.fileName()), QIODevice::ReadWrite);
    if (!m_process.waitForStarted(m_timings.processStartMs)) {
        m_server.close();
        return ShellFailedToStart;
    }
    // Vivado may take long to come up, but never hand-shaking or ending first must not hang the run.
    WaitFor([this] { return m_connected || m_handshakeFailed || m_process.state() == QProcess::NotRunning; },
            m_timings.handshakeMs);
    m_server.close();
    if (m_connected)
        return 0;
    // ServerReadyRead has already logged a hand-shake it rejected; only a timeout or an early end
    // of Vivado is still unreported here.
    if (!m_handshakeFailed)
        LogCode(HandshakeFailed);
    m_process.KillGroup();
    m_process.waitForFinished(m_timings.closeMs);
    return HandshakeFailed;
}

void ShellIntf::ServerNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied. m_handshake
    // stays set after the hand-shake, which keeps later connections out until the next Start.
    while (QTcpSocket *connection = m_server.nextPendingConnection()) {
        // One hand-shake, from this machine.
        if (m_handshake || connection->peerAddress() != QHostAddress(QHostAddress::LocalHost)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        m_handshake = connection;
        connect(connection, &QTcpSocket::readyRead, this, &ShellIntf::ServerReadyRead);
        // The same slot serves the disconnection, so a port sent without a line end is still
        // evaluated once the sender closes.
        connect(connection, &QTcpSocket::disconnected, this, &ShellIntf::ServerReadyRead);
    }
}

void ShellIntf::ServerReadyRead()
{
    if (!m_handshake || m_connected || m_handshakeFailed)
        return;
    // The text may arrive in pieces: "40" followed by "123\n" gives port 40123.
    m_handshakeText += m_handshake->readAll();
    // The port is one line; wait for its end unless the connection has ended.
    if (!m_handshakeText.contains('\n') && m_handshake->state() == QAbstractSocket::ConnectedState)
        return;
    const QString text = UpToNul(QString::fromLatin1(m_handshakeText)).trimmed();
    // Closing reports the disconnection: it must not come back here.
    m_handshake->disconnect(this);
    m_handshake->close();
    m_handshake->deleteLater();
    bool ok = false;
    const uint port = text.toUInt(&ok);
    m_client.abort();
    // The range is checked before the cast, since quint16 would silently turn 70000 into 4464.
    if (ok && port > 0 && port <= 0xffff) {
        m_client.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port), QIODevice::ReadWrite);
        // Blocks for at most connectMs. The flag set afterwards is what Start's wait is looking
        // for.
        if (m_client.waitForConnected(m_timings.connectMs)) {
            emit Log(tr("Connected to shell %1:%2").arg(m_clientAddress).arg(port), 0, false);
            m_connected = true;
            return;
        }
    }
    m_handshakeFailed = true;
    LogCode(HandshakeFailed);
    emit Log(ok ? m_client.errorString() : tr("Invalid port \"%1\" from the shell.").arg(text), 2, false);
}

int ShellIntf::Close()
{
    if (m_client.state() == QAbstractSocket::ConnectedState) {
        // A null reply pointer means nobody waits for an answer to "exit"; flush pushes the line
        // out before abort drops whatever is still buffered.
        SendCommand(QStringLiteral("exit"), nullptr, nullptr, false);
        m_client.flush();
        m_client.close();
    }
    m_client.abort();
    m_connected = false;
    // Vivado gets closeMs to leave by itself after "exit" before the process is closed. Close may
    // also be called when nothing was started.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(m_timings.closeMs)) {
        m_process.close();
    }
    emit Log(tr("Closed shell."), 0, false);
    CloseTranscript();
    return 0;
}

bool ShellIntf::CommandLine(const QString &command, QString *line)
{
    return TclCommandLine(command, line);
}

int ShellIntf::SendCommand(const QString &command, QString *reply, const quint32 *timeoutMs,
                           bool acceptEmpty)
{
    // Both flags are set before anything is written, because ClientReadyRead reads one and sets
    // the other during the wait.
    m_acceptEmpty = acceptEmpty;
    m_received = false;
    QString line;
    if (!CommandLine(command, &line)) {
        // The shell reads one command per line: what follows the break would run on its own.
        QString shown = command;
        emit Log(tr("Command not sent to the Vivado shell: it holds a line break: %1")
                     .arg(shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"))),
                 2, false);
        return LineBreakRefused;
    }
    // Recorded ahead of the connection check, so the transcript also holds commands that found no
    // connection. Flushing each time keeps the file complete up to the latest command.
    if (m_transcript) {
        *m_transcript << '\n' << line;
        m_transcript->flush();
    }
    if (m_client.state() != QAbstractSocket::ConnectedState)
        return ShellDisconnected;
    // Lines still waiting belong to earlier commands.
    m_client.readAll();
    m_client.write(line.toLocal8Bit());
    m_client.flush();
    if (!reply)
        return 0;

    m_waiting = true;
    m_reply.clear();
    const quint32 limit = timeoutMs ? *timeoutMs : DefaultReplyTimeoutMs;
    // Without the clamp a limit such as 3000000000 would become negative as int, and WaitFor would
    // take it for no limit. A limit of 0 passes through and does mean none.
    const int waitMs = limit > quint32(INT_MAX) ? INT_MAX : int(limit);
    const bool answered = WaitFor([this] { return m_received || m_client.state() != QAbstractSocket::ConnectedState; },
                                  waitMs);
    m_waiting = false;
    // The reply is checked before the connection, so an answer followed at once by a disconnection
    // still counts. Without a reply, a wait that ended early means the connection closed.
    if (m_received) {
        *reply = m_reply;
        return m_reply.startsWith(QLatin1String(kErrorPrefix)) ? UnexpectedReply : 0;
    }
    const int code = answered ? ShellDisconnected : ReplyTimedOut;
    LogCode(code);
    return code;
}

bool ShellIntf::IsAlive() const
{
    return m_client.state() == QAbstractSocket::ConnectedState && m_process.state() != QProcess::NotRunning;
}

int ShellIntf::Execute(const QString &command, QString *reply, int timeoutMs)
{
    const quint32 limit = quint32(timeoutMs);
    return SendCommand(command, reply, &limit, false);
}

// Takes the complete lines that have arrived and leaves a partial one in the socket until its end
// comes. Lines are trimmed and blank ones dropped, so "a\r\n\nb\n" gives "a\nb".
void ShellIntf::ClientReadyRead()
{
    m_reply.clear();
    while (m_client.canReadLine()) {
        const QString line = UpToNul(QString::fromUtf8(m_client.readLine())).trimmed();
        if (line.isEmpty())
            continue;
        if (!m_reply.isEmpty())
            m_reply += QLatin1Char('\n');
        m_reply += line;
    }
    // Blank output alone ends the wait only if the caller accepts an empty reply. Copying
    // m_waiting keeps output that arrives outside a wait from being marked as an answer.
    if (!m_reply.isEmpty() || m_acceptEmpty)
        m_received = m_waiting;
}

int ShellIntf::SourceText(const QString &script, QString *reply)
{
    TempTclScript file(QStringLiteral("veldrix_shell"));
    // The appended return gives a script without a result of its own the reply "0"; Execute does
    // not accept an empty reply and waits here without a limit. A script that returns earlier
    // keeps its own result.
    if (!file.Write(script + QStringLiteral("\nreturn 0\n")))
        return ScriptFileFailed;
    return Execute(QStringLiteral("source ") + TclQuote(file.FileName()), reply, 0);
}

void ShellIntf::VivadoStdOutSlot()
{
    // Console output goes to the log and the signal only; command replies come over the socket.
    const QString text = UpToNul(QString::fromLatin1(m_process.readAll()));
    emit Log(text, 0, false);
    emit VivadoStdOut(text);
}

int ShellIntf::StartTranscript(bool open)
{
    // False does not close a transcript that is already open.
    return open ? OpenTranscript() : 0;
}

int ShellIntf::OpenTranscript()
{
    // The stream points at the file, so it has to go before the file is deleted. On failure the
    // pointer is set to null, which makes TranscriptPath empty and keeps the destructor from
    // deleting it twice.
    CloseTranscript();
    delete m_transcriptFile;
    m_transcriptFile = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/veldrix_shell_transcript_XXXXXX.tcl"));
    if (!m_transcriptFile->open()) {
        delete m_transcriptFile;
        m_transcriptFile = nullptr;
        LogCode(TranscriptFailed);
        return TranscriptFailed;
    }
    m_transcript = new QTextStream(m_transcriptFile);
    m_transcript->setCodec("UTF-8");
    return 0;
}

void ShellIntf::CloseTranscript()
{
    // Deleting the stream writes out its buffer, so it precedes closing the file. The file object
    // stays, and TranscriptPath keeps naming it until the next transcript or the destructor.
    delete m_transcript;
    m_transcript = nullptr;
    if (m_transcriptFile)
        m_transcriptFile->close();
}

QString ShellIntf::TranscriptPath() const
{
    return m_transcriptFile ? m_transcriptFile->fileName() : QString();
}

int ShellIntf::FilterVersion(const QString &output, QString *version)
{
    version->clear();
    QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    if (lines.size() <= 2)
        return VersionNotRetrieved;
    // Slides a window of three lines over the output to skip messages printed ahead of the
    // version. A line is removed only while more than three remain, so at(2) is always valid.
    while (!(lines.at(0).startsWith(QLatin1String("Vivado")) &&
             lines.at(1).startsWith(QLatin1String("SW Build")) &&
             lines.at(2).startsWith(QLatin1String("IP Build")))) {
        if (lines.size() <= 3)
            return VersionNotRetrieved;
        lines.removeFirst();
    }
    const QStringList words = lines.at(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return VersionNotRetrieved;
    QString text = words.at(1);
    // "Vivado v1.2 x" yields the word "v1.2", then "1.2", with the parts "1" and "2". A part that
    // is empty or holds anything but digits rejects the whole version.
    if (text.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        text.remove(0, 1);
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return VersionNotRetrieved;
    static const QRegularExpression decimal(QStringLiteral("^\\d+$"));
    for (const QString &part : parts) {
        if (!decimal.match(part).hasMatch())
            return VersionNotRetrieved;
    }
    *version = text;
    return 0;
}

// Sets started once the program has launched, which lets GetVivadoVersion tell a program that
// cannot run from one whose output was of no use.
int ShellIntf::ReadVersionFromExecutable(QString *version, bool *started)
{
    *started = false;
    const QString executable = VivadoExecutablePath();
    if (!QFileInfo(executable).isFile())
        return ExecutableNotFound;
    ToolProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.Start(executable, {QStringLiteral("-version")}, QIODevice::ReadWrite);
    if (!process.waitForStarted(m_timings.processStartMs))
        return VersionNotRetrieved;
    *started = true;
    QByteArray output;
    // The limit applies to each wait for more output, not to the whole run. A program that is
    // still running afterwards is killed, but what it printed is still examined.
    while (process.waitForReadyRead(m_timings.versionOutputMs))
        output += process.readAll();
    output += process.readAll();
    if (process.state() != QProcess::NotRunning) {
        process.KillGroup();
        process.waitForFinished(m_timings.closeMs);
    }
    const QString text = UpToNul(QString::fromLocal8Bit(output));
    emit Log(tr("Vivado command '%1 -version' returned version:\n%2").arg(executable, text), 0, false);
    if (FilterVersion(text, version) != 0)
        return VersionNotRetrieved;
    emit Log(tr("Filtered Vivado version: %1").arg(*version), 0, false);
    return 0;
}

int ShellIntf::VersionFromShell(QString *version)
{
    // Only a shell started here is closed again; a connection the caller already had stays open. A
    // failed Start is also followed by Close, to clear what it left behind.
    const bool ownShell = m_client.state() != QAbstractSocket::ConnectedState;
    if (ownShell) {
        const int code = Start();
        if (code != 0) {
            Close();
            return code;
        }
    }
    QString reply;
    int code = SendCommand(QStringLiteral("version -short"), &reply, nullptr, false);
    if (code != 0 || reply.contains(QLatin1String("invalid command")) || !reply.contains(QLatin1Char('.')))
        code = VersionNotRetrieved;
    else
        *version = reply;
    if (ownShell)
        Close();
    if (code == 0)
        emit Log(tr("Found Vivado version: %1").arg(*version), 0, false);
    return code;
}

int ShellIntf::GetVivadoVersion(QString *version)
{
    version->clear();
    bool started = false;
    int code = ReadVersionFromExecutable(version, &started);
    if (code == 0)
        return 0;
    // A program that did not run at all would not run as a shell either; otherwise the running
    // shell is asked.
    if (started || code == ExecutableNotFound)
        code = VersionFromShell(version);
    LogCode(code);
    return code;
}
