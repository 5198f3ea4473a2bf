#pragma once

// Byte-level helpers of the VCD reader and its value parsers: blanks, trimming, the quoted line
// content of an error text and the decoding of eight bit characters at once.

#include <QString>
#include <QtEndian>

#include <cstring>

namespace VcdText {

// The longest line content quoted in an error text.
constexpr int kQuotedLineLength = 1024;

struct SpaceTable
{
    bool space[256] = {};
    constexpr SpaceTable()
    {
        for (char c : {' ', '\t', '\r', '\v', '\f'})
            space[quint8(c)] = true;
    }
};
constexpr SpaceTable kSpaces;

inline bool IsSpace(char c)
{
    return kSpaces.space[quint8(c)];
}

inline void Trim(const char** begin, const char** end)
{
    while (*begin < *end && IsSpace(**begin))
        ++*begin;
    while (*end > *begin && IsSpace((*end)[-1]))
        --*end;
}

// The trimmed line as an error text quotes it: at most kQuotedLineLength bytes, "..." after a
// longer one.
inline QString Quoted(const char* begin, const char* end)
{
    Trim(&begin, &end);
    if (end - begin > kQuotedLineLength)
        return QString::fromUtf8(begin, kQuotedLineLength) + QStringLiteral("...");
    return QString::fromUtf8(begin, int(end - begin));
}

// The eight characters at p as eight bits, the last character bit 0: a bit is set where the
// character is "1".
inline quint8 OnesOfEight(const char* p)
{
    quint64 x;
    std::memcpy(&x, p, 8);
    if (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        x = qbswap(x);
    const quint64 low7 = Q_UINT64_C(0x7f7f7f7f7f7f7f7f);
    const quint64 y = x ^ Q_UINT64_C(0x3131313131313131); // zero bytes where "1"
    const quint64 zero = ~(((y & low7) + low7) | y | low7); // 0x80 in each zero byte
    // Byte k (the character at p + k) moves to bit 7 - k.
    return quint8(((zero >> 7) * Q_UINT64_C(0x8040201008040201)) >> 56);
}

} // namespace VcdText
