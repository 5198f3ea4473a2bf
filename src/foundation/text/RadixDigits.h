#pragma once

#include <QChar>
#include <QString>

// Allowed characters of the value radices "bin", "dec", "sdec" and "hex", and the conversions of a
// value of a given bit width between them (two's complement for signed decimal).
//
// Binary and hexadecimal text may also hold the symbols X, R, F, B and N; those go only between
// binary and hexadecimal (HexToBin, BinToHex). Hexadecimal digits are upper case only.
//
// Every conversion takes the value, an output that is another object than the value, and the
// width in bits; it returns one of the Status values and writes the output only as described.
class RadixDigits
{
public:
    enum Status {
        Converted = 0,
        // A character of the value is not in the radix's set, or signed decimal text is not a
        // number ("-" not in front, no digit).
        InvalidDigit = -1,
        // The width is below 1, or above 64 for a conversion that goes through a 64-bit number,
        // or above MaxWidth.
        WidthOutOfRange = -2,
        // A group of binary text cannot be written as one hexadecimal digit (BinToHex).
        InvalidBinaryGroup = -3,
        // The value needs more bits than the width (or than 64): nothing is cut off silently.
        ValueTooWide = -4,
    };

    // The widest value in bits (the widest signal the program supports).
    static constexpr int MaxWidth = 65536;

    RadixDigits();
    ~RadixDigits();

    const QString DecDigits;
    const QString SignedDecDigits;
    const QString HexDigitsWithSymbols;
    const QString HexDigits;
    const QString BinDigitsWithSymbols;
    const QString BinDigits;

    // Converted when every character of value is in set (an empty value passes); otherwise
    // InvalidDigit and, when asked for, the first character that is not.
    int CheckDigits(const QString &value, const QString &set, QChar *offending = nullptr) const;

    // Decimal or signed decimal to width binary digits, most significant first. bitCount, when
    // given, receives the number of bits the value needs (up to its highest set bit of the
    // two's-complement pattern; 65 for a value beyond 64 bits), also when the value is too wide
    // for the width. After a failed read the output holds width "0" characters.
    int DecToBin(const QString &value, QString &out, const int &width, int *bitCount = nullptr) const;
    int SignedDecToBin(const QString &value, QString &out, const int &width,
                       int *bitCount = nullptr) const;
    // Decimal or signed decimal to (width + 3) / 4 upper-case hexadecimal digits.
    int DecToHex(const QString &value, QString &out, const int &width) const;
    int SignedDecToHex(const QString &value, QString &out, const int &width) const;

    // Between decimal texts; the output is written only on success.
    int DecToSignedDec(const QString &value, QString &out, const int &width) const;
    int SignedDecToDec(const QString &value, QString &out, const int &width) const;
    int HexToDec(const QString &value, QString &out, const int &width) const;
    int HexToSignedDec(const QString &value, QString &out, const int &width) const;
    int BinToDec(const QString &value, QString &out, const int &width) const;
    int BinToSignedDec(const QString &value, QString &out, const int &width) const;

    // Hexadecimal with symbols to width binary characters, digit by digit (0 to MaxWidth): each digit
    // gives four characters, X, R and N give four copies of themselves, F and B are digits. The
    // last digit gives the lowest bits: a short value leaves "X" in the high bits (as the editor
    // pads it), a long one keeps the last digits. bitCount receives 4 per digit.
    int HexToBin(const QString &value, QString &out, const int &width, int *bitCount = nullptr) const;
    // Binary with symbols to hexadecimal with symbols, in groups of four from the right; a group of
    // X, R or N repeated gives that symbol. A mixed group, or one of the edge symbols F or B (which
    // hexadecimal text reads as digits), gives InvalidBinaryGroup and the output becomes the value
    // itself. The width is not used.
    int BinToHex(const QString &value, QString &out, const int &width) const;
};
