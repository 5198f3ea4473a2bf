/*
 * Turns a report into time-stamped lines, one for each line of its text, for standard output and
 * an HTML log file. Log escapes and splits the text, then hands each line to WritePlainLine, which
 * decodes it through PlainText, and to WriteHtmlLine, which appends it to the log. Both outputs
 * start switched off, so SetLogFile has to run before anything reaches the file. The members carry
 * no lock.
 */
#include "foundation/messages/VelLog.h"

#include "foundation/messages/HtmlLog.h"
#include "foundation/messages/VelResMessage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

VelLog::VelLog(void *)
{
    RegisterMetaType();
    m_colours = {{Info, QStringLiteral("darkGreen")},     {Warning, QStringLiteral("blue")},
                 {Error, QStringLiteral("darkRed")},      {CriticalError, QStringLiteral("red")},
                 {Debug, QStringLiteral("darkMagenta")},  {Broadcast, QStringLiteral("gold")}};
    m_names = {{Info, QStringLiteral("Info")},
               {Warning, QStringLiteral("Warning")},
               {Error, QStringLiteral("Error")},
               {CriticalError, QStringLiteral("Critical error")},
               {Debug, QStringLiteral("Debug")},
               {Broadcast, QStringLiteral("Broadcast")}};
}

VelLog::~VelLog() = default;

void VelLog::RegisterMetaType()
{
    // The static local makes the registration run once, however often the constructors of this
    // class and VelMsgBox call here.
    static const int id = qRegisterMetaType<VelLog::MessageType>("VelLog::MessageType");
    Q_UNUSED(id);
}

// A type without an entry in the maps gets an empty name and colour. Splitting keeps empty parts,
// so a blank line inside the text still becomes a stamped line.
void VelLog::Log(const QString &text, VelLog::MessageType type, bool)
{
    const QString colour = m_colours.value(type);
    const QString name = m_names.value(type);
    const QStringList parts = HtmlLog::Escape(text).split(QLatin1Char('\n'));
    for (const QString &part : parts) {
        // The two-argument arg fills both places in one pass, so a "%1" inside the reported text
        // stays as it is.
        QString line = QStringLiteral("%1 : %2").arg(name, part);
        line.replace(QLatin1Char('\t'), QLatin1String("&nbsp;&nbsp;&nbsp;"));
        line = PrependTimestamp(line);
        // The plain line is taken before the font tag is added, because PlainText decodes entities
        // but removes no tags.
        if (m_plainOutput)
            WritePlainLine(line);
        WriteHtmlLine(QStringLiteral("<font color=\"%1\">%2</font>").arg(colour, line));
    }
}

QString VelLog::PrependTimestamp(const QString &line)
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MMMM d hh:mm:ss - ")) + line;
}

QString VelLog::PlainText(const QString &htmlLine)
{
    // Read as HTML reads it: a run of white space is one blank and none starts the line. The
    // lines built by Log hold no tags, only the entities of the escaping and of tabs; a
    // non-breaking space (a tab's three included) reads as a blank of its own.
    QString plain;
    plain.reserve(htmlLine.size());
    // Starting as if after a blank drops leading white space: "  a \t b" becomes "a b".
    bool afterBlank = true;
    for (const QChar c : htmlLine) {
        if (c.isSpace() && c != QChar::Nbsp) {
            if (!afterBlank)
                plain += QLatin1Char(' ');
            afterBlank = true;
            continue;
        }
        plain += c == QChar::Nbsp ? QChar(QLatin1Char(' ')) : c;
        afterBlank = false;
    }
    plain.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand is decoded last. Reported text "&lt;" arrives as "&amp;lt;" and must come out
    // as "&lt;"; decoding "&amp;" earlier would turn it into "<".
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return plain;
}

void VelLog::WritePlainLine(const QString &line)
{
    const QByteArray bytes = (PlainText(line) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void VelLog::WriteHtmlLine(const QString &line)
{
    if (!m_logToFile)
        return;
    HtmlLog::Append(m_logFilePath, line + QLatin1String("<br>"));
}

void VelLog::SetColor(VelLog::MessageType type, const QColor &color)
{
    // Two zero-padded hex digits per channel: red 255, green 0, blue 10 gives "#ff000a". Alpha is
    // dropped.
    m_colours[type] = QStringLiteral("#%1%2%3")
                          .arg(color.red(), 2, 16, QLatin1Char('0'))
                          .arg(color.green(), 2, 16, QLatin1Char('0'))
                          .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

void VelLog::SetLogFile(bool enable, const QString &path, bool rotate)
{
    m_logToFile = enable;
    m_logFilePath = path;
    m_rotate = rotate;
    if (m_logFilePath.isEmpty())
        return;
    const QString suffix = QFileInfo(m_logFilePath).suffix();
    // Another suffix is kept and extended: "run.txt" becomes "run.txt.html", which is what
    // LogFilePath then returns.
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        m_logFilePath += QLatin1String(".html");
    if (enable) {
        // The folder is made first, since appending needs it. Rotation happens here, when logging
        // is enabled, and not while lines are written.
        QDir().mkpath(QFileInfo(m_logFilePath).absolutePath());
        if (m_rotate)
            RotateLogFiles();
    }
}

void VelLog::RemoveLogFile()
{
    if (!m_logFilePath.isEmpty() && QFile::exists(m_logFilePath))
        QFile::remove(m_logFilePath);
}

void VelLog::RotateLogFiles()
{
    if (m_logFilePath.isEmpty())
        return;
    auto backup = [this](int n) { return QStringLiteral("%1.%2").arg(m_logFilePath).arg(n); };
    if (QFile::exists(backup(BackupCount)))
        QFile::remove(backup(BackupCount));
    // Runs from the oldest down, as QFile::rename does not overwrite: with five backups, .5 is
    // removed, .4 becomes .5, and so on to .1 becoming .2, which frees .1 for the current log.
    for (int n = BackupCount - 1; n >= 1; --n) {
        if (QFile::exists(backup(n)))
            QFile::rename(backup(n), backup(n + 1));
    }
    if (QFile::exists(m_logFilePath))
        QFile::rename(m_logFilePath, backup(1));
}

VelLog::MessageType VelLog::TypeFromSeverity(int severity)
{
    switch (severity) {
    case VelResMessage::Debug:
        return Debug;
    case VelResMessage::Logging:
        return Info;
    case VelResMessage::Warning:
        return Warning;
    case VelResMessage::Error:
        return Error;
    case VelResMessage::Critical:
        return CriticalError;
    // An unknown severity is reported as Info rather than dropped.
    default:
        return Info;
    }
}
