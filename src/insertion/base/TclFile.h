#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

// A Tcl script being written (UTF-8, text mode: lines end as the platform's text files do). The
// Quartus generation owns one and the steps that add to the project script share it by pointer.
class TclFile
{
public:
    TclFile();
    ~TclFile();
    TclFile(const TclFile &) = delete;
    TclFile &operator=(const TclFile &) = delete;

    // Closes any open file, then opens the path write-only (an existing file is truncated).
    // 0, or -1 when it cannot be opened; the writes are then lost.
    int Open(const QString &path);
    void WriteLine(const QString &line);
    void WriteLines(const QStringList &lines);
    void WriteNewLines(int count);
    // Flushes and closes an open file.
    void Close();
    QString FileName() const { return m_path; }

    // A value (a path, a family name) as one Tcl word of an assignment line: in double quotes, as
    // the project script writes them, where quotes keep it as it is; otherwise TclQuote's word.
    static QString QuotedWord(const QString &value);

private:
    QString m_path;
    QFile m_file;
    QTextStream m_stream;
};
