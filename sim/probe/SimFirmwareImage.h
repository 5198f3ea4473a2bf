#pragma once

#include <QByteArray>
#include <QtGlobal>

// The simulated probe's FPGA image format, as it sits in the flash: an optional text header (the
// bitstream header, which the package tool strips), the 52-byte configuration sync pattern, then
// revision (1 byte), build (1 byte), image id (2 bytes), payload length (4 bytes), the payload,
// and a CRC-32 of everything from the revision byte to the end of the payload (little-endian).
class SimFirmwareImage
{
public:
    struct Info
    {
        quint8 revision = 0;
        quint8 build = 0;
        quint16 id = 0;
    };

    static QByteArray SyncPattern();
    // An image with a text header in front (as the bitstream tools write it).
    static QByteArray Make(quint8 revision, quint8 build, quint16 id, const QByteArray &payload,
                           const QByteArray &header = QByteArray());
    // Reads an image from the start of the bytes (a header before the sync pattern is skipped);
    // false when it is not a whole, intact image.
    static bool Parse(const QByteArray &bytes, Info *info);
};
