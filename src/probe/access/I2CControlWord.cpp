/*
 * Packs one I2C step into 16 bits, inverting Ack into NACK.
 */
#include "probe/access/I2CControlWord.h"

quint16 I2CControlWord::Encode() const
{
    return quint16((Stop ? 0x1000 : 0) | (Ack ? 0 : 0x0800) | (Read ? 0x0400 : 0) | (Write ? 0x0200 : 0)
                   | (Start ? 0x0100 : 0) | Data);
}
