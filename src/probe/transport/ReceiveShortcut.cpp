/*
 * Decides for each transfer whether the reading thread may handle it itself, by comparing what
 * went into each ring with what came out. Reset and TryHandle take the decode lock before the
 * dispatch lock. TryHandle only tries them, so a busy stage sends the transfer through the rings
 * instead of holding up the reader.
 */
#include "probe/transport/ReceiveShortcut.h"

#include "probe/packet/PacketType.h"

void ReceiveShortcut::SetHandler(Handler handler)
{
    const std::lock_guard<std::mutex> lock(m_dispatchMutex);
    m_handler = std::move(handler);
}

void ReceiveShortcut::Reset()
{
    m_transfersQueued = 0;
    const std::lock_guard<std::mutex> decode(m_decodeMutex);
    m_transfersDecoded = 0;
    m_packetsQueued = 0;
    const std::lock_guard<std::mutex> dispatch(m_dispatchMutex);
    m_packetsDispatched = 0;
}

bool ReceiveShortcut::TryHandle(const quint8 *data, int length)
{
    if (length <= 0 || length % PacketBytes != 0)
        return false;
    const int count = length / PacketBytes;
    const auto *packets = reinterpret_cast<const quint16 *>(data);
    for (int i = 0; i < count; ++i) {
        if (PacketChannel(packets[i * PacketWords]) == SampleDataChannel)
            return false;
    }
    const std::unique_lock<std::mutex> decode(m_decodeMutex, std::try_to_lock);
    // Holding the lock is not enough: with 3 transfers queued and 2 decoded, the decoder may be
    // between transfers, and handling here would overtake the third.
    if (!decode.owns_lock() || m_transfersDecoded != m_transfersQueued)
        return false;
    const std::unique_lock<std::mutex> dispatch(m_dispatchMutex, std::try_to_lock);
    if (!dispatch.owns_lock() || m_packetsDispatched != m_packetsQueued || !m_handler)
        return false;
    return m_handler(packets, count);
}
