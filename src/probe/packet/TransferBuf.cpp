/*
 * Gathers whole packets in one buffer allocated for the object's lifetime; 64 of them fill it.
 */
#include "probe/packet/TransferBuf.h"

#include "probe/packet/PacketType.h"

#include <cstring>

TransferBuf::TransferBuf() : m_data(new quint8[Capacity]()), m_end(m_data + Capacity)
{
}

TransferBuf::~TransferBuf()
{
    delete[] m_data;
}

void TransferBuf::AppendPacket(const void *packet)
{
    // Checked in debug builds only, so callers must look at IsFull first.
    Q_ASSERT(m_data + m_length + PacketBytes <= m_end);
    std::memcpy(m_data + m_length, packet, PacketBytes);
    m_length += PacketBytes;
}
