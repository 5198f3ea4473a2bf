#pragma once

#include <QByteArray>
#include <QtGlobal>

// Fields packed least significant bit first, as the core shifts its registers in and out.
class SimBitWriter
{
public:
    void Put(quint64 v, int bits)
    {
        for (int k = 0; k < bits; ++k, ++m_bit) {
            if (m_bit / 8 >= m_bytes.size())
                m_bytes.append('\0');
            if (k < 64 && ((v >> k) & 1))
                m_bytes[m_bit / 8] = char(quint8(m_bytes.at(m_bit / 8)) | (1u << (m_bit % 8)));
        }
    }
    QByteArray Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_bit = 0;
};
