#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <initializer_list>

class PacketBuf;
class PacketEncoder;
class PacketIntf;

// The USB tab's packet generator: channel-6 test packets, one per click or as a burst from a pool
// thread, with the rate reported every period.
class UsbTest : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 TestChannel = 6;
    // The throughput period: a count of 1024-byte packets times 10 is bytes per second.
    static constexpr int ThroughputPeriodMs = 100;
    static constexpr quint32 BytesPerSecondPerPacket = 10240;
    // Pause between two burst packets.
    static constexpr int BurstPauseMs = 1;
    // Longest wait of the burst loop for the transmit lock and a free ring slot before it looks
    // at its stop flag again: a ring that stops draining (a probe pulled mid-burst) must not keep
    // the loop, and the window that waits for it, forever.
    static constexpr int SlotWaitMs = 100;

    explicit UsbTest(PacketIntf *packetIntf, QObject *parent = nullptr);
    // Stops a running burst first: the pool thread never runs on a deleted test.
    ~UsbTest() override;

    void SingleShot();
    void StartBurst();
    void StopBurst();
    void StartPattern();
    void StopPattern();

    bool IsBursting() const { return m_bursting; }
    // The counter the next packet carries.
    quint32 Counter() const { return m_counter; }
    // Burst rounds that found no free slot within the wait.
    int SlotWaitsTimedOut() const { return m_slotTimeouts; }
    void SetBurstPauseMs(int ms) { m_pauseMs = qMax(0, ms); }
    void SetSlotWaitMs(int ms) { m_slotWaitMs = qMax(0, ms); }
    void SetThroughputPeriodMs(int ms) { m_timer.setInterval(qMax(1, ms)); }

signals:
    void Throughput(quint32 sent, quint32 received);

public slots:
    void LoopBackBurst();
    void Timeout();

private:
    // Fills the taken packet's test words, seals it for the test channel and sends it; counts it.
    void Send(PacketBuf *packet, std::initializer_list<quint16> testWords, bool flush);

    PacketIntf *m_packetIntf;
    PacketEncoder &m_encoder;
    std::atomic<quint32> m_counter{1};
    std::atomic<bool> m_stop{false};
    std::atomic<quint32> m_sent{0};
    std::atomic<quint32> m_received{0};
    std::atomic<int> m_slotTimeouts{0};
    std::atomic<int> m_pauseMs{BurstPauseMs};
    std::atomic<int> m_slotWaitMs{SlotWaitMs};
    bool m_bursting = false;
    QTimer m_timer;
    QFuture<void> m_burst;
};
