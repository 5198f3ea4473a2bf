/*
 * Holds one signal's definition and keeps the forms derived from it in step. SetId and SetParent
 * also store the number's variable-length code, and SetGeometry computes value and snapshot sizes
 * from width and encoding. Call SetEncoding before SetGeometry, because changing the encoding
 * later does not recompute the sizes.
 */
#include "import/legacy/WdfSignal.h"

// 300 becomes AC 02: the low 7 bits (2C) with bit 7 set, then 2. Zero still takes one byte.
quint32 WdfSignal::EncodeCode(quint32 value, Code* code)
{
    code->fill(0);
    quint32 n = 0;
    do {
        quint8 byte = quint8(value & 0x7F);
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        (*code)[n++] = byte;
    } while (value != 0);
    return n;
}

bool WdfSignal::DecodeNumber(const quint8** pos, const quint8* end, quint64* value)
{
    const quint8* p = *pos;
    quint64 result = 0;
    // Eight groups hold 56 bits; the eighth byte ends the number even when its bit 7 is set.
    for (int k = 0; k < 8; ++k) {
        if (p == end)
            return false;
        const quint8 byte = *p++;
        result |= quint64(byte & 0x7F) << (7 * k);
        if ((byte & 0x80) == 0)
            break;
    }
    *value = result;
    *pos = p;
    return true;
}

void WdfSignal::SetId(quint32 id)
{
    m_id = id;
    m_codeLength = EncodeCode(id, &m_code);
}

void WdfSignal::SetParent(quint32 parentId)
{
    m_parentId = parentId;
    m_parentCodeLength = EncodeCode(parentId, &m_parentCode);
}

void WdfSignal::SetGeometry(quint32 width, quint32 firstBit, quint32 bitOffset)
{
    m_width = width;
    m_firstBit = firstBit;
    m_bitOffset = bitOffset;
    m_byteWidth = quint32((quint64(width) + 7) / 8);
    // Width 8 gives 9 value bits in 2 bytes and 32 snapshot bits; width 1 gives 4, 1 and 4.
    if (m_encoding == 1) {
        m_valueBits = width == 1 ? 4 : width + 1;
        m_valueBytes = width == 1 ? 1 : quint32((quint64(width) + 8) / 8);
        m_snapshotBits = 4 * width;
    } else {
        m_valueBits = width;
        m_valueBytes = m_byteWidth;
        m_snapshotBits = width;
    }
}

// Not the id itself: id 300, coded AC 02, gives 0x02AC, or 684.
qint64 WdfSignal::CodeNumber() const
{
    quint64 number = 0;
    for (quint32 i = 0; i < m_codeLength && i < 8; ++i)
        number |= quint64(m_code[i]) << (8 * i);
    return qint64(number);
}
