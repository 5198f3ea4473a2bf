/*
 * Keeps 256 byte registers behind an auto-advancing pointer, which survives a repeated start so a
 * read can follow a pointer write.
 */
#include "sim/probe/SimI2cMemory.h"

SimI2cMemory::SimI2cMemory()
{
    m_bytes.fill(0);
}

void SimI2cMemory::Start(bool read)
{
    m_expectPointer = !read;
}

bool SimI2cMemory::WriteByte(quint8 byte)
{
    if (m_expectPointer) {
        m_pointer = byte;
        m_expectPointer = false;
    } else {
        m_bytes[m_pointer++] = byte;
    }
    return true;
}

quint8 SimI2cMemory::ReadByte()
{
    return m_bytes[m_pointer++];
}
