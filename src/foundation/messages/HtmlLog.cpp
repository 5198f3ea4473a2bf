#include "foundation/messages/HtmlLog.h"

#include <QFile>
#include <QTextStream>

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
        if (projectFile.endsWith(suffix) && projectFile.size() > suffix.size())
            return projectFile.left(projectFile.size() - suffix.size()) + QLatin1String(".html");
    }
    return projectFile + QLatin1String(".html");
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
    return ok && file.error() == QFileDevice::NoError;
}
