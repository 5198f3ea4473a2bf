/*
 * Emulates SPI flashes that answer the probe's command 0x31. The handler picks a flash from
 * register 48, Burst cuts the element words into frames, and RunFrame runs each frame as one
 * command and adds the bytes read to the reply. The write-enable latch, busy deadline, memory and
 * fault switches outlive a burst, so a write enable sent in one burst serves a program or erase in
 * a later one. One mutex per flash guards this state and is released before the probe is called.
 * Boot reads the same memory to decide which image the probe reports.
 */
#include "sim/probe/SimSpiFlash.h"

#include "sim/probe/SimFirmwareImage.h"
#include "sim/bus/SimMessage.h"
#include "sim/probe/SimProbe.h"

#include <chrono>

namespace {

constexpr quint16 LastFlag = 0x1000;
constexpr quint16 ReadFlag = 0x0800;
constexpr quint16 WriteFlag = 0x0400;
constexpr quint8 SpiSelectRegister = 48;

// Identification: manufacturer, memory type, capacity, then the number of bytes that follow.
const quint8 IdBytes[] = {0x01, 0x20, 0x18, 0x0C, 0x01, 0x80, 0x52, 0x30, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

} // namespace

SimSpiFlash::SimSpiFlash(Clock clock) : m_clock(std::move(clock)), m_bytes(SizeBytes, 0xFF)
{
    // A steady clock is not moved by changes of the system time, so the busy deadline passes after
    // the set number of milliseconds.
    if (!m_clock) {
        m_clock = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
    }
}

std::shared_ptr<SimSpiFlash> SimSpiFlash::Install(const std::shared_ptr<SimProbe> &probe, Clock clock)
{
    auto flash = std::make_shared<SimSpiFlash>(std::move(clock));
    Route(probe, flash, nullptr);
    return flash;
}

std::shared_ptr<SimSpiFlash> SimSpiFlash::InstallSecond(const std::shared_ptr<SimProbe> &probe,
                                                        const std::shared_ptr<SimSpiFlash> &probeFlash, Clock clock)
{
    auto second = std::make_shared<SimSpiFlash>(std::move(clock));
    // The new handler holds both flashes; pass the one Install returned if the probe is to keep
    // its contents.
    Route(probe, probeFlash, second);
    return second;
}

void SimSpiFlash::Route(const std::shared_ptr<SimProbe> &probe, const std::shared_ptr<SimSpiFlash> &flash,
                        const std::shared_ptr<SimSpiFlash> &second)
{
    SimProbe *raw = probe.get();
    // The probe keeps its flashes for as long as it has the handler.
    probe->SetCommandHandler(0x31, [raw, flash, second](const quint16 *command, int words) {
        const quint16 select = raw->Registers().Read(SpiSelectRegister);
        SimSpiFlash *f = second && (select & SecondFlashBit) ? second.get() : flash.get();
        // Length is tested first, so a command without elements does not use up the mute count.
        // Only the flash picked here counts the burst.
        if (words < 3 || f->TakeMuted())
            return;
        // The mask drops bits 15 and 14, so 0x4003 picks the second flash and still counts as
        // selected.
        const bool selected = (select & 0x3FFF) == 3;
        const QVector<quint8> reads = f->Burst(command + 2, words - 2, selected);
        // Asked only after Burst, because a page program inside it raises the request.
        if (f->TakeUnplug()) {
            // The probe drops off the bus with this packet: no reply.
            raw->UnplugAfterPackets(1);
            return;
        }
        if (reads.isEmpty()) {
            raw->Reply(SimMessage::Make(SimMessage::SpiCompletion, 0));
            return;
        }
        QVector<quint16> payload;
        for (quint8 b : reads)
            payload.append(b);
        raw->Reply(SimMessage::Make(SimMessage::SpiBurst, 0, payload));
    });
}

QByteArray SimSpiFlash::Contents(quint32 address, quint32 size) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray out;
    // A range past the end is cut short: 4 bytes from 0xFFFFFE give 2.
    for (quint32 i = 0; i < size && address + i < SizeBytes; ++i)
        out.append(char(m_bytes[address + i]));
    return out;
}

