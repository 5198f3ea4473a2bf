#pragma once

#include <QtGlobal>

// Appends downstream command words at a packet's write position and advances it. The caller keeps
// room for the words (and word 511 free) and finalizes the packet afterwards.
class CommandEncoder
{
public:
    enum Opcode : quint8 {
        Nop = 0x00,
        OpMmrWrite = 0x11,
        OpMmrWriteMasked = 0x12,
        OpMmrRead = 0x18,
        OpMmrReadCommit = 0x19,
        OpI2cBurst = 0x21,
        OpI2cRepeat = 0x22,
        OpI2cReset = 0x23,
        OpSpiBurst = 0x31,
        OpReconfigure = 0x32,
        OpMgtBurst = 0x41,
    };

    void MmrWrite(quint16 *&pos, quint8 reg, quint16 value) const;
    void MmrWriteMasked(quint16 *&pos, quint8 reg, quint16 value, quint16 mask) const;
    void MmrRead(quint16 *&pos, quint8 reg) const;
    void MmrReadCommit(quint16 *&pos, quint8 reg) const;
    // n is at least 1 (the count word holds n - 1).
    void I2cBurst(quint16 *&pos, bool noWait, quint8 lowByte, const quint16 *words, quint16 n) const;
    void I2cRepeat(quint16 *&pos, bool flagA, bool flagB, bool secondWord, quint8 value) const;
    void I2cReset(quint16 *&pos) const;
    void SpiBurst(quint16 *&pos, bool noWait, const quint16 *words, quint16 n) const;
    void Reconfigure(quint16 *&pos, quint32 address, quint16 mode, quint16 option) const;
    void MgtBurst(quint16 *&pos, quint8 link, const quint16 *words, quint16 n) const;

    // Words of the command that starts with this word, given its count word (bursts), or 0 for
    // an opcode this system does not send.
    static int CommandWords(quint16 word0, quint16 word1);
    // The command's name, "!!! Unknown command !!!" for an unknown opcode.
    static const char *CommandName(quint8 opcode);

private:
    static void Burst(quint16 *&pos, quint16 word0, const quint16 *words, quint16 n);
};
