#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

class QDataStream;

// The datagrams between the program and the Vivado-side package: QDataStream's default encoding
// (big-endian), each starting with the protocol identifier (a QString) and the message code
// (qint32). Readers work on the datagram opened last; writers build a whole datagram.
//
// Every reader checks that the fields were all there: a list count is taken only when the strings
// can fit in what the datagram still holds, and never above MaxLinkAddresses.
class InitCltCodec
{
public:
    enum Role : quint8 { ApplicationSide = 0, VivadoSide = 1 };
    enum Code : qint32 {
        Query = 0,
        BringToFront = 1,
        LinkRequest = 2,
        Closing = 3,
        QueryReply = 128,
        BringToFrontAck = 129,
        LinkAck = 130,
        Accepted = 131,
    };
    static constexpr qint32 NotOurProtocol = qint32(0x80000001);
    static constexpr qint32 ReplyWord = 0x00101001;
    // A link request naming more addresses than this is dropped.
    static constexpr quint32 MaxLinkAddresses = 8;
    // The protocol identifier: an upper-case UUID text, the same on both sides.
    static const char *const ProtocolId;

    explicit InitCltCodec(Role role);
    ~InitCltCodec();
    InitCltCodec(const InitCltCodec &) = delete;
    InitCltCodec &operator=(const InitCltCodec &) = delete;

    // Opens the datagram and reads the identifier and the code. acceptable: the code is one the
    // role receives (application: 0, 1, 2, 131; Vivado side: 128, 129, 130, 3). Returns
    // NotOurProtocol when the identifier differs (or is missing), else 0.
    qint32 OpenForRead(const QByteArray &datagram, qint32 *code, bool *acceptable);
    void CloseStream();

    // Readers of the open datagram; false when a field is missing or out of bounds.
    bool ReadQuery(qint64 *pid, QString *address, QString *host, QUuid *requestId);
    bool ReadBringToFront(qint64 *pid, QString *address);
    bool ReadLinkRequest(qint64 *pid, QString *address, QStringList *addresses, qint32 *port);
    bool ReadQueryReply(QString *project, qint64 *pid, QString *address, QString *host,
                        QUuid *requestId);
    bool ReadBringToFrontAck(qint64 *pid, QString *address);
    bool ReadLinkAck(qint64 *pid, QString *address, bool *ok);
    bool ReadClosing(qint64 *pid, QString *address);

    // Writers of the application's messages.
    static QByteArray WriteQueryReply(const QString &project, qint64 pid, const QString &address,
                                      const QString &host, const QUuid &requestId);
    static QByteArray WriteBringToFrontAck(qint64 pid, const QString &address);
    static QByteArray WriteLinkAck(qint64 pid, const QString &address, bool ok);
    static QByteArray WriteClosing(qint64 pid, const QString &address);
    // Writers of the Vivado side's messages.
    static QByteArray WriteQuery(qint64 pid, const QString &address, const QString &host,
                                 const QUuid &requestId);
    static QByteArray WriteBringToFront(qint64 pid, const QString &address);
    static QByteArray WriteLinkRequest(qint64 pid, const QString &address,
                                       const QStringList &addresses, qint32 port);

private:
    bool Done() const;
    bool ReadPidAndAddress(qint64 *pid, QString *address);

    Role m_role;
    QByteArray m_datagram;
    QDataStream *m_stream = nullptr;
};
