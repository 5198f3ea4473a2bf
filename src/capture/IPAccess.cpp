/*
 * Exchanges register frames with a device over I2C or the transceiver link. Write sends the frame
 * held in m_writeImage; Read sends it as a request and collects the answer in m_readImage. Both
 * choose the transport anew on each call through UsesTransceiver, and return an error status if
 * that transport has not been set, without trying the other one.
 */
#include "capture/IPAccess.h"

#include "foundation/messages/VelLog.h"
#include "probe/access/I2CControlWord.h"
#include "probe/access/I2CMaster.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MgtWord.h"
#include "project/CfgDBDownstream.h"

IPAccess::IPAccess(QObject *parent) : QObject(parent) {}

void IPAccess::SetI2CMaster(I2CMaster *i2c)
{
    if (i2c != nullptr)
        m_i2c = i2c;
}

void IPAccess::SetMGTMaster(MGTMaster *mgt)
{
    if (mgt != nullptr)
        m_mgt = mgt;
}

// The setters ignore null, so a probe that lacks one of the masters leaves the earlier pointer in
// use.
void IPAccess::SetTransports(ProbeIntf *probe)
{
    if (probe == nullptr)
        return;
    SetI2CMaster(probe->GetI2CMaster());
    SetMGTMaster(probe->GetMGTMaster());
}

bool IPAccess::UsesTransceiver() const
{
    // Without a downstream, I2C is used.
    return m_downstream != nullptr && m_downstream->LinkType() == 1;
}

namespace {

// Puts the write address in front of the frame's bytes. With stopOnLast false the transfer stays
// open after the last byte, so that Read can go on with its read address.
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
    // The flush is done on a local frame, not on m_writeImage itself.
    frame.Flush();
    const QByteArray bytes = frame.Bytes();
    if (UsesTransceiver()) {
        if (m_mgt == nullptr)
            return NoMgtTransport;
        QList<MgtWord> words;
        for (int i = 0; i < bytes.size(); ++i)
            words.append(MgtWord(i == 0, i == bytes.size() - 1, quint8(bytes.at(i))));
        return m_mgt->Transfer(words, nullptr, false);
    }
    if (m_i2c == nullptr)
        return NoI2cTransport;
    QList<I2CControlWord> words;
    AppendFrameBytes(words, bytes, true);
    return m_i2c->Transfer(I2cChannel, words, nullptr, false);
}

quint32 IPAccess::Read()
{
    // Cleared first, so that a failed read leaves an empty image and not the previous answer.
    m_readImage.Clear();
    RegisterImage frame = m_writeImage;
    frame.Flush();
    const QByteArray bytes = frame.Bytes();
    // The frame's second byte holds the answer's length less one: a value of 3 means that 4 bytes
    // are expected.
    const int n = int(frame.ByteAt(1)) + 1;
    QList<quint8> received;
    const bool mgt = UsesTransceiver();
    if (mgt) {
        if (m_mgt == nullptr)
            return NoMgtTransport;
        QList<MgtWord> words;
        for (int i = 0; i < bytes.size(); ++i)
            words.append(MgtWord(i == 0, false, quint8(bytes.at(i))));
        // One zero word is sent for each byte expected back. The end mark sits on the last of
        // these and not on the frame's last byte, which keeps request and answer in a single
        // transfer.
        for (int i = 0; i < n; ++i)
            words.append(MgtWord(false, i == n - 1, 0));
        const quint32 status = m_mgt->Transfer(words, &received, false);
        if (status != 0)
            return status;
    } else {
        if (m_i2c == nullptr)
            return NoI2cTransport;
        QList<I2CControlWord> words;
        AppendFrameBytes(words, bytes, false);
        words.append(I2CControlWord(true, true, false, true, false, I2cReadAddress));
        for (int i = 0; i < n; ++i) {
            const bool last = i == n - 1;
            // The last byte switches the fourth flag off and the stop flag on, in line with the
            // I2C rule that the reader leaves the final byte unacknowledged before it ends the
            // transfer.
            words.append(I2CControlWord(false, false, true, !last, last, 0));
        }
        const quint32 status = m_i2c->Transfer(I2cChannel, words, &received, false);
        if (status != 0)
            return status;
    }
    // A wrong length is only logged, and the status stays 0. If 3 of 4 bytes arrive, m_readImage
    // holds 3; bytes beyond the expected number are dropped.
    if (received.size() != n)
        emit Log(QString("%1 read data length (%2) doesn't match expected length (%3).")
                     .arg(mgt ? "MGT" : "I2C")
                     .arg(received.size())
                     .arg(n),
                 VelLog::Warning);
    for (int i = 0; i < received.size() && i < n; ++i)
        m_readImage.Append(received.at(i), 8);
    return 0;
}
