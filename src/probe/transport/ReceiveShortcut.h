#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>

// The short way of a received transfer: the thread that read it hands its packets straight to the
// packet dispatcher's handling when the stages between have nothing of their own to do, the
// transfer decoder having cut every earlier transfer and the dispatcher having handled every packet
// of the receive ring. A command's reply then wakes no decoder and no dispatcher thread on its way
// to the sender. Anything else takes the way through the rings.
//
// Packets keep the order they were read in: the decoder holds the decode lock while it cuts a
// transfer and the dispatcher the dispatch lock while it handles packets, and the short way takes
// both and checks the counts of what went into each ring against what came out.
//
// Sample data (channel 7) always goes through the rings: its queue may block the handling while the
// download is behind, and the reading thread must not wait there.
class ReceiveShortcut
{
public:
    // Handles count whole packets (PacketWords words each, one after the other) on the calling
    // thread, with the dispatch lock held. False when it does not take them (they then go
    // through the rings). It must not block.
    using Handler = std::function<bool(const quint16 *packets, int count)>;

    ReceiveShortcut() = default;
    ReceiveShortcut(const ReceiveShortcut &) = delete;
    ReceiveShortcut &operator=(const ReceiveShortcut &) = delete;

    // Sets or (with an empty handler) removes the handler; waits for a handling under way.
    void SetHandler(Handler handler);
    // All counts to 0, while no stage runs.
    void Reset();

    // The receive stage after a read, or the driver's thread that read for it while it waited:
    // true when the transfer's bytes were handled here, so that its slot may be filled again.
    bool TryHandle(const quint8 *data, int length);
    // The receive stage: a transfer went into the receive transfer ring instead.
    void Queued() { ++m_transfersQueued; }

    // The decoder, around the cutting of one transfer; EndDecode with the packets it put in the
    // receive packet ring.
    void BeginDecode() { m_decodeMutex.lock(); }
    void EndDecode(int packets)
    {
        m_packetsQueued += quint64(packets);
        ++m_transfersDecoded;
        m_decodeMutex.unlock();
    }

    // The dispatcher, around the handling of packets taken from the receive packet ring.
    void BeginDispatch() { m_dispatchMutex.lock(); }
    void EndDispatch(int packets)
    {
        m_packetsDispatched += quint64(packets);
        m_dispatchMutex.unlock();
    }

private:
    // The receive stage's side: its thread, or the thread that reads for it while it waits.
    quint64 m_transfersQueued = 0;
    std::mutex m_decodeMutex;
    // Under the decode lock.
    quint64 m_transfersDecoded = 0;
    quint64 m_packetsQueued = 0;
    std::mutex m_dispatchMutex;
    // Under the dispatch lock.
    quint64 m_packetsDispatched = 0;
    Handler m_handler;
};
