/*
 * Builds command words directly in a packet, with the opcode in the high byte of the first word
 * and flags or a register number in the low byte. The three burst commands share one layout
 * through Burst: first word, count word, data. CommandWords does the reverse, telling from the
 * first words how long a command is, so a layout change must be made in both places.
 */
#include "probe/packet/CommandEncoder.h"

#include <cstring>

void CommandEncoder::MmrWrite(quint16 *&pos, quint8 reg, quint16 value) const
{
    *pos++ = quint16(0x1100 | reg);
    *pos++ = value;
}

// The mask goes into the packet before the value, the reverse of the parameter order.
void CommandEncoder::MmrWriteMasked(quint16 *&pos, quint8 reg, quint16 value, quint16 mask) const
{
    *pos++ = quint16(0x1200 | reg);
    *pos++ = mask;
    *pos++ = value;
}

void CommandEncoder::MmrRead(quint16 *&pos, quint8 reg) const
{
    *pos++ = quint16(0x1800 | reg);
}

void CommandEncoder::MmrReadCommit(quint16 *&pos, quint8 reg) const
{
    *pos++ = quint16(0x1900 | reg);
}

void CommandEncoder::Burst(quint16 *&pos, quint16 word0, const quint16 *words, quint16 n)
{
    *pos++ = word0;
    *pos++ = quint16(n - 1);
    if (n > 0)
        std::memcpy(pos, words, n * sizeof(quint16));
    pos += n;
}

void CommandEncoder::I2cBurst(quint16 *&pos, bool noWait, quint8 lowByte, const quint16 *words, quint16 n) const
{
    // lowByte shares its byte with the noWait flag, so it must stay below 0x80 to leave that flag
    // alone.
    Burst(pos, quint16(0x2100 | (noWait ? 0x80 : 0) | lowByte), words, n);
}

void CommandEncoder::I2cRepeat(quint16 *&pos, bool flagA, bool flagB, bool secondWord, quint8 value) const
{
    *pos++ = quint16(0x2200 | (flagA ? 0x80 : 0) | (flagB ? 0x02 : 0) | (secondWord ? 0x01 : 0));
    // The low four bits of value move to the top of the word: 5 becomes 0x5000. Bit 0 of the first
    // word announces this extra word, and CommandWords relies on it.
    if (secondWord)
        *pos++ = quint16((value & 0xF) << 12);
}

void CommandEncoder::I2cReset(quint16 *&pos) const
{
    *pos++ = 0x2300;
}

void CommandEncoder::SpiBurst(quint16 *&pos, bool noWait, const quint16 *words, quint16 n) const
{
    Burst(pos, quint16(0x3100 | (noWait ? 0x80 : 0)), words, n);
}

void CommandEncoder::Reconfigure(quint16 *&pos, quint32 address, quint16 mode, quint16 option) const
{
    *pos++ = 0x3280;
    *pos++ = quint16(address & 0xFF);
    *pos++ = quint16((address >> 16) & 0xF);
    *pos++ = quint16((mode << 14) | (option & 0x2FF));
}

void CommandEncoder::MgtBurst(quint16 *&pos, quint8 link, const quint16 *words, quint16 n) const
{
    // Only the low two bits select the link, so link 2 gives 0x4102.
    Burst(pos, quint16(0x4100 | (link & 0x3)), words, n);
}

int CommandEncoder::CommandWords(quint16 word0, quint16 word1)
{
    switch (word0 >> 8) {
    case Nop:
    case OpMmrRead:
    case OpMmrReadCommit:
    case OpI2cReset:
        return 1;
    case OpMmrWrite:
        return 2;
    case OpMmrWriteMasked:
        return 3;
    case OpI2cBurst:
    case OpSpiBurst:
    case OpMgtBurst:
        // The count word holds n - 1, and two words precede the data: 507 data words store 506 and
        // make 509 words in all.
        return (word1 & 0x1FF) + 3;
    case OpI2cRepeat:
        return (word0 & 1) + 1;
    case OpReconfigure:
        return 4;
    default:
        // Adding 0 would not advance a caller that steps through a packet, so it has to stop here.
        return 0;
    }
}

const char *CommandEncoder::CommandName(quint8 opcode)
{
    switch (opcode) {
    case Nop: return "NOP";
    case OpMmrWrite: return "MMR Write";
    case OpMmrWriteMasked: return "MMR Write Masked";
    case OpMmrRead: return "MMR Read";
    case OpMmrReadCommit: return "MMR Read Commit";
    case OpI2cBurst: return "I2C Burst";
    case OpI2cRepeat: return "I2C Repeat";
    case OpI2cReset: return "I2C Reset";
    case OpSpiBurst: return "SPI Burst";
    case OpReconfigure: return "Reconfigure";
    case OpMgtBurst: return "MGT Burst";
    default: return "!!! Unknown command !!!";
    }
}
