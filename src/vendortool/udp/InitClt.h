#pragma once

#include "vendortool/udp/InitCltCodec.h"

#include <QObject>
#include <QStringList>
#include <QUdpSocket>
#include <QUuid>

// The program's UDP endpoint for the Vivado-side package on this machine: it announces the
// instance, answers queries, brings the window to the front and passes link requests on to the
// Vivado link. It listens on 127.0.0.1 only and sends only to 127.0.0.1, so nothing off the
// machine can find the instance or ask it to link.
class InitClt : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultReceivePort = 45454;
    static constexpr quint16 DefaultAnswerPort = 45455;
    // The request id of the start-up announcement (the package knows it too).
    static const QUuid AnnouncementId;

    explicit InitClt(QObject *parent = nullptr);

    // The ports of endpoints built from now on (tests use free ones); 0 receives on any free port.
    static void SetDefaultPorts(quint16 receivePort, quint16 answerPort);
    void SetPorts(quint16 receivePort, quint16 answerPort);
    // The port the endpoint receives on once started.
    quint16 ReceivePort() const { return m_receive.localPort(); }
    // The port datagrams leave from (0 before the first one).
    quint16 SendPort() const { return m_send.localPort(); }

    // Binds 127.0.0.1 at the receive port and announces the instance (a query reply with
    // AnnouncementId). A failed bind is not reported: the announcement still goes out.
    void Start();
    // Announces the end (code 3); from then on datagrams are left unread.
    void NotifyClosing();
    // Sends the datagram to the package (127.0.0.1 at the answer port); the bytes written.
    qint64 Broadcast(const QByteArray &datagram);
    // The last IPv4 address of the machine's interfaces that is not 127.0.0.1; null when none.
    static QString LocalAddress();

signals:
    void RaiseWindow();
    void LinkToVivado(const QStringList &addresses, int port);
    void Log(const QString &text, quint32 level);

public slots:
    void ProcessPendingDatagrams();
    void LinkToVivadoAckSlot(bool ok);

private:
    QString ProjectText() const;
    bool IsForMe(qint64 pid, const QString &address) const;
    void SendQueryReply(const QUuid &requestId);
    void HandleQuery();
    void HandleBringToFront();
    void AckBringToFront();
    void HandleLinkRequest();
    void AckLinkRequest(bool ok);

    QUdpSocket m_receive;
    QUdpSocket m_send;
    InitCltCodec m_codec{InitCltCodec::ApplicationSide};
    bool m_closing = false;
    quint16 m_receivePort;
    quint16 m_answerPort;
};
