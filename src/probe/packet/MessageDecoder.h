#pragma once

#include "probe/packet/MessageType.h"

// Reads the fields of one upstream message. Every field read checks the message's size first: a
// message shorter than its type needs yields false and leaves the outputs alone.
class MessageDecoder
{
public:
    enum Type : quint16 {
        MsgNop = 0x00,
        MsgMmrRead = 0x18,
        MsgMmrError = 0x1F,
        MsgI2cBurst = 0x21,
        MsgI2cCompletion = 0x22,
        MsgI2cError = 0x2F,
        MsgSpiBurst = 0x31,
        MsgSpiCompletion = 0x32,
        MsgMgtBurst = 0x41,
    };

    // (word 0 & 0x1FF) + 1.
    int Length(const MessageType &message) const;
    static int LengthOfWord(quint16 word0) { return (word0 & 0x1FF) + 1; }
    int Size(const MessageType &message) const { return message.size(); }
    // Word 1 >> 4 (0 for a message of one word).
    quint16 Type(const MessageType &message) const;

    bool MmrRead(const MessageType &message, quint8 *address, quint16 *value) const;
    bool MmrError(const MessageType &message, quint16 *word2, quint16 *word3, quint16 *word5) const;
    bool I2cCompletion(const MessageType &message, bool *bit0, bool *bit1) const;
    bool I2cError(const MessageType &message, quint8 *code) const;
    // Payload bytes: one per word from word 2 on, the low byte; at most capacity are stored and
    // *count tells how many.
    bool I2cBurst(const MessageType &message, bool *bit0, bool *bit1, quint8 *bytes, int capacity, int *count) const;
    bool SpiBurst(const MessageType &message, bool *bit0, quint8 *bytes, int capacity, int *count) const;
    bool SpiCompletion(const MessageType &message, bool *bit0) const;
    bool MgtBurst(const MessageType &message, bool *bit2, bool *bit1, bool *bit0, quint8 *bytes, int capacity,
                  int *count) const;

    // The message's name, "!!! Unknown message !!!" for an unknown type.
    static const char *MessageName(quint16 type);

private:
    static int PayloadBytes(const MessageType &message, quint8 *bytes, int capacity);
};
