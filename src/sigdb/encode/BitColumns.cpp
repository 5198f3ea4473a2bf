#include "sigdb/encode/BitColumns.h"

#include <algorithm>
#include <cstring>

namespace {
inline quint64 Load64(const quint8* p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
} // namespace

void BitColumns::SetBits(const std::vector<int>& bitOfSignal)
{
    m_bits.clear();
    m_columnOf.assign(bitOfSignal.size(), -1);
    for (size_t s = 0; s < bitOfSignal.size(); ++s) {
        if (bitOfSignal[s] >= 0) {
            m_columnOf[s] = int(m_bits.size());
            m_bits.push_back(bitOfSignal[s]);
        }
    }
    const std::vector<int>& bits = m_bits;
    m_rowWords.clear();
    std::vector<int> sorted(bits.size());
    for (size_t c = 0; c < bits.size(); ++c)
        sorted[c] = int(c);
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return bits[size_t(a)] < bits[size_t(b)]; });
    for (int c : sorted) {
        const int bit = bits[size_t(c)];
        if (m_rowWords.empty() || m_rowWords.back().word != bit / 64) {
            RowWord word;
            word.word = bit / 64;
            word.mask = 0;
            std::fill(std::begin(word.column), std::end(word.column), -1);
            m_rowWords.push_back(word);
        }
        m_rowWords.back().mask |= Q_UINT64_C(1) << (bit % 64);
        m_rowWords.back().column[bit % 64] = c;
    }
    m_changed.assign(bits.size(), 0);
    m_rows = 0;
    m_words = 0;
}

void BitColumns::Begin(int count)
{
    m_rows = count;
    m_words = (count + 63) / 64;
    const size_t needed = m_bits.size() * size_t(m_words);
    if (m_data.size() < needed)
        m_data.resize(needed);
    std::fill(m_changed.begin(), m_changed.end(), quint8(0));
}

void BitColumns::Add(const quint8* rows, int stride, int count, const quint8* previous, int atRow)
{
    if (!previous)
        std::fill(m_changed.begin(), m_changed.end(), quint8(1));
    quint64 block[64];
    const int words = (count + 63) / 64;
    // 64 rows at a time, every word of them, so that the rows stay in the cache.
    for (int w = 0; w < words; ++w) {
        const int first = 64 * w;
        const int g = atRow / 64 + w;  // the columns' word
        const int n = qMin(64, count - first);
        const quint8* group = rows + qptrdiff(first) * stride;
        for (const RowWord& rowWord : m_rowWords) {
            const int offset = 8 * rowWord.word;
            const quint8* before = first > 0 ? group - stride : previous ? previous : group;
            quint64 last = Load64(before + offset);
            quint64 diff = 0;
            for (int i = 0; i < n; ++i) {
                const quint64 v = Load64(group + qptrdiff(i) * stride + offset);
                block[i] = v;
                diff |= v ^ last;
                last = v;
            }
            for (int i = n; i < 64; ++i)
                block[i] = last;
            diff &= rowWord.mask;
            quint64 bits = rowWord.mask;
            if (diff == 0) {
                // The same bits in every row: each column word is all ones or all zeros.
                while (bits) {
                    const int j = __builtin_ctzll(bits);
                    m_data[size_t(rowWord.column[j]) * size_t(m_words) + size_t(g)] = 0 - ((last >> j) & 1);
                    bits &= bits - 1;
                }
                continue;
            }
            for (quint64 changed = diff; changed; changed &= changed - 1)
                m_changed[size_t(rowWord.column[__builtin_ctzll(changed)])] = 1;
            Transpose(block);
            while (bits) {
                const int j = __builtin_ctzll(bits);
                m_data[size_t(rowWord.column[j]) * size_t(m_words) + size_t(g)] = block[j];
                bits &= bits - 1;
            }
        }
    }
}

void BitColumns::Transpose(quint64 m[64])
{
    // Swaps the off-diagonal blocks of 32, then within each block those of 16, and so on: at step
    // j, bits [j, 2j) of word k (k without bit j) trade places with bits [0, j) of word k + j.
    quint64 mask = Q_UINT64_C(0x00000000FFFFFFFF);
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const quint64 t = ((m[k] >> j) ^ m[k | j]) & mask;
            m[k] ^= t << j;
            m[k | j] ^= t;
        }
    }
}

int BitColumns::CountBitsSpanning(const quint64* words, int from, int end)
{
    int count = 0;
    while (from < end) {
        const int k = from / 64;
        const int bit = from % 64;
        const int span = qMin(64 - bit, end - from);
        quint64 word = words[k] >> bit;
        if (span < 64)
            word &= (Q_UINT64_C(1) << span) - 1;
        count += CountBits(word);
        from += span;
    }
    return count;
}

int BitColumns::NextBitBeyond(const quint64* words, int from, int end)
{
    while (from < end) {
        const int k = from / 64;
        const quint64 word = words[k] >> (from % 64);
        if (word) {
            const int at = from + __builtin_ctzll(word);
            return qMin(at, end);
        }
        from = 64 * (k + 1);
    }
    return end;
}
