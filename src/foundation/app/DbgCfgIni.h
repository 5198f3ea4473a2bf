#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The optional engineering switch file "DbgCfg.ini" in the application folder.
//
// A line reads "Key = value": it is split at every single blank (empty words kept, so two blanks in
// a row make an empty word and a tab separates nothing), and the third word, trimmed, is the value;
// the second word is never examined. Each switch has its own reader, which opens the file anew at
// every use: nothing is cached, so an edited file takes effect the next time the reader runs. A
// missing or unreadable file leaves every switch at its reader's default. Lines may end in LF or
// CR LF, and a line ends at its first NUL byte.
class DbgCfgIni
{
public:
    // How a reader recognises the lines of its key (case-sensitive in every form).
    enum class KeyMatch {
        // The line contains the key anywhere (so "#Key = true" counts too). A matching line with
        // fewer than three words gives no value, and a switch read from it is off.
        Containment,
        // The first word, trimmed, equals the key and the line has exactly three words.
        FirstWord,
        // The first word, as it stands, equals the key and the line has at least three words;
        // later words are there for the reader (e.g. "StartGui = true 30").
        LeadingWord,
    };

    // The file in the application folder.
    DbgCfgIni();
    // Another file, for tests and tools.
    explicit DbgCfgIni(const QString &path);

    // QCoreApplication::applicationDirPath() followed by "/DbgCfg.ini".
    static QString DefaultPath();
    QString Path() const { return m_path; }

    // The words of every line that matches the key, in file order. Empty when nothing matches or
    // the file is missing or cannot be read.
    QList<QStringList> MatchingLines(const QString &key, KeyMatch match) const;

    // The value of the last matching line (the third word, trimmed); the last line decides, so a
    // last containment line with too few words gives no value. No value without a matching line.
    std::optional<QString> Value(const QString &key, KeyMatch match) const;

    // Whether the last matching line turns the switch on: its value is "true", compared as it
    // stands for containment readers and lower-cased first for first-word readers. No answer
    // without a matching line, so the reader keeps its default (or leaves a setting absent).
    std::optional<bool> Switch(const QString &key, KeyMatch match) const;

private:
    QString m_path;
};
