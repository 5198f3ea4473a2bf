/*
 * Reads the probe's parameter block and turns it into fields and text. Read has the flash service
 * load the area, Fetch collects the bytes from the stream register, and Decode splits them by
 * fixed offsets, so the three must run in that order.
 */
#include "probe/connection/SPIFlashParameters.h"

#include "maintenance/flash/SPIFlash.h"
#include "probe/access/MMRAccess.h"

namespace {
constexpr quint16 Valid = 0x8000;
constexpr quint16 LastByte = 0x4000;
constexpr quint16 FirstWordZero = 0x3F00;

// Lowest byte first: 0x10, 0x27 gives 0x2710, which is 10000. The quint8 cast keeps bytes from
// 0x80 up from being sign-extended.
quint32 Little(const QByteArray &b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint32(quint8(b.at(at + i))) << (8 * i);
    return v;
}

QString TwoDigits(quint32 v)
{
    return QString("%1").arg(v, 2, 10, QChar('0'));
}
} // namespace

SPIFlashParameters::SPIFlashParameters(SPIFlash *flash, MMRAccess *access, QObject *parent)
    : QObject(parent), m_flash(flash), m_access(access)
{
}

quint32 SPIFlashParameters::Read()
{
    QByteArray block;
    if (const int status = m_flash->GetParameters(&block, AreaBytes, AreaAddress, true))
        return quint32(status);
    // Fetch clears the block first, so only bytes from the stream are decoded.
    if (const quint32 status = Fetch(&block))
        return status;
    if (const quint32 status = Decode(block))
        return status;
    emit Log(Text(), 0, false);
    return 0;
}

quint32 SPIFlashParameters::Fetch(QByteArray *block)
{
    block->clear();
    quint16 word = 0;
    for (int reads = 1;; ++reads) {
        // A failed read gives its own status only if the word has the Valid bit; otherwise the
        // answer is NotFound.
        if (const quint32 status = m_access->Read(StreamRegister, &word))
            return (word & Valid) ? status : NotFound;
        // 0x8012 starts the block with byte 0x12, while 0x8112 is read again because bit 8 is set.
        if ((word & Valid) && !(word & FirstWordZero))
            break;
        // On the last permitted read a valid word is taken even if its middle bits are not zero.
        if (reads == FirstWordReads) {
            if (!(word & Valid))
                return NotFound;
            break;
        }
    }
    block->append(char(word & 0xFF));
    // A stream that never ends (or ends past the parameter area) holds no valid block.
    while (!(word & LastByte)) {
        if (block->size() >= MaximumBlockBytes)
            return NotFound;
        if (const quint32 status = m_access->Read(StreamRegister, &word))
            return status;
        block->append(char(word & 0xFF));
        // A word without Valid ends the block too, but its byte has already been appended.
        if (!(word & Valid))
            break;
    }
    return 0;
}

quint32 SPIFlashParameters::Decode(const QByteArray &b)
{
    // Checked before the first assignment, so a short block leaves the earlier fields untouched.
    if (b.size() < MinimumBlockBytes)
        return NotFound;
    m_sequence = Little(b, 0, 2);
    m_code3 = quint8(b.at(2));
    m_code2 = quint8(b.at(3));
    m_code1 = quint8(b.at(4));
    m_prefix = Little(b, 5, 3);
    m_name.clear();
    // The name is stored last character first, so prepending restores it: C, B, A becomes "ABC".
    for (int i = 8; i < 16; ++i)
        m_name.prepend(QChar(quint8(b.at(i))));
    m_lanes = quint8(b.at(16));
    m_maxLineRate = Little(b, 17, 3);
    m_memorySize = Little(b, 20, 2);
    return 0;
}

QString SPIFlashParameters::Text() const
{
    return "\nFound VELDRIX probe : " + m_name + QString("_%1").arg(TwoDigits(m_code1))
           + QString("%1").arg(TwoDigits(m_code2)) + QString("%1").arg(TwoDigits(m_code3))
           + QString("_%1\n").arg(m_sequence, 4, 10, QChar('0')) + QString("Number of lanes : %1\n").arg(m_lanes)
           + QString("Maximum line rate : %1 Mbits/s\n").arg(m_maxLineRate)
           + QString("Memory size : %1 Mbytes").arg(m_memorySize);
}

QString SPIFlashParameters::SerialNumberText() const
{
    // Prefix 123, codes 1, 2, 3 and sequence 45 give "0001230102030045". The widths only pad;
    // longer numbers are not cut.
    return QString("%1").arg(m_prefix, 6, 10, QChar('0')) + TwoDigits(m_code1) + TwoDigits(m_code2) + TwoDigits(m_code3)
           + QString("%1").arg(m_sequence, 4, 10, QChar('0'));
}
