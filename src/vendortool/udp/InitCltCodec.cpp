/*
 * Encodes and decodes the UDP messages. Each Write function builds a whole datagram through
 * Writer, which puts the identifier and the code in front. For reading, OpenForRead must come
 * first: it checks that header and leaves the stream at the first field, where the Read function
 * matching the code carries on. Reading consumes the fields, so a datagram has to be opened again
 * to be read twice. The encoding carries no field names, so a writer and its reader must agree on
 * order and width.
 */
#include "vendortool/udp/InitCltCodec.h"

#include <QDataStream>

const char *const InitCltCodec::ProtocolId = "5B2D7E41-93A6-4C0F-8E1D-6A7F2C94B03E";

namespace {

// A datagram with the identifier and the code in front.
class Writer
{
public:
    explicit Writer(qint32 code) : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        m_stream << QString::fromLatin1(InitCltCodec::ProtocolId) << code;
    }
    // The static type decides the encoded width, so callers pass exactly the type the reader
    // extracts.
    template <class T> Writer &operator<<(const T &value)
    {
        m_stream << value;
        return *this;
    }
    QByteArray Bytes() const { return m_bytes; }

private:
    // Declared before m_stream, which is built on its address and has to be destroyed first.
    QByteArray m_bytes;
    QDataStream m_stream;
};

// The smallest encoded QString: its byte count alone.
constexpr qint64 kMinStringBytes = 4;

} // namespace

InitCltCodec::InitCltCodec(Role role) : m_role(role) {}

InitCltCodec::~InitCltCodec()
{
    CloseStream();
}

void InitCltCodec::CloseStream()
{
    delete m_stream;
    m_stream = nullptr;
}

qint32 InitCltCodec::OpenForRead(const QByteArray &datagram, qint32 *code, bool *acceptable)
{
    // Drops a stream left over from the previous datagram, which would leak otherwise.
    CloseStream();
    m_datagram = datagram;
    m_stream = new QDataStream(m_datagram);
    QString id;
    *code = -1;
    *acceptable = false;
    *m_stream >> id >> *code;
    // A short datagram can leave the code at 0, the value of Query, so callers look at the return
    // value before the code.
    if (m_stream->status() != QDataStream::Ok || id != QLatin1String(ProtocolId))
        return NotOurProtocol;
    switch (*code) {
    case Query:
    case BringToFront:
    case LinkRequest:
    case Accepted:
        *acceptable = m_role == ApplicationSide;
        break;
    // Closing belongs to this group although its number is low, because the application is the one
    // that sends it.
    case QueryReply:
    case BringToFrontAck:
    case LinkAck:
    case Closing:
        *acceptable = m_role == VivadoSide;
        break;
    default:
        break;
    }
    return 0;
}

// A QDataStream error sticks until it is reset, so one check after a run of reads covers them all.
// Bytes left over behind the last field are not looked at.
bool InitCltCodec::Done() const
{
    return m_stream && m_stream->status() == QDataStream::Ok;
}

bool InitCltCodec::ReadPidAndAddress(qint64 *pid, QString *address)
{
    if (!m_stream)
        return false;
    *m_stream >> *pid >> *address;
    return Done();
}

bool InitCltCodec::ReadQuery(qint64 *pid, QString *address, QString *host, QUuid *requestId)
{
    if (!ReadPidAndAddress(pid, address))
        return false;
    *m_stream >> *host >> *requestId;
    return Done();
}

bool InitCltCodec::ReadBringToFront(qint64 *pid, QString *address)
{
    return ReadPidAndAddress(pid, address);
}

bool InitCltCodec::ReadLinkRequest(qint64 *pid, QString *address, QStringList *addresses,
                                   qint32 *port)
{
    // Cleared first so that no old entries remain; on false the list may hold the strings read
    // before the failure.
    addresses->clear();
    if (!ReadPidAndAddress(pid, address))
        return false;
    quint32 count = 0;
    *m_stream >> count;
    if (!Done())
        return false;
    // The count comes before the strings: bound it by what they can take up at the least.
    const qint64 left = m_stream->device()->bytesAvailable();
    // With 16 bytes left a count of 5 fails, since 5 * 4 = 20, while a count of 4 passes. A
    // missing port is caught by the last Done.
    if (count > MaxLinkAddresses || qint64(count) * kMinStringBytes > left)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        *m_stream >> text;
        if (!Done())
            return false;
        addresses->append(text);
    }
    *m_stream >> *port;
    return Done();
}

bool InitCltCodec::ReadQueryReply(QString *project, qint64 *pid, QString *address, QString *host,
                                  QUuid *requestId)
{
    if (!m_stream)
        return false;
    qint32 word = 0;
    *m_stream >> word >> *project >> *pid >> *address >> *host >> *requestId;
    // The fixed word is compared last, so the outputs may be filled even when it is wrong.
    return Done() && word == ReplyWord;
}

bool InitCltCodec::ReadBringToFrontAck(qint64 *pid, QString *address)
{
    return ReadPidAndAddress(pid, address);
}

bool InitCltCodec::ReadLinkAck(qint64 *pid, QString *address, bool *ok)
{
    if (!ReadPidAndAddress(pid, address))
        return false;
    *m_stream >> *ok;
    return Done();
}

bool InitCltCodec::ReadClosing(qint64 *pid, QString *address)
{
    return ReadPidAndAddress(pid, address);
}

QByteArray InitCltCodec::WriteQueryReply(const QString &project, qint64 pid, const QString &address,
                                         const QString &host, const QUuid &requestId)
{
    return (Writer(QueryReply) << ReplyWord << project << pid << address << host << requestId).Bytes();
}

QByteArray InitCltCodec::WriteBringToFrontAck(qint64 pid, const QString &address)
{
    return (Writer(BringToFrontAck) << pid << address).Bytes();
}

QByteArray InitCltCodec::WriteLinkAck(qint64 pid, const QString &address, bool ok)
{
    return (Writer(LinkAck) << pid << address << ok).Bytes();
}

QByteArray InitCltCodec::WriteClosing(qint64 pid, const QString &address)
{
    return (Writer(Closing) << pid << address).Bytes();
}

QByteArray InitCltCodec::WriteQuery(qint64 pid, const QString &address, const QString &host,
                                    const QUuid &requestId)
{
    return (Writer(Query) << pid << address << host << requestId).Bytes();
}

QByteArray InitCltCodec::WriteBringToFront(qint64 pid, const QString &address)
{
    return (Writer(BringToFront) << pid << address).Bytes();
}

QByteArray InitCltCodec::WriteLinkRequest(qint64 pid, const QString &address,
                                          const QStringList &addresses, qint32 port)
{
    Writer writer(LinkRequest);
    // The count goes in front of the strings as a quint32, which is what ReadLinkRequest extracts.
    writer << pid << address << quint32(addresses.size());
    for (const QString &text : addresses)
        writer << text;
    writer << port;
    return writer.Bytes();
}
