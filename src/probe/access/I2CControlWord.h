#pragma once

#include <QtGlobal>

// One step of an I2C transaction.
class I2CControlWord
{
public:
    I2CControlWord() = default;
    I2CControlWord(bool start, bool write, bool read, bool ack, bool stop, quint8 data = 0)
        : Stop(stop), Ack(ack), Read(read), Write(write), Start(start), Data(data)
    {
    }

    // The word on the wire: Stop bit 12, NACK bit 11, Read bit 10, Write bit 9, Start bit 8,
    // Data bits 7-0.
    quint16 Encode() const;

    bool Stop = false;
    // True: an ACK is expected (after a write) or sent (after a read).
    bool Ack = false;
    bool Read = false;
    bool Write = false;
    bool Start = false;
    quint8 Data = 0;
};
