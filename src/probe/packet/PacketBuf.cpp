/*
 * Tracks how far a packet's words are filled: the cursor moves as words are appended, and Finalize
 * turns its distance from the start into the payload length that the shared encoder writes to the
 * header.
 */
#include "probe/packet/PacketBuf.h"

#include "probe/packet/PacketEncoder.h"
#include "probe/packet/PacketType.h"

PacketBuf::PacketBuf()
    : m_data(new quint16[PacketWords]()),
      m_cursor(m_data + PacketHeaderWords),
      m_encoder(PacketEncoder::Instance())
{
}

PacketBuf::~PacketBuf()
{
    delete[] m_data;
}

void PacketBuf::Clear()
{
    m_cursor = m_data + PacketHeaderWords;
    m_data[0] = 0;
    m_data[1] = 0;
    m_ready = false;
    m_flush = false;
}

int PacketBuf::FreeBytes() const
{
    return PacketBytes - int(m_cursor - m_data) * 2;
}

int PacketBuf::PayloadBytes() const
{
    // The 4 is the two header words in bytes: a cursor at word 5 gives 10 - 4 = 6.
    return int(m_cursor - m_data) * 2 - 4;
}

void PacketBuf::Finalize(quint8 channel, bool flush)
{
    m_encoder.SetHeader(m_data, PayloadBytes(), channel);
    m_ready = true;
    m_flush = flush;
}

void PacketBuf::SetReady(bool flush)
{
    m_ready = true;
    m_flush = flush;
}
