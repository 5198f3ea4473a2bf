/*
 * Carries one request at a time from a calling thread to the thread that owns the socket, and the
 * result back. The Request methods fill the shared fields and call Hand, which releases one permit
 * for Run and blocks on another until Run has dealt with the request. A send goes through
 * FrameCommand, a drain of old input and one write, then WaitForReply polls ReadyRead until
 * complete lines arrive. Callers must take turns, since the fields hold a single request.
 */
#include "vendortool/link/TclConsoleWorker.h"

#include "foundation/text/TclQuote.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

namespace {

const char *const kPing = "veldrix_ping";
const char *const kPong = "veldrix_pong";

// Caps the drain of data that keeps arriving while a command is about to be written.
constexpr int kMaxDrainRounds = 64;

} // namespace

TclConsoleWorker::TclConsoleWorker() = default;

bool TclConsoleWorker::FrameCommand(const QString &command, QByteArray *line)
{
    QString text;
    const bool one = TclCommandLine(command, &text);
    *line = text.toLocal8Bit();
    return one;
}

QString TclConsoleWorker::DecodeReplyLines(const QList<QByteArray> &lines)
{
    QString reply;
    for (QByteArray line : lines) {
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        reply += QString::fromUtf8(line).trimmed();
    }
    return reply;
}

TclConsoleWorker::~TclConsoleWorker()
{
    // The socket belongs to the worker thread; by now that thread has ended or the owner closed
    // the socket through a request.
    delete m_socket;
}

qint32 TclConsoleWorker::Hand(RequestKind kind)
{
    // The request fields are plain members: they must be written before Release, and m_result read
    // only after Acquire. The preset 0 is what a disconnect request returns, as its case sets no
    // result.
    m_kind = kind;
    m_result = 0;
    m_requests.Release();
    m_done.Acquire();
    return m_result;
}

qint32 TclConsoleWorker::RequestConnect(const QString &address, quint16 port)
{
    m_address = address;
    m_requestPort = port;
    return Hand(ConnectRequest);
}

void TclConsoleWorker::RequestDisconnect()
{
    Hand(DisconnectRequest);
}

qint32 TclConsoleWorker::RequestSend(const QString &command, QString *reply, int timeoutMs)
{
    m_command = command;
    m_reply = reply;
    m_timeoutMs = timeoutMs;
    return Hand(SendRequest);
}

qint32 TclConsoleWorker::RequestWait(QString *reply, int timeoutMs)
{
    m_reply = reply;
    m_timeoutMs = timeoutMs;
    return Hand(WaitRequest);
}

qint32 TclConsoleWorker::RequestReconnect()
{
    return Hand(ReconnectRequest);
}

void TclConsoleWorker::Stop()
{
    // Run was queued when the thread started: it takes this permit even when it has not begun yet.
    m_stop = true;
    // m_stop is set before the permit, so the loop sees it on waking. A reply wait in progress
    // notices it within a 50 ms slice, finishes its request, and the loop then takes this permit.
    m_requests.Release();
    m_runEnded.TryAcquire(StopWaitMs);
}

void TclConsoleWorker::Run()
{
    for (;;) {
        m_requests.Acquire();
        if (m_stop)
            break;
        switch (m_kind) {
        case ConnectRequest:
            m_result = ConnectSocket(m_requestPort);
            break;
        case DisconnectRequest:
            CloseSocket();
            break;
        case SendRequest:
            m_result = SendAndWait();
            break;
        case WaitRequest:
            // A time-out leaves m_awaitingReply set, which is what lets this wait resume; with no
            // command in flight the request fails at once.
            m_result = m_awaitingReply && m_reply ? WaitForReply(m_reply, m_timeoutMs) : Disconnected;
            if (m_result != ReplyTimedOut)
                EndCommand();
            break;
        case ReconnectRequest:
            m_result = ConnectSocket(m_port);
            break;
        }
        m_done.Release();
    }
    // A stop that comes while the socket is open closes it on its own thread.
    CloseSocket();
    m_stop = false;
    m_runEnded.Release();
}

