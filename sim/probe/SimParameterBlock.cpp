/*
 * Serves a small identification block from flash as a word stream on one probe register. SetBlock
 * stores the bytes, a flash command with the capture flags makes Capture take a snapshot and
 * rewind, and each register read then pulls one word through NextWord. Install has to run after
 * the flash's own 0x31 handler is in place, because it wraps the handler it finds at that moment.
 */
#include "sim/probe/SimParameterBlock.h"

#include "sim/probe/SimProbe.h"
#include "sim/probe/SimSpiFlash.h"

namespace {
constexpr quint16 ReadElement = 0x0800;
constexpr quint16 CaptureElement = 0x2000;
constexpr quint16 CaptureStartElement = 0x4000;
} // namespace

QByteArray SimParameterBlock::MakeBlock(const Fields &f)
{
    QByteArray b(26, '\0');
    auto put = [&b](int at, quint32 value, int bytes) {
        // Lowest byte first: prefix 4711 (0x1267) is stored as 67 12 00.
        for (int i = 0; i < bytes; ++i)
            b[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(0, f.sequence, 2);
    b[2] = char(f.code3);
    b[3] = char(f.code2);
    b[4] = char(f.code1);
    put(5, f.prefix, 3);
    const QByteArray name = f.name.toLatin1().leftJustified(8, '\0', true);
    // The first character lands at byte 15 and the eighth at byte 8; shorter names are padded with
    // zeros, longer ones cut.
    for (int i = 0; i < 8; ++i)
        b[15 - i] = name.at(i);
    b[16] = char(f.lanes);
    put(17, f.maxLineRate, 3);
    put(20, f.memorySize, 2);
    put(22, f.flags, 4);
    return b;
}

std::shared_ptr<SimParameterBlock> SimParameterBlock::Install(const std::shared_ptr<SimProbe> &probe,
                                                              const std::shared_ptr<SimSpiFlash> &flash)
{
    auto block = std::make_shared<SimParameterBlock>();
    block->m_flash = flash;
    block->SetBlock(MakeBlock(Fields()));
    std::weak_ptr<SimParameterBlock> weak = block;
    const SimProbe::CommandHandler spi = probe->CommandHandlerOf(0x31);
    probe->SetCommandHandler(0x31, [weak, spi](const quint16 *command, int words) {
        // The wrapped handler still does the flash transfer itself; the capture is an addition to
        // it.
        if (spi)
            spi(command, words);
        const std::shared_ptr<SimParameterBlock> p = weak.lock();
        if (!p)
            return;
        // Elements start after the opcode and count words. One element with all three flags set
        // (0x6800) triggers a single capture for the whole command.
        for (int i = 2; i < words; ++i) {
            if ((command[i] & (ReadElement | CaptureElement | CaptureStartElement))
                == (ReadElement | CaptureElement | CaptureStartElement)) {
                p->Capture();
                return;
            }
        }
    });
    probe->SetRegisterReadHook(StreamRegister, [weak](quint8, quint16 stored) -> quint16 {
        const std::shared_ptr<SimParameterBlock> p = weak.lock();
        return p ? p->NextWord() : stored;
    });
    return block;
}

void SimParameterBlock::SetBlock(const QByteArray &block)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Kept because Capture needs to know how many bytes of the flash belong to the block.
    m_length = block.size();
    if (const std::shared_ptr<SimSpiFlash> flash = m_flash.lock())
        flash->SetContents(FlashAddress, block);
    else
        m_stream = block;
}

void SimParameterBlock::Capture()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A snapshot: while the flash exists, a later SetBlock shows up only after the next capture.
    if (const std::shared_ptr<SimSpiFlash> flash = m_flash.lock())
        m_stream = flash->Contents(FlashAddress, quint32(m_length));
    m_pos = 0;
    m_invalidLeft = m_invalidFirst;
    ++m_captures;
}

quint16 SimParameterBlock::NextWord()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The position is -1 until the first capture.
    if (m_pos < 0)
        return 0;
    if (m_invalidLeft > 0) {
        --m_invalidLeft;
        return 0x0055;
    }
    if (m_pos >= m_stream.size())
        return m_noLast ? quint16(0x8000 | 0x55) : 0;
    const quint8 byte = quint8(m_stream.at(m_pos++));
    // A last byte of 0x00 goes out as 0xC000, any earlier 0x00 as 0x8000.
    const bool last = m_pos == m_stream.size() && !m_noLast;
    return quint16(0x8000 | (last ? 0x4000 : 0) | byte);
}

void SimParameterBlock::SetInvalidWordsFirst(int count)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_invalidFirst = count;
}

void SimParameterBlock::SetNoLastFlag(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_noLast = on;
}

int SimParameterBlock::Captures() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_captures;
}
