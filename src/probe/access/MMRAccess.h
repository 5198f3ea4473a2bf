#pragma once

#include "probe/access/MMRAccessEntry.h"
#include "probe/packet/CommandEncoder.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

class MMRAccessReadWorker;
class PacketIntf;

// The gateway to the probe's 16-bit memory-mapped registers: writes, reads (answered by MMR Read
// messages, collected by a worker in the thread "MMRAccessReadWorker") and batches. The three
// operations may be called from any thread and are serialised.
class MMRAccess : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 ReadTimedOut = 0x80020401;
    // How long a read waits for its reply, in milliseconds.
    static constexpr int ReadTimeoutMs = 3000;
    // How long WaitSent waits for the commands sent so far to leave for the probe.
    static constexpr int SendTimeoutMs = 1000;

    explicit MMRAccess(PacketIntf *packetIntf, QObject *parent = nullptr);
    ~MMRAccess() override;

    MMRAccessReadWorker *GetWorker() const { return m_worker; }
    void SetReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    void SetSendTimeoutMs(int ms) { m_sendTimeoutMs = ms; }

    quint32 Write(quint8 address, quint16 value, quint16 mask = 0xFFFF);
    // 0 with the value, or ReadTimedOut with *value untouched.
    quint32 Read(quint8 address, quint16 *value);
    // Sends the entries packed into as few packets as fit; reads in the list are not awaited.
    quint32 Execute(QList<MMRAccessEntry> &entries);
    // Waits until the commands sent so far have been written to the driver, so that closing the
    // driver no longer drops them; false when they were not within the send time-out.
    bool WaitSent();

private:
    void AppendWrite(quint16 *&cursor, const MMRAccessEntry &entry) const;

    PacketIntf *m_packetIntf;
    CommandEncoder m_encoder;
    MMRAccessReadWorker *m_worker;
    QThread m_thread;
    QMutex m_mutex;
    int m_readTimeoutMs = ReadTimeoutMs;
    int m_sendTimeoutMs = SendTimeoutMs;
};
