#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <mutex>

class SimProbe;
class SimSpiFlash;

// The probe's parameter block: kept in the SPI flash at 0xFF0000 and handed out one byte per read
// of probe register 250 once the flash has been read there with the capture flag. Each word has
// bit 15 (valid), bit 14 on the last byte, and the byte in bits 7-0; after the block, and before
// any capture, the register reads 0.
//
// Switches: invalid words ahead of the first byte; no last-byte flag (the stream then goes on
// with valid bytes for ever). A short block is just a short SetBlock.
class SimParameterBlock
{
public:
    static constexpr quint8 StreamRegister = 250;
    static constexpr quint32 FlashAddress = 0xFF0000;

    struct Fields
    {
        QString name = "VLXP4-01";
        quint32 prefix = 4711;
        quint8 code1 = 26;
        quint8 code2 = 11;
        quint8 code3 = 30;
        quint16 sequence = 42;
        quint8 lanes = 4;
        quint32 maxLineRate = 10312;
        quint16 memorySize = 8192;
        quint32 flags = 0;
    };

    // The 26-byte block of these fields (name stored in reverse order).
    static QByteArray MakeBlock(const Fields &fields);

    // Puts the default block in the flash and serves it through register 250 after a capture.
    static std::shared_ptr<SimParameterBlock> Install(const std::shared_ptr<SimProbe> &probe,
                                                      const std::shared_ptr<SimSpiFlash> &flash);

    // Writes this block into the flash; the stream serves exactly its bytes.
    void SetBlock(const QByteArray &block);
    void SetInvalidWordsFirst(int count);
    void SetNoLastFlag(bool on);
    int Captures() const;

private:
    void Capture();
    quint16 NextWord();

    mutable std::mutex m_mutex;
    std::weak_ptr<SimSpiFlash> m_flash;
    int m_length = 0;
    QByteArray m_stream;
    int m_pos = -1;
    int m_invalidFirst = 0;
    int m_invalidLeft = 0;
    bool m_noLast = false;
    int m_captures = 0;
};
