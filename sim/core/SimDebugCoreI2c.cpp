/*
 * Gathers written bytes into a frame and keeps the core's reply apart, so clearing the frame
 * leaves the reply readable.
 */
#include "sim/core/SimDebugCoreI2c.h"

#include "sim/core/SimDebugCore.h"

void SimDebugCoreI2c::Start(bool read)
{
    if (read) {
        m_reply = m_core->Frame(m_frame);
        m_next = 0;
    }
    // After a read start this keeps Stop from handing the same frame over twice.
    m_frame.clear();
}

bool SimDebugCoreI2c::WriteByte(quint8 byte)
{
    if (m_core->Unreachable())
        return false;
    m_frame.append(char(byte));
    return true;
}

quint8 SimDebugCoreI2c::ReadByte()
{
    return m_next < m_reply.size() ? quint8(m_reply.at(m_next++)) : 0xFF;
}

void SimDebugCoreI2c::Stop()
{
    if (!m_frame.isEmpty())
        m_core->Frame(m_frame);
    m_frame.clear();
}
