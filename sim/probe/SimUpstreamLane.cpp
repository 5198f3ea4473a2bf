/*
 * Turns raw received words into a bit stream, finds the word boundary in it and cuts aligned words
 * from there. Push does it in turn: it appends the bits, tests the offsets for runs of idle words
 * until one locks, and then moves whole words to m_words. Bit positions count from the start of
 * the stream; m_base maps them to m_stream.
 */
#include "sim/probe/SimUpstreamLane.h"

SimUpstreamLane::SimUpstreamLane(int wordBits, bool descramble)
    : m_bits(wordBits), m_descramble(descramble), m_probe(wordBits), m_run(wordBits, 0)
{
    // The first 58 bits may still be wrong while the descrambler fills; the search starts past them.
    const qint64 settled = descramble ? 58 : 0;
    // Gives the first position at or past settled that is congruent to o: with 32-bit words and
    // settled 58, offset 0 starts at 64 and offset 26 at 58.
    for (int o = 0; o < wordBits; ++o)
        m_probe[o] = settled + ((o - settled) % wordBits + wordBits) % wordBits;
}

bool SimUpstreamLane::IsIdle(quint64 word, int wordBits)
{
    const bool highClear = wordBits <= 32 || (word >> 32) == 0;
    return highClear && (quint32(word) & IdleMask) == IdleTag;
}

quint64 SimUpstreamLane::WordAt(qint64 bit) const
{
    quint64 w = 0;
    for (int b = 0; b < m_bits; ++b)
        w |= quint64(m_stream.at(int(bit - m_base + b))) << b;
    return w;
}

void SimUpstreamLane::Push(quint64 word)
{
    for (int b = 0; b < m_bits; ++b) {
        const quint8 in = quint8((word >> b) & 1);
        quint8 out = in;
        if (m_descramble) {
            // The register takes the received bit, not the output, so a wrong start value or bit
            // error has left it after 58 bits.
            out = quint8(in ^ ((m_state >> 38) & 1) ^ ((m_state >> 57) & 1));
            m_state = ((m_state << 1) | in) & ((quint64(1) << 58) - 1);
        }
        m_stream.append(out);
    }
    const qint64 end = m_base + m_stream.size();
    // Each offset gets one more whole word per pushed word: count idle words in a row there.
    for (int o = 0; o < m_bits && m_offset < 0; ++o)
        for (; m_probe[o] + m_bits <= end && m_offset < 0; m_probe[o] += m_bits) {
            m_run[o] = IsIdle(WordAt(m_probe[o]), m_bits) ? m_run[o] + 1 : 0;
            if (m_run[o] == LockIdles) {
                m_offset = o;
                // Steps back to the first idle word of the run, so the words that gave the lock
                // are delivered too.
                m_next = m_probe[o] - qint64(m_bits) * (LockIdles - 1);
            }
        }
    if (m_offset >= 0)
        for (; m_next + m_bits <= end; m_next += m_bits)
            m_words.append(WordAt(m_next));
    // Keep only the bits a later word or search can still need.
    qint64 keep = m_offset >= 0 ? m_next : end;
    if (m_offset < 0)
        for (int o = 0; o < m_bits; ++o)
            keep = qMin(keep, m_probe[o] - qint64(m_bits) * LockIdles);
    keep = qMax(keep, m_base);
    if (keep - m_base > 4096) {
        // m_base must advance by exactly the bits removed, or WordAt would read shifted.
        m_stream.remove(0, int(keep - m_base));
        m_base = keep;
    }
}

quint32 SimUpstreamLane::Crc32(const quint64 *words, int count, int wordBits)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < wordBits; ++b) {
            const quint32 bit = quint32((words[i] >> b) & 1);
            crc = ((crc ^ bit) & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    return ~crc;
}
