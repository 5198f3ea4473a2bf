#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class Driver;
class PacketBuf;
class PacketDblBuf;
class TransferDblBuf;
class TransferEncoder;
class SendData;
class ReceiveData;
class TransferDecoder;
class TransmitPacker;
class ReceiveShortcut;

// The packet transport of one probe connection:
//   transmit packets -> TransferEncoder -> transfers -> SendData -> driver write;
//   driver read -> ReceiveData -> transfers -> TransferDecoder -> receive packets -> dispatcher.
// Command senders take a transmit packet, fill and finalize it, and send it; the transmit lock is
// held in between, so a sender owns its packet until it is sent. The packet dispatcher takes the
// received packets the same way under the receive lock.
//
// A stage with nothing queued and nothing in hand is skipped: a sender packs its packet into the
// transfer itself when the encoder is idle (TransmitPacker), and the receive stage hands a
// transfer straight to the dispatcher's handling when the decoder and the dispatcher are idle
// (ReceiveShortcut). The packets keep their order either way.
class PacketIntf : public QObject
{
    Q_OBJECT
public:
    // Packets of the receive packet ring: a whole transfer's worth, so that the dispatcher takes
    // a transfer's packets without waiting for the decoder in between.
    static constexpr int ReceiveRingPackets = 64;

    explicit PacketIntf(Driver *driver, QObject *parent = nullptr);
    ~PacketIntf() override;

    // Builds and starts the pipeline; a second call does nothing. Returns 0.
    int Start();
    // Stops the four stages (waking each from its blocking call), deletes rings and engines.
    void Stop();
    bool IsStarted() const { return m_started; }

    // A cleared transmit packet, with the transmit lock taken; null when the transport is not
    // started (the lock is not taken then).
    PacketBuf *GetTxPacket();
    // The same, waiting at most timeoutMs for the transmit lock and then as long again for a free
    // slot; null (the lock not taken) when either did not come in time, as on a ring that does not
    // drain.
    PacketBuf *GetTxPacket(int timeoutMs);
    // Commits the packet taken by GetTxPacket and releases the transmit lock.
    void SendTxPacket();
    // Releases the transmit lock taken by GetTxPacket without sending the packet.
    void DropTxPacket();
    // Waits at most timeoutMs until every ready packet sent so far has been handed to the
    // driver's write and that write has returned (packets are not lost by a driver close after
    // it). False when they have not in that time, as on a ring that does not drain or behind an
    // unflushed packet still gathering; true at once when the transport is not started.
    bool WaitTxWritten(int timeoutMs);
    // The next received packet, with the receive lock taken (blocking); null once the transport
    // is stopped (the lock is not taken then).
    PacketBuf *GetRxPacket();
    void ReleaseRxPacket();
    // The received packets that are there, at most max (waiting for the first), with the receive
    // lock taken: RxPacket(0) .. RxPacket(n - 1), oldest first. Returns n, or 0 once the
    // transport is stopped (the lock is not taken then). ReleaseRxPackets gives all n back.
    int GetRxPackets(int max);
    PacketBuf *RxPacket(int i) const;
    void ReleaseRxPackets();

    // The packet dispatcher's handling of received packets, for the short way (see
    // ReceiveShortcut::Handler); an empty one removes it, after a handling under way has ended.
    // Without one every packet goes through the receive packet ring.
    void SetPacketHandler(std::function<bool(const quint16 *packets, int count)> handler);

signals:
    // For the bench's command-packet tool; the transport itself never emits it.
    void ReceivedPacket(quint16 *packet);
    void Log(QString text, quint32 level, bool showBox);

private:
    Driver *m_driver;
    PacketDblBuf *m_txPackets = nullptr;
    TransferDblBuf *m_txTransfers = nullptr;
    TransferDblBuf *m_rxTransfers = nullptr;
    PacketDblBuf *m_rxPackets = nullptr;
    TransferEncoder *m_transferEncoder = nullptr;
    SendData *m_sendData = nullptr;
    ReceiveData *m_receiveData = nullptr;
    TransferDecoder *m_transferDecoder = nullptr;
    TransmitPacker *m_txPacker = nullptr;
    const std::unique_ptr<ReceiveShortcut> m_rxShortcut;
    QMutex m_txMutex;
    QMutex m_rxMutex;
    // Ready packets committed to the transmit ring since the transport started.
    std::atomic<quint64> m_txReady{0};
    // Packets committed to the transmit ring since the transport started (under the transmit
    // lock).
    quint64 m_txQueued = 0;
    int m_rxTaken = 0;
    bool m_started = false;
};
