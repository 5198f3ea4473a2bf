#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class MMRAccess;
class SPIFlash;

// The probe's identity and capability block, kept in its SPI flash at 0xFF0000: name, serial
// number, transceiver lanes, maximum line rate and sample memory size. After the flash service
// has read the parameter area, the probe hands the block out one byte per read of register 250.
class SPIFlashParameters : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 NotFound = 0x80020A85;
    static constexpr quint8 StreamRegister = 250;
    static constexpr quint32 AreaAddress = 0xFF0000;
    static constexpr quint32 AreaBytes = 1024;
    // Reads of register 250 that may pass before the first byte of the block.
    static constexpr int FirstWordReads = 1024;
    // The decoded fields end at byte 25; the block never runs past the parameter area.
    static constexpr int MinimumBlockBytes = 26;
    static constexpr int MaximumBlockBytes = 1024;

    SPIFlashParameters(SPIFlash *flash, MMRAccess *access, QObject *parent = nullptr);

    // Fetches, decodes and prints the block: 0, the flash service's or register access's status,
    // or NotFound. The fields keep their values after a failure.
    quint32 Read();
    // The block's bytes through register 250 (step two of Read).
    quint32 Fetch(QByteArray *block);
    // NotFound for a block shorter than MinimumBlockBytes.
    quint32 Decode(const QByteArray &block);
    // The lines Read logs.
    QString Text() const;

    QString Name() const { return m_name; }
    quint32 NrOfLanes() const { return m_lanes; }
    quint32 MaxLineRate() const { return m_maxLineRate; }
    quint32 MemorySize() const { return m_memorySize; }
    quint32 Prefix() const { return m_prefix; }
    quint32 FirstCode() const { return m_code1; }
    quint32 SecondCode() const { return m_code2; }
    quint32 ThirdCode() const { return m_code3; }
    quint32 SequenceNumber() const { return m_sequence; }
    // Prefix (6 digits), first, second, third code (2 digits each), sequence number (4 digits).
    QString SerialNumberText() const;

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    SPIFlash *m_flash;
    MMRAccess *m_access;
    QString m_name;
    quint32 m_lanes = 0;
    quint32 m_maxLineRate = 0;
    quint32 m_memorySize = 0;
    quint32 m_prefix = 0;
    quint32 m_code1 = 0;
    quint32 m_code2 = 0;
    quint32 m_code3 = 0;
    quint32 m_sequence = 0;
};
