#include "sigdb/encode/BitColumns.h"

#include "sigdb/encode/MemoryAccount.h"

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

BitColumns::~BitColumns()
{
    SetAccount(nullptr);
}

void BitColumns::SetAccount(MemoryAccount* account)
{
    MemoryAccount::Move(&m_account, account, qint64(m_capacity * sizeof(quint64)));
}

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

qint64 BitColumns::ChangedBits(const quint8* rows, int stride, int count) const
{
    qint64 changed = 0;
    for (int r = 1; r < count; ++r) {
        const quint8* row = rows + qptrdiff(r) * stride;
        for (const RowWord& word : m_rowWords) {
            const qptrdiff offset = 8 * qptrdiff(word.word);
            changed += CountBits((Load64(row + offset) ^ Load64(row - stride + offset)) & word.mask);
        }
    }
    return changed;
}

void BitColumns::Begin(int count)
{
    m_rows = count;
    m_words = (count + 63) / 64;
    const size_t needed = m_bits.size() * size_t(m_words);
    if (m_capacity < needed) {
        // Every word is written before it is read: no need to clear them.
        m_data.reset(new quint64[needed]);
        if (m_account)
            m_account->Add(qint64((needed - m_capacity) * sizeof(quint64)));
        m_capacity = needed;
    }
    std::fill(m_changed.begin(), m_changed.end(), quint8(0));
}

void BitColumns::Add(const quint8* rows, int stride, int count, const quint8* previous, int atRow)
{
    if (!previous) {
        for (quint8& flags : m_changed)
            flags |= kChanged;
    }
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
            const quint64 start = Load64(before + offset);
            quint64 last = Load64(group + offset);
            block[0] = last;
            // The changes within the rows, and from the row before them.
            quint64 within = 0;
            for (int i = 1; i < n; ++i) {
                const quint64 v = Load64(group + qptrdiff(i) * stride + offset);
                block[i] = v;
                within |= v ^ last;
                last = v;
            }
            for (int i = n; i < 64; ++i)
                block[i] = last;
            within &= rowWord.mask;
            const quint64 diff = (within | (block[0] ^ start)) & rowWord.mask;
            // The row before the first row of the run is not the run's.
            if (atRow > 0 || first > 0)
                within = diff;
            for (quint64 moved = within; moved; moved &= moved - 1)
                m_changed[size_t(rowWord.column[__builtin_ctzll(moved)])] |= kChangedWithin;
            quint64* const word = m_data.get() + size_t(g);  // + column * m_words
            auto at = [&](int bit) -> quint64& { return word[size_t(rowWord.column[bit]) * size_t(m_words)]; };
            quint64 bits = rowWord.mask;
            if (diff == 0) {
                // The same bits in every row: each column word is all ones or all zeros.
                for (; bits; bits &= bits - 1)
                    at(__builtin_ctzll(bits)) = 0 - ((last >> __builtin_ctzll(bits)) & 1);
                continue;
            }
            for (quint64 changed = diff; changed; changed &= changed - 1)
                m_changed[size_t(rowWord.column[__builtin_ctzll(changed)])] |= kChanged;
            int changedRows = (block[0] ^ start) & rowWord.mask ? 1 : 0;
            for (int i = 1; i < n; ++i)
                changedRows += (block[i] ^ block[i - 1]) & rowWord.mask ? 1 : 0;
            if (changedRows <= kFewChangedRows) {
                // Few rows change: each column from its value before them, flipped from every row
                // where it changes on.
                for (; bits; bits &= bits - 1)
                    at(__builtin_ctzll(bits)) = 0 - ((start >> __builtin_ctzll(bits)) & 1);
                quint64 value = start;
                for (int i = 0; i < n; ++i) {
                    for (quint64 flips = (block[i] ^ value) & rowWord.mask; flips; flips &= flips - 1)
                        at(__builtin_ctzll(flips)) ^= ~Q_UINT64_C(0) << i;
                    value = block[i];
                }
                continue;
            }
            Transpose(block);
            for (; bits; bits &= bits - 1)
                at(__builtin_ctzll(bits)) = block[__builtin_ctzll(bits)];
        }
    }
}

namespace {
// One step of the transposition: in every block of 2J words, bits [J, 2J) of the first J words
// (in each 2J-bit group, mask: the low J bits of each) trade places with bits [0, J) of the last J.
template <int J>
inline void SwapBlocks(quint64* m, quint64 mask)
{
    for (int b = 0; b < 64; b += 2 * J) {
        for (int i = b; i < b + J; ++i) {
            const quint64 t = ((m[i] >> J) ^ m[i + J]) & mask;
            m[i] ^= t << J;
            m[i + J] ^= t;
        }
    }
}
} // namespace

void BitColumns::Transpose(quint64 m[64])
{
    // The off-diagonal blocks of 32 trade places, then within each block those of 16, and so on.
    SwapBlocks<32>(m, Q_UINT64_C(0x00000000FFFFFFFF));
    SwapBlocks<16>(m, Q_UINT64_C(0x0000FFFF0000FFFF));
    SwapBlocks<8>(m, Q_UINT64_C(0x00FF00FF00FF00FF));
    SwapBlocks<4>(m, Q_UINT64_C(0x0F0F0F0F0F0F0F0F));
    SwapBlocks<2>(m, Q_UINT64_C(0x3333333333333333));
    SwapBlocks<1>(m, Q_UINT64_C(0x5555555555555555));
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