void SimSpiFlash::SetContents(quint32 address, const QByteArray &bytes)
{
    // Unlike a page program, this can turn 0 bits back to 1, and it ignores write protect and the
    // busy state.
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < bytes.size() && address + quint32(i) < SizeBytes; ++i)
        m_bytes[address + quint32(i)] = quint8(bytes.at(i));
}

void SimSpiFlash::SetStuckBusy(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stuckBusy = on;
}

void SimSpiFlash::SetWriteProtect(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_writeProtect = on;
}

void SimSpiFlash::SetReadBitErrors(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_readBitErrors = on;
}

void SimSpiFlash::SetShortRems(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_shortRems = on;
}

void SimSpiFlash::SetMute(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = on;
}

void SimSpiFlash::SetMuteAfterBursts(int bursts)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_muteAfter = bursts;
}

bool SimSpiFlash::TakeMuted()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mute)
        return true;
    // This burst is still answered; the ones after it are not.
    if (m_muteAfter > 0 && --m_muteAfter == 0)
        m_mute = true;
    return false;
}

void SimSpiFlash::SetShortReadAt(int n)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_shortReadAt = n;
}

void SimSpiFlash::UnplugAfterPages(int pages)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_unplugAfterPages = pages;
}

bool SimSpiFlash::TakeUnplug()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Reading the request clears it, so one request unplugs the probe once.
    const bool now = m_unplugNow;
    m_unplugNow = false;
    return now;
}

void SimSpiFlash::Boot(SimProbe &probe, quint8 hardwareCode)
{
    SimFirmwareImage::Info factory;
    SimFirmwareImage::Info application;
    bool factoryOk = false;
    bool applicationOk = false;
    {
        // The lock covers only the parsing of the two images. The probe is called after it is
        // released, so a probe that holds its own lock while calling into the flash cannot
        // deadlock with this.
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto image = [this](quint32 address, quint32 size) {
            return QByteArray(reinterpret_cast<const char *>(m_bytes.data() + address), int(size));
        };
        factoryOk = SimFirmwareImage::Parse(image(0, 0x800000), &factory);
        applicationOk = SimFirmwareImage::Parse(image(0x800000, 0x7F0000), &application);
    }
    const bool fallback = factoryOk && !applicationOk;
    // Without an intact image the probe's FPGA does not run: nothing answers.
    probe.SetMute(!factoryOk);
    if (!factoryOk)
        return;
    const SimFirmwareImage::Info running = fallback ? factory : application;
    // Hardware code 2, revision 3 and build 0x15 give 0x2315.
    probe.SetRegister(255, quint16((hardwareCode << 12) | ((running.revision & 0xF) << 8) | running.build));
    probe.SetRegister(251, quint16((fallback ? 0x8000 : 0) | (running.id & 0x7FFF)));
}

int SimSpiFlash::PageProgramCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pagePrograms;
}

QList<int> SimSpiFlash::ErasedSectors() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_erased;
}

bool SimSpiFlash::Busy() const
{
    // The caller must hold m_mutex; it is not recursive, so locking it again here would hang. The
    // flash is ready at the deadline itself.
    return m_stuckBusy || m_clock() < m_busyUntil;
}

QVector<quint8> SimSpiFlash::Burst(const quint16 *elements, int count, bool selected)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    QVector<quint8> reads;
    std::vector<quint16> frame;
    for (int i = 0; i < count; ++i) {
        frame.push_back(elements[i]);
        // The end of the burst closes a frame even without the flag, so no frame carries over to
        // the next burst. Write enable needs a frame of its own, such as the single word 0x1406.
        if ((elements[i] & LastFlag) || i == count - 1) {
            if (selected) {
                RunFrame(frame, reads);
            } else {
                for (quint16 e : frame) {
                    // One 0xFF per read element keeps the reply as long as it would be from a
                    // flash that answers.
                    if (e & ReadFlag)
                        reads.append(0xFF);
                }
            }
            frame.clear();
        }
    }
    return reads;
}

