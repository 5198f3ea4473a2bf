/*
 * Turns plain text into coloured HTML log lines, derives a log's path from a project file's path,
 * and appends text to such a file. The methods share no state and keep nothing open between calls.
 * StatusLines escapes its own input, whereas Append writes its text as given, so any escaping has
 * to come before it.
 */
#include "foundation/messages/HtmlLog.h"

#include "foundation/files/FileNameRoom.h"

#include <QFile>
#include <QTextStream>

namespace {

// The log's name with its end cut (never half a character) so that the name with ".html" is no
// longer than the longest name the folder's file system takes.
QString Fitting(const QString &path, const QString &stem)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare name has no slash and belongs to "."; for "/a.vpj" the slash is at 0 and qMax keeps
    // the "/".
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(qMax(slash, 1));
    const QString suffix = QStringLiteral(".html");
    const QByteArray bytes = QFile::encodeName(stem.mid(slash + 1));
    // The room is compared with encoded bytes, not characters: with a limit of 255 the stem gets
    // 250.
    const int room = int(FileNameRoom::Longest(QFile::encodeName(folder))) - suffix.size();
    if (bytes.size() <= room || room <= 0)
        return stem + suffix;
    return path.left(slash + 1) + QFile::decodeName(FileNameRoom::Cut(bytes, room)) + suffix;
}

} // namespace

QString HtmlLog::Escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QStringList HtmlLog::StatusLines(const QString &text, quint32 level)
{
    QLatin1String colour("green");
    QLatin1String name("Info");
    if (level == 1) {
        colour = QLatin1String("blue");
        name = QLatin1String("Warning");
    } else if (level == 2) {
        colour = QLatin1String("red");
        name = QLatin1String("Error");
    }
    // Escaping comes before the tags are added, or the font tags themselves would show as text.
    QStringList lines = Escape(text).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = QStringLiteral("<font color=\"%1\">%2 : %3</font>").arg(colour, name, line);
    return lines;
}

QString HtmlLog::ProjectLogPath(const QString &projectFile, const QStringList &projectSuffixes)
{
    if (projectFile.isEmpty())
        return QString();
    for (const QString &suffix : projectSuffixes) {
        // The size test keeps a name that is only the suffix from leaving an empty stem.
        if (projectFile.endsWith(suffix) && projectFile.size() > suffix.size())
            return Fitting(projectFile, projectFile.left(projectFile.size() - suffix.size()));
    }
    return Fitting(projectFile, projectFile);
}

bool HtmlLog::Append(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << text;
    stream.flush();
    const bool ok = stream.status() == QTextStream::Ok;
    file.close();
    // Closing can still write buffered data, so the error is read only after it.
    return ok && file.error() == QFileDevice::NoError;
}
