/*
 * Announces this instance over UDP and serves the requests that come in. Start binds the receive
 * socket and sends the announcement; from then on readyRead drives ProcessPendingDatagrams, which
 * opens each datagram in m_codec and passes control to a handler that reads the remaining fields.
 * Answers leave through Broadcast on a second socket. A link request is answered later: a signal
 * goes out, and the acknowledgement follows when LinkToVivadoAckSlot is called. Once NotifyClosing
 * has set m_closing, incoming datagrams are no longer handled.
 */
#include "vendortool/udp/InitClt.h"

#include "foundation/app/AppRuntimeSettings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>

#include <atomic>

const QUuid InitClt::AnnouncementId(QStringLiteral("{0f6c1d2e-7a8b-4c3d-9e5f-60718293a4b5}"));

namespace {

// The constructor copies both defaults into members, so a later change leaves existing endpoints
// as they are.
std::atomic<quint16> g_receivePort{InitClt::DefaultReceivePort};
std::atomic<quint16> g_answerPort{InitClt::DefaultAnswerPort};

} // namespace

InitClt::InitClt(QObject *parent)
    : QObject(parent), m_receivePort(g_receivePort), m_answerPort(g_answerPort)
{
}

void InitClt::SetDefaultPorts(quint16 receivePort, quint16 answerPort)
{
    g_receivePort = receivePort;
    g_answerPort = answerPort;
}

// The receive port takes effect at the bind in Start, the answer port with the next datagram sent.
void InitClt::SetPorts(quint16 receivePort, quint16 answerPort)
{
    m_receivePort = receivePort;
    m_answerPort = answerPort;
}

void InitClt::Start()
{
    m_receive.bind(QHostAddress(QHostAddress::LocalHost), m_receivePort,
                   QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // A repeated Start must not connect twice, or one signal would run the reader twice.
    connect(&m_receive, &QUdpSocket::readyRead, this, &InitClt::ProcessPendingDatagrams,
            Qt::UniqueConnection);
    // Sent after the bind, so that a quick answer finds the port already bound.
    SendQueryReply(AnnouncementId);
}

void InitClt::NotifyClosing()
{
    m_closing = true;
    Broadcast(InitCltCodec::WriteClosing(QCoreApplication::applicationPid(), LocalAddress()));
}

qint64 InitClt::Broadcast(const QByteArray &datagram)
{
    // Left unbound, the first datagram would bind the send socket to every address of the machine.
    if (m_send.state() == QAbstractSocket::UnconnectedState)
        m_send.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return m_send.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_answerPort);
}

QString InitClt::LocalAddress()
{
    QString address;
    for (const QHostAddress &candidate : QNetworkInterface::allAddresses()) {
        // There is no break: a later match overwrites an earlier one, so with two adapters the
        // second one listed wins.
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol &&
            candidate != QHostAddress(QHostAddress::LocalHost))
            address = candidate.toString();
    }
    return address;
}

QString InitClt::ProjectText() const
{
    const QString path = AppRuntimeSettings::instance()->value(QStringLiteral("Project/Path")).toString();
    const QString name = AppRuntimeSettings::instance()->value(QStringLiteral("Project/Name")).toString();
    // Path "/work" and name "demo" give "/work/demo", the name alone gives "-demo", and without a
    // name the text is "-".
    if (name.isEmpty())
        return QStringLiteral("-");
    return path.isEmpty() ? QStringLiteral("-") + name : path + QLatin1Char('/') + name;
}

// A request must carry the pid and the address text just as the query reply gave them. The address
// is looked up afresh, so a change of interfaces in between makes the request miss.
bool InitClt::IsForMe(qint64 pid, const QString &address) const
{
    return pid == QCoreApplication::applicationPid() && address == LocalAddress();
}

void InitClt::ProcessPendingDatagrams()
{
    if (m_closing)
        return;
    // Drain the socket: readyRead is not emitted again while a datagram is left pending.
    while (m_receive.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_receive.receiveDatagram();
        qint32 code = -1;
        bool acceptable = false;
        if (m_codec.OpenForRead(datagram.data(), &code, &acceptable) == 0 && acceptable) {
            switch (code) {
            case InitCltCodec::Query:
                HandleQuery();
                break;
            case InitCltCodec::BringToFront:
                HandleBringToFront();
                break;
            case InitCltCodec::LinkRequest:
                HandleLinkRequest();
                break;
            default:
                break;
            }
        }
        m_codec.CloseStream();
        // A link request may have closed the window meanwhile.
        if (m_closing)
            return;
    }
}

// There is no IsForMe test: the pid and address are only logged. The request id goes back so that
// the asker can match the reply.
void InitClt::HandleQuery()
{
    qint64 pid = 0;
    QString address;
    QString host;
    QUuid requestId;
    if (!m_codec.ReadQuery(&pid, &address, &host, &requestId))
        return;
    emit Log(tr("Received Vivado query packet (ip=%1,host=%2, pid=%3)").arg(address, host).arg(pid), 0);
    SendQueryReply(requestId);
}

void InitClt::SendQueryReply(const QUuid &requestId)
{
    const QByteArray datagram =
        InitCltCodec::WriteQueryReply(ProjectText(), QCoreApplication::applicationPid(),
                                      LocalAddress(), QHostInfo::localHostName(), requestId);
    emit Log(tr("Replied to Vivado query packet."), 0);
    Broadcast(datagram);
}

void InitClt::HandleBringToFront()
{
    qint64 pid = 0;
    QString address;
    if (!m_codec.ReadBringToFront(&pid, &address) || !IsForMe(pid, address))
        return;
    emit Log(tr("Received bring window to front request."), 0);
    emit RaiseWindow();
    AckBringToFront();
}

void InitClt::AckBringToFront()
{
    emit Log(tr("Acknowledged bring window to front request."), 0);
    Broadcast(InitCltCodec::WriteBringToFrontAck(QCoreApplication::applicationPid(), LocalAddress()));
}

void InitClt::HandleLinkRequest()
{
    qint64 pid = 0;
    QString address;
    QStringList addresses;
    qint32 port = 0;
    if (!m_codec.ReadLinkRequest(&pid, &address, &addresses, &port) || !IsForMe(pid, address))
        return;
    emit Log(tr("Received link to Vivado request."), 0);
    emit LinkToVivado(addresses, port);
}

void InitClt::LinkToVivadoAckSlot(bool ok)
{
    AckLinkRequest(ok);
}

// A failed link is acknowledged too, with ok false; only a successful one raises the window.
void InitClt::AckLinkRequest(bool ok)
{
    emit Log(tr("Acknowledged link to Vivado request."), 0);
    if (ok)
        emit RaiseWindow();
    Broadcast(InitCltCodec::WriteLinkAck(QCoreApplication::applicationPid(), LocalAddress(), ok));
}
