/*
 * Generates repeatable firmware for each slot, as a bitstream with a text header or as the flash
 * holds it, without one.
 */
#include "sim/probe/SimFirmwarePackage.h"

#include "sim/probe/SimFirmwareImage.h"

QByteArray SimFirmwarePackage::UserId(int slot)
{
    static const char *ids[] = {"47303434", "55303434", "47303838", "55303838"};
    // A slot outside 0 to 3 takes the nearest end's ID.
    return ids[qBound(0, slot, 3)];
}

QByteArray SimFirmwarePackage::Bitstream(int slot)
{
    const QByteArray header = "veldrix_probe_" + QByteArray::number(slot) + ".ncd;COMPRESS=TRUE;UserID=" + UserId(slot)
                              + ";ENCRYPT=YES;Version=2024.1";
    // A payload of its own per slot; small, but a whole image to the simulated probe.
    QByteArray payload(4096 + slot * 512, 0);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 31 + slot * 17) & 0xFF);
    return SimFirmwareImage::Make(Revision, Build, quint16(0x100 + slot), payload, header);
}

QByteArray SimFirmwarePackage::FlashImage(int slot)
{
    const QByteArray bitstream = Bitstream(slot);
    // Keeps everything from the sync pattern on: for slot 1, 52 + 8 + 4608 + 4 = 4672 bytes.
    return bitstream.mid(bitstream.indexOf(SimFirmwareImage::SyncPattern()));
}
