#pragma once

#include <QByteArray>
#include <QString>

// A Tcl template for Quartus Pro held as bytes, in which placeholder tags such as "<DEVICE>" are
// replaced by values. Tags and values are compared and written in Latin-1 (a character outside it
// becomes "?"). Replacing a tag that does not occur is not an error: templates of some Quartus
// versions lack tags that the generators fill.
class TemplateText
{
public:
    // Reads the whole file in text mode (CR LF becomes LF) and replaces the held text. 0, or -1
    // when the file cannot be opened (the text is then unchanged).
    int Load(const QString &path);
    // Writes the held bytes unchanged as the whole file. 0, or -1 when it cannot be written (an
    // earlier file then stays as it was; why, when given, names the file and the system's reason).
    int Save(const QString &path, QString *why = nullptr) const;

    bool Contains(const QString &tag) const;
    // Replaces every occurrence of the tag; always 0. The text is read as a Tcl script: each word
    // that holds the tag is written again as one word (TclQuote; a braced word stays braced where
    // braces keep it) of its value with the tag's value in place, so that braces, quotes, brackets, dollars, semicolons or line breaks in a value stay
    // in that word; in a comment the value's line breaks and backslashes are written escaped.
    int Replace(const QString &tag, const QString &value);
    int ReplaceUInt64(const QString &tag, quint64 value);
    int ReplaceUInt(const QString &tag, qint32 value);
    int ReplaceDouble(const QString &tag, double value);

    // Fixed notation with 6 decimals, trailing zeros dropped but one decimal kept:
    // 156.25 -> "156.25", 100 -> "100.0", 2.5 / 3 -> "0.833333".
    static QString FormatDouble(double value);
    // The transceiver supply of the Quartus assignments: "0_9V", "1_0V", "1_1V" for 950, 1030,
    // 1120 mV; any other supply empty.
    static QString VccGxbText(int millivolts);

    QByteArray Text() const { return m_text; }

private:
    QByteArray m_text;
};
