#pragma once

#include <QString>

// What a trigger or compare value means: the text of a value in the radix "bin", "dec", "sdec" or
// "hex" for a signal of a given width, read as one character per bit ("0", "1" or a symbol X, R,
// F, B, N), most significant first. The value editors and the script setters check values and
// change radices through it, and the project reads a condition's bits through it, so what a value
// shows, what it is saved as and what the debug core gets never part.
//
// Meaning of a text at width w:
// - width 1: the text is binary whatever the radix (the editor takes only binary characters
//   there);
// - "bin": the last character is bit 0; bits the text does not reach are X;
// - "hex": each digit gives four bits, the last digit the lowest; X, R and N stand for four
//   copies of themselves, F and B are digits; bits the text does not reach are X;
// - "dec", "sdec": the number (two's complement for "sdec"), at most 64 bits; the text "X" alone
//   (the editor's fill for an emptied decimal value) leaves every bit X.
class RadixValue
{
public:
    // The RadixDigits codes, with the same meanings.
    enum Status {
        Valid = 0,
        // A character that is not a digit or symbol of the radix, or decimal text that is no
        // number; also a radix name other than the four.
        InvalidDigit = -1,
        // No bits, or a decimal radix on more than 64 bits.
        WidthOutOfRange = -2,
        // A radix change whose new text would mean other bits.
        CannotShow = -3,
        // The value needs more bits than the width.
        TooWide = -4,
    };

    // Whether text is a value of the radix at the width. While typing (partial), an empty text
    // and a lone "-" in "sdec" pass too; otherwise an empty decimal text does not. On failure,
    // reason (when given) says why, in a sentence for the user.
    static int Check(const QString &text, const QString &radix, int width, bool partial = false,
                     QString *reason = nullptr);

    // The bits the value means: width characters. A number wider than the width keeps its low bits
    // and gives TooWide; InvalidDigit, WidthOutOfRange and a number beyond 64 bits leave bits empty.
    static int Bits(const QString &text, const QString &radix, int width, QString &bits);

    // The text of the value in another radix, written to out only when it means the same bits
    // (Valid); otherwise the status, and reason when given. At width 1 a bit stays as it is.
    static int Convert(const QString &text, const QString &from, const QString &to, int width,
                       QString &out, QString *reason = nullptr);

    // A value too wide for the width cut to it: the same radix, the low bits kept. Valid when
    // out holds it (or the value itself when it fits); the status of Bits otherwise.
    static int FitToWidth(const QString &text, const QString &radix, int width, QString &out);

    // "Binary", "Decimal", "Signed Decimal", "Hexadecimal"; the name itself for another one.
    static QString DisplayName(const QString &radix);
};
