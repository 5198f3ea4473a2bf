#pragma once

#include <QtGlobal>

// One step of a transfer over the transceiver downstream link.
struct MgtWord
{
    bool First = false;
    bool Last = false;
    quint8 Data = 0;

    MgtWord() = default;
    MgtWord(bool first, bool last, quint8 data) : First(first), Last(last), Data(data) {}

    // Data | Last << 9 | First << 8.
    quint16 Encode() const { return quint16(Data | (Last ? 0x200 : 0) | (First ? 0x100 : 0)); }
};
