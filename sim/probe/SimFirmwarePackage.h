#pragma once

#include <QByteArray>
#include <QtGlobal>

// The sample FPGA images the program's firmware package ships and the simulated probe's flash
// holds from the start: for each of the four package slots (factory and application image of the
// two probe models) a configuration bitstream with its text header, in the simulated image format.
class SimFirmwarePackage
{
public:
    static constexpr quint8 Revision = 3;
    static constexpr quint8 Build = 7;

    // The slot's bitstream, header included (slots 0 to 3 as the package index numbers them).
    static QByteArray Bitstream(int slot);
    // The slot's image as the flash holds it: the bitstream from its sync pattern on.
    static QByteArray FlashImage(int slot);
    // The bitstream user id of the slot.
    static QByteArray UserId(int slot);
};
