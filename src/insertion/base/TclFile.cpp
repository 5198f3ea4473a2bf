/*
 * Writes a script as UTF-8 text through a stream laid over a file device that gives the file its
 * name only on commit. Open attaches the stream, and the write methods drop their text while none
 * is attached. Close flushes, detaches and commits.
 */
#include "insertion/base/TclFile.h"

#include "foundation/text/TclQuote.h"

// With none of these characters the value is just put in quotes: my dir gives "my dir", while a$b
// goes to TclQuote.
QString TclFile::QuotedWord(const QString &value)
{
    // Within double quotes Tcl substitutes $, [ and backslashes, and a quote ends the word; a line
    // break would split the line.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '$':
        case '[':
        case '\\':
        case '"':
        case '\n':
        case '\r':
        case 0:
            return TclQuote(value);
        default:
            break;
        }
    }
    return QLatin1Char('"') + value + QLatin1Char('"');
}

TclFile::TclFile()
{
    m_stream.setCodec("UTF-8");
}

TclFile::~TclFile()
{
    Close();
}

int TclFile::Open(const QString &path)
{
    Close();
    m_path = path;
    m_error.clear();
    m_file.SetFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_error = QStringLiteral("Cannot write %1: %2.").arg(path, m_file.errorString());
        return -1;
    }
    m_stream.setDevice(&m_file);
    return 0;
}

void TclFile::WriteLine(const QString &line)
{
    if (m_stream.device())
        m_stream << line << '\n';
}

void TclFile::WriteLines(const QStringList &lines)
{
    for (const QString &line : lines)
        WriteLine(line);
}

void TclFile::WriteNewLines(int count)
{
    for (int i = 0; i < count; ++i)
        WriteLine(QString());
}

int TclFile::Close()
{
    if (!m_file.isOpen())
        return 0;
    m_stream.flush();
    // Detached before the commit, so that a later WriteLine finds no device and writes nothing to
    // the finished file.
    m_stream.setDevice(nullptr);
    if (m_file.Commit())
        return 0;
    m_error = QStringLiteral("Cannot write %1: %2.").arg(m_path, m_file.errorString());
    return -1;
}
