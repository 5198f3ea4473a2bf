/*
 * Extracts typed fields from upstream messages. A caller looks at Type first and then calls the
 * matching reader, since the readers check only the size and not the type. Word 1 holds the type
 * above its low four bits, which carry status flags or an error code; data starts at word 2. The
 * burst readers share PayloadBytes for that part.
 */
#include "probe/packet/MessageDecoder.h"

int MessageDecoder::Length(const MessageType &message) const
{
    // This is the length the message claims in word 0, while Size is what actually arrived: a
    // first word of 5 claims 6 words.
    return message.isEmpty() ? 0 : LengthOfWord(message.at(0));
}

quint16 MessageDecoder::Type(const MessageType &message) const
{
    return message.size() < 2 ? 0 : quint16(message.at(1) >> 4);
}

bool MessageDecoder::MmrRead(const MessageType &message, quint8 *address, quint16 *value) const
{
    if (message.size() < 4)
        return false;
    *address = quint8(message.at(2) & 0xFF);
    *value = message.at(3);
    return true;
}

bool MessageDecoder::MmrError(const MessageType &message, quint16 *word2, quint16 *word3, quint16 *word5) const
{
    // Word 5 is the last one read, so six words are needed even though word 4 is not used.
    if (message.size() < 6)
        return false;
    *word2 = message.at(2);
    *word3 = message.at(3);
    *word5 = message.at(5);
    return true;
}

bool MessageDecoder::I2cCompletion(const MessageType &message, bool *bit0, bool *bit1) const
{
    if (message.size() < 2)
        return false;
    *bit0 = message.at(1) & 0x1;
    *bit1 = message.at(1) & 0x2;
    return true;
}

bool MessageDecoder::I2cError(const MessageType &message, quint8 *code) const
{
    if (message.size() < 2)
        return false;
    *code = quint8(message.at(1) & 0xF);
    return true;
}

// Copies the low byte of each data word and returns the number stored. Six words give four bytes;
// with a capacity of 2 only the first two are kept, without any sign of the cut.
int MessageDecoder::PayloadBytes(const MessageType &message, quint8 *bytes, int capacity)
{
    const int count = qMin(message.size() - 2, capacity);
    for (int i = 0; i < count; ++i)
        bytes[i] = quint8(message.at(2 + i) & 0xFF);
    // A message of fewer than two words makes count negative, which is reported as 0.
    return qMax(count, 0);
}

bool MessageDecoder::I2cBurst(const MessageType &message, bool *bit0, bool *bit1, quint8 *bytes, int capacity,
                              int *count) const
{
    if (message.size() < 2)
        return false;
    *bit0 = message.at(1) & 0x1;
    *bit1 = message.at(1) & 0x2;
    *count = PayloadBytes(message, bytes, capacity);
    return true;
}

bool MessageDecoder::SpiBurst(const MessageType &message, bool *bit0, quint8 *bytes, int capacity, int *count) const
{
    if (message.size() < 2)
        return false;
    *bit0 = message.at(1) & 0x1;
    *count = PayloadBytes(message, bytes, capacity);
    return true;
}

bool MessageDecoder::SpiCompletion(const MessageType &message, bool *bit0) const
{
    if (message.size() < 2)
        return false;
    *bit0 = message.at(1) & 0x1;
    return true;
}

bool MessageDecoder::MgtBurst(const MessageType &message, bool *bit2, bool *bit1, bool *bit0, quint8 *bytes,
                              int capacity, int *count) const
{
    // The two leading words are enough: a burst without data succeeds with a count of 0.
    if (message.size() < 2)
        return false;
    *bit2 = message.at(1) & 0x4;
    *bit1 = message.at(1) & 0x2;
    *bit0 = message.at(1) & 0x1;
    *count = PayloadBytes(message, bytes, capacity);
    return true;
}

const char *MessageDecoder::MessageName(quint16 type)
{
    // Only the low eight bits of the 12-bit type select the name, so 0x141 is also "MGT Burst".
    switch (type & 0xFF) {
    case MsgNop: return "NOP";
    case MsgMmrRead: return "MMR Read";
    case MsgMmrError: return "MMR Error";
    case MsgI2cBurst: return "I2C Burst";
    case MsgI2cCompletion: return "I2C Completion";
    case MsgI2cError: return "I2C Error";
    case MsgSpiBurst: return "SPI Burst";
    case MsgSpiCompletion: return "SPI Completion";
    case MsgMgtBurst: return "MGT Burst";
    default: return "!!! Unknown message !!!";
    }
}
