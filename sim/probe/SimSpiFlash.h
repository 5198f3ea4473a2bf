#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SimProbe;

// The probe's 16 MiB SPI flash behind its SPI master. An SPI Burst is split into frames at the
// elements marked last; each frame is one flash command (REMS, RDID, RDSR1, RDCR, WREN, WRR, SE,
// PP, READ). The burst is answered by one message: SPI Burst with a word per read element, or
// SPI Completion when nothing was read. SPI reaches the flash only while probe register 48 bits
// 13-0 are 3; otherwise reads return 0xFF and commands do nothing.
//
// Erase (64 KiB to 0xFF) and page program (only clears bits, wraps inside its 256-byte page)
// need the write-enable latch, are ignored while the flash is busy, and keep it busy for a while
// measured on the clock given (tests give a virtual one).
//
// Switches: stuck busy, write protect (erase and program do nothing), read bit errors (bit 0 of
// every read byte flipped), short REMS (one byte only), mute, one short READ.
class SimSpiFlash
{
    static void Route(const std::shared_ptr<SimProbe> &probe, const std::shared_ptr<SimSpiFlash> &flash,
                      const std::shared_ptr<SimSpiFlash> &second);

public:
    static constexpr quint32 SizeBytes = 16u << 20;
    static constexpr int EraseMs = 150;
    static constexpr int PageProgramMs = 1;
    static constexpr quint8 ManufacturerId = 0x01;
    static constexpr quint8 DeviceId = 0x17;

    using Clock = std::function<qint64()>;

    // A flash erased throughout; the clock defaults to the steady clock in milliseconds.
    explicit SimSpiFlash(Clock clock = Clock());

    // Makes the probe answer SPI Bursts with this flash.
    static std::shared_ptr<SimSpiFlash> Install(const std::shared_ptr<SimProbe> &probe, Clock clock = Clock());
    // Register 48 bit 14 routes SPI to a second flash (the Mictor board's) while it is set.
    static constexpr quint16 SecondFlashBit = 0x4000;
    // Adds the second flash behind the probe's own flash; returns it.
    static std::shared_ptr<SimSpiFlash> InstallSecond(const std::shared_ptr<SimProbe> &probe,
                                                      const std::shared_ptr<SimSpiFlash> &probeFlash,
                                                      Clock clock = Clock());

    // Contents, bypassing the command set (set-up and checks).
    QByteArray Contents(quint32 address, quint32 size) const;
    void SetContents(quint32 address, const QByteArray &bytes);

    void SetStuckBusy(bool on);
    void SetWriteProtect(bool on);
    void SetReadBitErrors(bool on);
    void SetShortRems(bool on);
    // No reply to any burst (nor is it run).
    void SetMute(bool on);
    // Mute once this many further bursts were answered (0: off).
    void SetMuteAfterBursts(int bursts);
    // The n-th READ from now on (1 = the next) answers only half its bytes; 0 turns it off.
    void SetShortReadAt(int n);
    // Whether this burst goes unanswered (counts the bursts for SetMuteAfterBursts).
    bool TakeMuted();
    // Whether the last burst asked the probe to leave the bus.
    bool TakeUnplug();

    int PageProgramCount() const;
    QList<int> ErasedSectors() const;

    // Power-on of the probe's FPGA: boots the application image at 0x800000 when both images are
    // intact, the factory image at 0 (the fallback, register 251 bit 15) when only it is; without
    // an intact factory image the probe answers nothing. Register 255 shows the hardware code, the
    // running image's revision and build; register 251 its id.
    void Boot(SimProbe &probe, quint8 hardwareCode);
    // Leaves the bus once this many further pages were programmed (0: off).
    void UnplugAfterPages(int pages);

    // Runs one burst's element words; returns the read bytes.
    QVector<quint8> Burst(const quint16 *elements, int count, bool selected);

private:
    void RunFrame(const std::vector<quint16> &frame, QVector<quint8> &reads);
    bool Busy() const;

    mutable std::mutex m_mutex;
    Clock m_clock;
    std::vector<quint8> m_bytes;
    quint8 m_configuration = 0;
    bool m_writeEnabled = false;
    qint64 m_busyUntil = 0;
    bool m_stuckBusy = false;
    bool m_writeProtect = false;
    bool m_readBitErrors = false;
    bool m_shortRems = false;
    bool m_mute = false;
    int m_shortReadAt = 0;
    int m_muteAfter = 0;
    int m_unplugAfterPages = 0;
    bool m_unplugNow = false;
    int m_pagePrograms = 0;
    QList<int> m_erased;
};
