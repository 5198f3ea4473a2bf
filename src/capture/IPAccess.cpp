#include "capture/IPAccess.h"

#include "foundation/VelLog.h"
#include "probe/access/I2CControlWord.h"
#include "probe/access/I2CMaster.h"
#include "project/CfgDBDownstream.h"

IPAccess::IPAccess(QObject *parent) : QObject(parent) {}

void IPAccess::SetI2CMaster(I2CMaster *i2c)
{
    if (i2c != nullptr)
        m_i2c = i2c;
}

bool IPAccess::UsesTransceiver() const
{
    return m_downstream != nullptr && m_downstream->LinkType() == 1;
}

namespace {

void AppendFrameBytes(QList<I2CControlWord> &words, const QByteArray &bytes, bool stopOnLast)
{
    words.append(I2CControlWord(true, true, false, true, false, IPAccess::I2cWriteAddress));
    for (int i = 0; i < bytes.size(); ++i) {
        const bool last = i == bytes.size() - 1;
        words.append(I2CControlWord(false, true, false, true, stopOnLast && last, quint8(bytes.at(i))));
    }
}

} // namespace

quint32 IPAccess::Write()
{
    RegisterImage frame = m_writeImage;
    frame.Flush();
    const QByteArray bytes = frame.Bytes();
    if (UsesTransceiver())
        return NoTransport;
    if (m_i2c == nullptr)
        return NoTransport;
    QList<I2CControlWord> words;
    AppendFrameBytes(words, bytes, true);
    return m_i2c->Transfer(I2cChannel, words, nullptr, false);
}

quint32 IPAccess::Read()
{
    m_readImage.Clear();
    RegisterImage frame = m_writeImage;
    frame.Flush();
    const QByteArray bytes = frame.Bytes();
    const int n = int(frame.ByteAt(1)) + 1;
    if (UsesTransceiver() || m_i2c == nullptr)
        return NoTransport;
    QList<I2CControlWord> words;
    AppendFrameBytes(words, bytes, false);
    words.append(I2CControlWord(true, true, false, true, false, I2cReadAddress));
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        words.append(I2CControlWord(false, false, true, !last, last, 0));
    }
    QList<quint8> received;
    const quint32 status = m_i2c->Transfer(I2cChannel, words, &received, false);
    if (status != 0)
        return status;
    if (received.size() != n)
        emit Log(QString("I2C read data length (%1) doesn't match expected length (%2).").arg(received.size()).arg(n),
                 VelLog::Warning);
    for (int i = 0; i < received.size() && i < n; ++i)
        m_readImage.Append(received.at(i), 8);
    return 0;
}
