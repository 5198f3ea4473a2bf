#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The HTML log format shared by the log window, the message hub and the viewer log: escaping,
// coloured status lines, the log file named after a project file, and appending to such a file.
class HtmlLog
{
public:
    // "&", "<" and ">" as entities, so that the text shows as written.
    static QString Escape(const QString &text);

    // One "<font color=\"c\">Name : line</font>" per line of the text (split at "\n", empty parts
    // kept), the text escaped; level 1 is blue "Warning", 2 red "Error", anything else green "Info".
    static QStringList StatusLines(const QString &text, quint32 level);

    // The HTML log that belongs to a project file: a trailing project suffix (one of
    // projectSuffixes, e.g. ".vpj") becomes ".html"; any other name gets ".html" appended, so the
    // log never has the project file's own name. Where that name is longer than the folder's file
    // system takes (a project name at its longest), the name before ".html" is cut to fit. An
    // empty name stays empty.
    static QString ProjectLogPath(const QString &projectFile, const QStringList &projectSuffixes);

    // Opens the file for appending, writes the text as UTF-8 and closes it again. False when the
    // file cannot be opened or written.
    static bool Append(const QString &path, const QString &text);
};
