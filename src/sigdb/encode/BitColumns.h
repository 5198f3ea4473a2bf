#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class MemoryAccount;

// The values of one-bit signals over a run of rows, one column of 64-bit words per signal: bit i
// of word k is the value in row 64 k + i of the run. The rows are turned into columns 64 rows and
// 64 row bits at a time; a word of the rows that holds the same bits in all 64 rows is not
// transposed. A column also says whether its value changed within the run, so that the signals
// that kept their value are passed over.
class BitColumns
{
public:
    BitColumns() = default;
    ~BitColumns();
    BitColumns(const BitColumns&) = delete;
    BitColumns& operator=(const BitColumns&) = delete;

    // The columns' storage is reported to the account from now on (null: to none). It is kept
    // from one run of rows to the next.
    void SetAccount(MemoryAccount* account);
    // Bytes of columns a job takes rows in at most: rows of a wide capture are taken in runs, or
    // its signals in groups, whose columns take no more.
    static constexpr qint64 kMostBytes = 512 * 1024;

    // Row bits to take, per signal: its bit of the row, or -1 for a signal not taken. Each bit at
    // most once. The columns follow the signals' order.
    void SetBits(const std::vector<int>& bitOfSignal);
    int ColumnCount() const { return int(m_bits.size()); }
    // The signal's column, -1 when it is not taken.
    int ColumnOf(int signal) const { return m_columnOf[size_t(signal)]; }

    // Takes count rows (count > 0) from rows on, stride bytes apart; the rows carry readable
    // bytes up to the end of the last 64-bit word that holds a column's bit. previous: the row
    // before them, or null when it is not at hand (every column then counts as changed).
    void Fill(const quint8* rows, int stride, int count, const quint8* previous)
    {
        Begin(count);
        Add(rows, stride, count, previous, 0);
    }
    // The same in pieces: Begin makes room for count rows, each Add takes the rows from atRow on
    // (a multiple of 64; all but the last piece whole words).
    void Begin(int count);
    void Add(const quint8* rows, int stride, int count, const quint8* previous, int atRow);

    // Bits taken that differ from the same bit of the row before, over count rows from rows on
    // (the first of them compared with none): a look at how often the signals change, which
    // takes nothing in.
    qint64 ChangedBits(const quint8* rows, int stride, int count) const;

    int Rows() const { return m_rows; }
    // Words of a column: one per 64 rows, the bits past the last row repeat its value.
    int Words() const { return m_words; }
    const quint64* Column(int c) const { return m_data.get() + size_t(c) * size_t(m_words); }
    // The column's value changed from the row before the run (when known) or within the run.
    bool Changed(int c) const { return m_changed[size_t(c)] & kChanged; }
    // The column holds its first row's value in every row of the run.
    bool Steady(int c) const { return !(m_changed[size_t(c)] & kChangedWithin); }

    // Transposes a 64 x 64 bit matrix in place: bit j of word i goes to bit i of word j.
    static void Transpose(quint64 m[64]);
    // Up to this many rows of 64 with a change in a word of the row, the columns are made from
    // their changes rather than by transposing the rows.
    static constexpr int kFewChangedRows = 40;

    // Bits set in a word (without relying on a population count instruction).
    static int CountBits(quint64 word)
    {
        word -= (word >> 1) & Q_UINT64_C(0x5555555555555555);
        word = (word & Q_UINT64_C(0x3333333333333333)) + ((word >> 2) & Q_UINT64_C(0x3333333333333333));
        word = (word + (word >> 4)) & Q_UINT64_C(0x0F0F0F0F0F0F0F0F);
        return int((word * Q_UINT64_C(0x0101010101010101)) >> 56);
    }
    // Bits set in [from, end) of the bit string words (bit i of word k: position 64 k + i).
    static int CountBits(const quint64* words, int from, int end)
    {
        if (from >= end)
            return 0;
        if (unsigned(from) / 64 == unsigned(end - 1) / 64) {
            const quint64 word = words[unsigned(from) / 64] >> (unsigned(from) % 64);
            const int span = end - from;
            return span == 64 ? CountBits(word) : CountBits(word & ((Q_UINT64_C(1) << span) - 1));
        }
        return CountBitsSpanning(words, from, end);
    }
    // The first position at or after from (below end) whose bit is set, else end.
    static int NextBit(const quint64* words, int from, int end)
    {
        if (from >= end)
            return end;
        const quint64 word = words[unsigned(from) / 64] >> (unsigned(from) % 64);
        if (word)
            return qMin(end, from + __builtin_ctzll(word));
        return NextBitBeyond(words, int(64 * (unsigned(from) / 64 + 1)), end);
    }

private:
    static int CountBitsSpanning(const quint64* words, int from, int end);
    static int NextBitBeyond(const quint64* words, int from, int end);

    // A 64-bit word of the row holding some of the bits to take, and their columns.
    struct RowWord
    {
        int word;
        quint64 mask;
        int column[64];  // per bit of the word, -1 when not taken
    };

    std::vector<int> m_bits;      // per column
    std::vector<int> m_columnOf;  // per signal
    std::vector<RowWord> m_rowWords;
    std::unique_ptr<quint64[]> m_data;
    size_t m_capacity = 0;  // words of m_data
    MemoryAccount* m_account = nullptr;
    enum : quint8 { kChanged = 1, kChangedWithin = 2 };
    std::vector<quint8> m_changed;  // per column
    int m_rows = 0;
    int m_words = 0;
};
