#pragma once

#include <QByteArray>
#include <QtGlobal>

// The bytes of a register frame built or parsed bit by bit, least significant bit first.
class RegisterImage
{
public:
    void Clear();
    // Places nbits bits of value (from its first byte upward, bit 0 upward within each byte).
    void Append(quint64 value, int nbits);
    void Flush();
    quint8 ByteAt(int index) const;
    void SetByte(int index, quint8 value);
    int ByteCount() const { return m_bytes.size() + (m_bitPos != 0 ? 1 : 0); }
    int BitCount() const { return m_bytes.size() * 8 + m_bitPos; }
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    quint8 m_bitPos = 0;
    quint8 m_pending = 0;
};
