/*
 * Turns blocks pulled from a source callback into a run of 16-bit words and cuts that run into
 * payloads, injecting the configured faults on the way. Start resets the stream, then each
 * NextPayload call has Fill copy header words and column segments, with NextBlock loading a block
 * whenever none is in progress. Running block and packet counters decide where a numbered fault
 * strikes. There is no locking here, so callers must serialise access.
 */
#include "sim/probe/SimBlockStream.h"

#include "sim/bus/SimPacket.h"

#include <algorithm>

quint32 SimBlockStream::Header(int rows, int index)
{
    // For 17 rows and index 2 the low bits are 0x00020010, the nibbles add up to 3, and the header
    // is 0x30020010.
    const quint32 low = (quint32(rows - 1) & 0x1FFF) | ((quint32(index) & 0xFFF) << 16);
    quint32 sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += (low >> (4 * k)) & 0xF;
    return low | ((sum & 0xF) << 28);
}

void SimBlockStream::Start(int wordsPerSample, BlockSource source)
{
    Start(wordsPerSample, std::move(source), Faults());
}

void SimBlockStream::Start(int wordsPerSample, BlockSource source, const Faults &faults)
{
    m_source = std::move(source);
    m_faults = faults;
    m_w = std::max(1, wordsPerSample);
    m_active = true;
    m_stalled = false;
    m_unplug = false;
    m_extraSent = false;
    m_packets = 0;
    m_blocks = 0;
    m_block = Block();
    m_last = Block();
    m_inBlock = false;
    m_headerLeft = 0;
}

void SimBlockStream::Abort()
{
    m_active = false;
    m_stalled = false;
    m_inBlock = false;
}

bool SimBlockStream::TakeUnplug()
{
    const bool due = m_unplug;
    m_unplug = false;
    return due;
}

bool SimBlockStream::NextBlock()
{
    Block block;
    for (;;) {
        if (m_source && m_source(quint64(m_blocks), &block)) {
            if (block.rowCount <= 0 || !block.rows)
                continue; // an empty block has no header that could say so
            break;
        }
        // Dropping the source makes its refusal final: later calls do not ask it again.
        m_source = nullptr;
        if (m_faults.extraBlock && !m_extraSent && m_last.rowCount > 0) {
            // One more block than the download holds: the last one again, with the next index.
            m_extraSent = true;
            block = m_last;
            break;
        }
        return false;
    }
    block.rowCount = std::min(block.rowCount, MaxBlockRows);
    const qint64 number = m_blocks++;
    int index = int(number % 4096);
    if (number == m_faults.skipIndexBlock)
        index = (index + 1) % 4096;
    m_header = Header(block.rowCount, index);
    // Flips only the lowest checksum bit, so the row count and index fields stay intact.
    if (number == m_faults.badChecksumBlock)
        m_header ^= 0x10000000u;
    m_block = block;
    m_headerLeft = 2;
    m_column = 0;
    m_row = 0;
    m_inBlock = true;
    return true;
}

int SimBlockStream::Fill(quint16 *payload, int words)
{
    int n = 0;
    while (n < words) {
        if (!m_inBlock && !NextBlock())
            break;
        if (m_headerLeft > 0) {
            payload[n++] = quint16(m_headerLeft == 2 ? m_header & 0xFFFF : m_header >> 16);
            --m_headerLeft;
            continue;
        }
        const int take = std::min(words - n, m_block.rowCount - m_row);
        // Rows lie one after another, so a column is read with stride m_w: with 3 words per
        // sample, row 2 of column 1 is word 7.
        const quint16 *from = m_block.rows + size_t(m_row) * size_t(m_w) + size_t(m_column);
        for (int k = 0; k < take; ++k, from += m_w)
            payload[n + k] = *from;
        n += take;
        m_row += take;
        if (m_row == m_block.rowCount) {
            m_row = 0;
            if (++m_column == m_w) {
                m_inBlock = false;
                m_last = m_block;
            }
        }
    }
    return n;
}

int SimBlockStream::NextPayload(quint16 *payload, bool *lost)
{
    if (lost)
        *lost = false;
    for (;;) {
        if (!m_active || m_stalled)
            return 0;
        int want = MaxPayloadWords;
        if (!m_faults.payloadWords.isEmpty())
            want = m_faults.payloadWords.at(int(m_packets % m_faults.payloadWords.size()));
        want = std::clamp(want, 1, int(MaxPayloadWords));
        const int n = Fill(payload, want);
        if (n == 0) {
            m_active = false;
            return 0;
        }
        // Counted before the drop check, so a lost packet still uses up an index and its turn in
        // payloadWords.
        const qint64 index = m_packets++;
        // Looking ahead ends the stream with its last packet, not at the next request.
        if (!m_inBlock && !NextBlock())
            m_active = false;
        // The flag is tested at the top of the loop, so the stall holds back the following packet,
        // not this one.
        if (index == m_faults.stallAfterPacket)
            m_stalled = true;
        if (index == m_faults.unplugAfterPacket) {
            m_active = false;
            m_unplug = true;
        }
        if (index == m_faults.dropPacket) {
            if (!lost)
                continue; // made and lost on the way
            *lost = true;
        }
        return n;
    }
}

int SimBlockStream::NextPacket(quint16 *packet, quint16 sequenceField)
{
    // No lost pointer is passed, so dropped packets are skipped here and the next one made is
    // returned instead.
    const int n = NextPayload(packet + SimPacket::FirstPayloadWord);
    if (n > 0)
        SimPacket::Seal(packet, 7, n, sequenceField);
    return n;
}
