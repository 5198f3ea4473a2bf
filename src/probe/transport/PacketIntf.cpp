#include "probe/transport/PacketIntf.h"

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/TransferDblBuf.h"
#include "probe/transport/ReceiveData.h"
#include "probe/transport/ReceiveShortcut.h"
#include "probe/transport/SendData.h"
#include "probe/transport/ThreadShutdown.h"
#include "probe/transport/TransferDecoder.h"
#include "probe/transport/TransferEncoder.h"
#include "probe/transport/TransmitPacker.h"
#include "probe/usb/Driver.h"

PacketIntf::PacketIntf(Driver *driver, QObject *parent)
    : QObject(parent), m_driver(driver), m_rxShortcut(new ReceiveShortcut)
{
}

PacketIntf::~PacketIntf()
{
    Stop();
}

int PacketIntf::Start()
{
    if (m_started)
        return 0;
    m_started = true;
    m_txReady = 0;
    m_txQueued = 0;
    m_rxShortcut->Reset();
    m_txPackets = new PacketDblBuf;
    m_txTransfers = new TransferDblBuf;
    m_txPacker = new TransmitPacker(m_txPackets, m_txTransfers);
    m_transferEncoder = new TransferEncoder(m_txPacker);
    m_transferEncoder->Start(m_txPackets, m_txTransfers);
    m_sendData = new SendData;
    m_sendData->Start(m_txTransfers, m_driver);
    m_rxTransfers = new TransferDblBuf;
    m_receiveData = new ReceiveData(m_rxShortcut.get());
    m_receiveData->Start(m_driver, m_rxTransfers);
    m_rxPackets = new PacketDblBuf(ReceiveRingPackets);
    m_transferDecoder = new TransferDecoder(m_rxShortcut.get());
    connect(m_transferDecoder, &DataTransferEngine::Log, this, &PacketIntf::Log, Qt::DirectConnection);
    m_transferDecoder->Start(m_rxTransfers, m_rxPackets);
    // A driver that reads on its own thread while the receive stage waits hands the bytes over
    // the same short way.
    ReceiveShortcut *shortcut = m_rxShortcut.get();
    m_driver->SetReadShortcut(
        [shortcut](const quint8 *data, int length) { return shortcut->TryHandle(data, length); });
    return 0;
}

void PacketIntf::Stop()
{
    if (!m_started)
        return;
    m_transferEncoder->RequestStop();
    m_sendData->RequestStop();
    m_receiveData->RequestStop();
    m_transferDecoder->RequestStop();
    // Closing the driver releases a read that waits for the probe.
    m_driver->Close();
    m_driver->SetReadShortcut(nullptr);
    // An empty packet wakes a transfer encoder that waits for packets. A full ring needs none: the
    // encoder has packets to take. Waiting there for a free slot hung the stop for good when the
    // encoder had already seen the stop and senders filled the ring behind it; a sender that holds
    // the transmit lock while it waits for a slot is in the same case.
    if (m_txMutex.tryLock(ThreadShutdown::CurrentWaitMs())) {
        if (m_txPackets->TryGetWriteSlot(0)) {
            ++m_txQueued;
            m_txPackets->CommitWrite();
        }
        m_txMutex.unlock();
    }
    m_transferEncoder->StopThread();
    m_sendData->StopThread();
    m_receiveData->StopThread();
    m_transferDecoder->StopThread();

    // A sender that took a packet before the stop holds the transmit lock until it has sent it.
    if (m_txMutex.tryLock(ThreadShutdown::CurrentWaitMs())) {
        delete m_txPackets;
        m_txPackets = nullptr;
        delete m_txPacker;
        m_txPacker = nullptr;
        m_txMutex.unlock();
    } else {
        m_txPackets = nullptr;
        m_txPacker = nullptr;
    }
    delete m_transferEncoder;
    m_transferEncoder = nullptr;
    delete m_txTransfers;
    m_txTransfers = nullptr;
    delete m_sendData;
    m_sendData = nullptr;
    delete m_receiveData;
    m_receiveData = nullptr;
    delete m_rxTransfers;
    m_rxTransfers = nullptr;
    delete m_transferDecoder;
    m_transferDecoder = nullptr;
    // The dispatcher may still be handling the last packet: the receive lock waits for it.
    if (m_rxMutex.tryLock(ThreadShutdown::CurrentWaitMs())) {
        delete m_rxPackets;
        m_rxPackets = nullptr;
        m_rxMutex.unlock();
    } else {
        // A dispatcher blocked on an empty ring keeps the lock; the ring stays for it.
        m_rxPackets = nullptr;
    }
    m_started = false;
}

PacketBuf *PacketIntf::GetTxPacket()
{
    m_txMutex.lock();
    if (!m_txPackets) {
        m_txMutex.unlock();
        return nullptr;
    }
    return m_txPackets->GetWriteSlot();
}

PacketBuf *PacketIntf::GetTxPacket(int timeoutMs)
{
    if (!m_txMutex.tryLock(timeoutMs))
        return nullptr;
    PacketBuf *packet = m_txPackets ? m_txPackets->TryGetWriteSlot(timeoutMs) : nullptr;
    if (!packet)
        m_txMutex.unlock();
    return packet;
}

void PacketIntf::SendTxPacket()
{
    if (m_txPackets->WriteSlot(0)->IsReady())
        ++m_txReady;
    // With nothing waiting before it, the packet goes into its transfer from here.
    if (!m_txPacker->TryPackDirect(m_txQueued)) {
        ++m_txQueued;
        m_txPackets->CommitWrite();
    }
    m_txMutex.unlock();
}

void PacketIntf::DropTxPacket()
{
    m_txPackets->AbandonWrite();
    m_txMutex.unlock();
}

bool PacketIntf::WaitTxWritten(int timeoutMs)
{
    if (!m_txTransfers)
        return true;
    return m_txTransfers->WaitWritten(m_txReady.load(), timeoutMs);
}

PacketBuf *PacketIntf::GetRxPacket()
{
    return GetRxPackets(1) > 0 ? RxPacket(0) : nullptr;
}

void PacketIntf::ReleaseRxPacket()
{
    ReleaseRxPackets();
}

int PacketIntf::GetRxPackets(int max)
{
    m_rxMutex.lock();
    if (!m_rxPackets) {
        m_rxMutex.unlock();
        return 0;
    }
    m_rxTaken = m_rxPackets->GetReadSlots(max);
    m_rxShortcut->BeginDispatch();
    return m_rxTaken;
}

PacketBuf *PacketIntf::RxPacket(int i) const
{
    return m_rxPackets->ReadSlot(i);
}

void PacketIntf::ReleaseRxPackets()
{
    m_rxShortcut->EndDispatch(m_rxTaken);
    m_rxPackets->ReleaseReads(m_rxTaken);
    m_rxTaken = 0;
    m_rxMutex.unlock();
}

void PacketIntf::SetPacketHandler(std::function<bool(const quint16 *packets, int count)> handler)
{
    m_rxShortcut->SetHandler(std::move(handler));
}