void SimSpiFlash::RunFrame(const std::vector<quint16> &frame, QVector<quint8> &reads)
{
    std::vector<quint8> written;
    int readCount = 0;
    // Written bytes and reads are collected separately, so their order within the frame does not
    // matter. One element may carry both flags.
    for (quint16 e : frame) {
        if (e & WriteFlag)
            written.push_back(quint8(e & 0xFF));
        if (e & ReadFlag)
            ++readCount;
    }
    // A frame that writes nothing gets opcode 0, which matches no command, and its reads return
    // 0xFF.
    const quint8 opcode = written.empty() ? 0 : written[0];
    auto address = [&written]() -> quint32 {
        if (written.size() < 4)
            return 0;
        // Most significant byte first: 01 23 45 after the opcode is 0x012345.
        return (quint32(written[1]) << 16) | (quint32(written[2]) << 8) | written[3];
    };
    std::vector<quint8> answer;
    switch (opcode) {
    case 0x90: // REMS
        answer = {ManufacturerId, DeviceId};
        if (m_shortRems)
            answer.resize(1);
        // Capping the count makes the reply itself shorter; otherwise the loop at the end would
        // pad it with 0xFF.
        readCount = qMin(readCount, int(answer.size()));
        break;
    case 0x9F: // RDID
        answer.assign(std::begin(IdBytes), std::end(IdBytes));
        break;
    case 0x05: // RDSR1: write in progress, write enable latch
        answer = {quint8((Busy() ? 0x01 : 0) | (m_writeEnabled ? 0x02 : 0))};
        break;
    case 0x35: // RDCR
        answer = {m_configuration};
        break;
    case 0x06: // WREN
        // A write enable sent while busy is lost, so the host has to see the busy bit clear before
        // sending it.
        if (!Busy())
            m_writeEnabled = true;
        break;
    case 0x01: // WRR
        // Needs the opcode, a status byte and a configuration byte. The status byte is dropped,
        // and no busy time starts.
        if (m_writeEnabled && !Busy() && written.size() >= 3) {
            m_configuration = written[2];
            m_writeEnabled = false;
        }
        break;
    case 0xD8: // SE
        if (m_writeEnabled && !Busy() && written.size() >= 4) {
            // The top address byte is the 64 KiB sector number: 0x7F1234 erases 0x7F0000 to
            // 0x7FFFFF.
            const quint32 sector = written[1];
            if (!m_writeProtect)
                std::fill(m_bytes.begin() + sector * 0x10000, m_bytes.begin() + (sector + 1) * 0x10000, quint8(0xFF));
            // Recorded under write protect too, so the list shows accepted erase commands, not
            // changed memory.
            m_erased.append(int(sector));
            m_busyUntil = m_clock() + EraseMs;
            m_writeEnabled = false;
        }
        break;
    case 0x02: // PP
        if (m_writeEnabled && !Busy() && written.size() >= 4) {
            const quint32 start = address();
            const quint32 page = start & ~0xFFu;
            for (size_t i = 4; i < written.size(); ++i) {
                // Only the low 8 bits advance: three bytes from 0x0001FE land at 0x1FE, 0x1FF and
                // 0x100.
                const quint32 at = (page | ((start + quint32(i - 4)) & 0xFF)) % SizeBytes;
                if (!m_writeProtect)
                    m_bytes[at] &= written[i];
            }
            ++m_pagePrograms;
            // The page that brings the count to 0 is still programmed; only its reply is lost.
            if (m_unplugAfterPages > 0 && --m_unplugAfterPages == 0)
                m_unplugNow = true;
            m_busyUntil = m_clock() + PageProgramMs;
            m_writeEnabled = false;
        }
        break;
    case 0x03: { // READ
        const quint32 start = address();
        for (int i = 0; i < readCount; ++i)
            answer.push_back(m_bytes[(start + quint32(i)) % SizeBytes]);
        // Halving the count, not the data, shortens the reply: a READ of 256 bytes returns the
        // first 128.
        if (m_shortReadAt > 0 && --m_shortReadAt == 0)
            readCount /= 2;
        if (m_readBitErrors) {
            for (quint8 &b : answer)
                b ^= 0x01;
        }
        break;
    }
    default:
        break;
    }
    // Reads beyond the answer give 0xFF: 20 reads of the 16-byte identification end in four of
    // them.
    for (int i = 0; i < readCount; ++i)
        reads.append(i < int(answer.size()) ? answer[size_t(i)] : 0xFF);
}
