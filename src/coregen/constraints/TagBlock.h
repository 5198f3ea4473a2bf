#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A block of a constraints template between a start-tag line ("<name attr=\"value\" ...>") and
// its end-tag line ("</name>"), both usually behind a comment sign. The step keeps a block (only
// its two tag lines go) or drops it (every line from start to end).
struct TagBlock
{
    int start = -1;
    int end = -1;
    QString name;
    QList<QPair<QString, QString>> attributes;

    bool Found() const { return start >= 0 && end > start; }

    // The first block of the tag: a line holding "<tag" starts it (a later one before the end
    // starts it anew, its attributes added), the first line holding "</tag>" ends it. Not found
    // without an end line after a start line.
    static TagBlock Find(const QStringList &lines, const QString &tag);
    // The key="value" words of a start-tag line, split at single blanks; words without "=" (the
    // tag itself, bare flags) are passed over.
    static QList<QPair<QString, QString>> ParseAttributes(const QString &line);
    // Removes the end-tag line and then the start-tag line.
    static void Keep(QStringList &lines, const TagBlock &block);
    // Removes every line from the start tag to the end tag.
    static void Drop(QStringList &lines, const TagBlock &block);

    // "major.minor" as major * 256 + minor (a part that is no number counts 0); -1 for any other
    // form.
    static int VersionNumber(const QString &text);
    // value is "<version>,newer" (a leading v allowed, "newer" in any case) and the version is at
    // least that one.
    static bool VersionAtLeast(const QString &version, const QString &value);
};