qint32 TclConsoleWorker::ConnectSocket(quint16 port)
{
    CloseSocket();
    ++m_connectAttempts;
    m_port = port;
    // Created here so that the socket belongs to the worker thread. After a failed connect the
    // object stays, so m_hasSocket does not mean connected; SendAndWait checks the state.
    m_socket = new QTcpSocket();
    m_hasSocket = true;
    m_socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port, QIODevice::ReadWrite);
    return m_socket->waitForConnected(m_connectTimeoutMs) ? 0 : -1;
}

void TclConsoleWorker::CloseSocket()
{
    EndCommand();
    if (!m_socket)
        return;
    m_socket->abort();
    delete m_socket;
    m_socket = nullptr;
    m_hasSocket = false;
}

void TclConsoleWorker::EndCommand()
{
    m_replyTarget = nullptr;
    m_awaitingReply = false;
    m_pingInFlight = false;
    m_replyArrived = false;
}

void TclConsoleWorker::DropPendingInput()
{
    // Each zero-length wait pulls in what has already arrived. The loop ends when nothing new
    // comes or after 64 rounds, so a steady stream cannot hold up the command.
    for (int round = 0; round < kMaxDrainRounds && m_socket->waitForReadyRead(0); ++round) {
    }
    m_socket->readAll();
}

qint32 TclConsoleWorker::SendAndWait()
{
    EndCommand();
    QByteArray line;
    if (!FrameCommand(m_command, &line)) {
        if (m_reply)
            m_reply->clear();
        // Vivado would run what follows the line break as a command of its own.
        emit Log(QStringLiteral("Command not sent to Vivado: it holds a line break: %1")
                     .arg(QString(m_command).replace(QLatin1Char('\r'), QLatin1String("\\r"))
                              .replace(QLatin1Char('\n'), QLatin1String("\\n"))),
                 2, false);
        return LineBreakRefused;
    }
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return Disconnected;
    DropPendingInput();

    m_awaitingReply = true;
    m_pingInFlight = m_command == QLatin1String(kPing);
    if (m_reply)
        m_reply->clear();
    if (m_socket->write(line) != line.size()) {
        EndCommand();
        return Disconnected;
    }
    // Run has no event loop to write buffered bytes later, so a command without a reply pointer
    // depends on this flush.
    m_socket->flush();
    if (!m_reply) {
        EndCommand();
        return 0;
    }
    const qint32 result = WaitForReply(m_reply, m_timeoutMs);
    if (result != ReplyTimedOut)
        EndCommand();
    return result;
}

qint32 TclConsoleWorker::WaitForReply(QString *reply, int timeoutMs)
{
    m_replyTarget = reply;
    QElapsedTimer timer;
    timer.start();
    qint32 result = 0;
    for (;;) {
        // Reading comes before the state check, so a reply that arrived just before the connection
        // closed is still returned.
        ReadyRead();
        if (m_replyArrived)
            break;
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
            result = Disconnected;
            break;
        }
        if (m_stop) {
            result = ReplyTimedOut;
            break;
        }
        int slice = PollSliceMs;
        if (timeoutMs > 0) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left < 0) {
                result = ReplyTimedOut;
                break;
            }
            // With timeoutMs 120 and 100 ms gone, left is 20 and the slice 21 ms, enough to take
            // left below 0 on the next round.
            slice = int(std::min<qint64>(slice, left + 1));
        }
        m_socket->waitForReadyRead(slice);
    }
    m_replyTarget = nullptr;
    return result;
}

void TclConsoleWorker::ReadyRead()
{
    if (!m_awaitingReply || !m_socket || !m_replyTarget)
        return;
    QList<QByteArray> lines;
    while (m_socket->canReadLine())
        lines << m_socket->readLine();
    if (lines.isEmpty())
        return;
    QString batch = DecodeReplyLines(lines);
    if (!m_pingInFlight && batch.contains(QLatin1String(kPong))) {
        // A late answer to an earlier ping is no reply to this command.
        batch.remove(QLatin1String(kPong));
        // Lines "veldrix_pong" and "top" decode to "veldrix_pongtop" and leave "top"; a lone pong
        // leaves nothing and the wait goes on. A blank line without a pong counts as an empty
        // reply.
        if (batch.isEmpty())
            return;
    }
    *m_replyTarget = batch;
    m_replyArrived = true;
}
