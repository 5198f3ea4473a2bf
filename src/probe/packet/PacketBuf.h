#pragma once

#include <QtGlobal>

class PacketEncoder;

// One 1024-byte packet in memory, a slot of a packet ring. The command encoders append words at
// the write position; Finalize writes the header and the sum. Clear resets the header and the
// position only: older payload words stay, and the sum covers them like any other word.
class PacketBuf
{
public:
    PacketBuf();
    ~PacketBuf();
    PacketBuf(const PacketBuf &) = delete;
    PacketBuf &operator=(const PacketBuf &) = delete;

    void Clear();
    quint16 *Data() { return m_data; }
    const quint16 *Data() const { return m_data; }
    quint16 *Cursor() { return m_cursor; }
    quint16 *&CursorRef() { return m_cursor; }
    // 1024 minus the bytes up to the write position (word 511 included).
    int FreeBytes() const;
    int PayloadBytes() const;

    void Finalize(quint8 channel, bool flush);
    void SetReady(bool flush);
    bool IsReady() const { return m_ready; }
    bool IsFlush() const { return m_flush; }

private:
    quint16 *m_data;
    quint16 *m_cursor;
    bool m_ready = false;
    bool m_flush = false;
    PacketEncoder &m_encoder;
};
