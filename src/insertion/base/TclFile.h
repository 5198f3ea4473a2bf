#pragma once

#include "foundation/files/WholeFileDevice.h"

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

    // Closes any open file, then starts the script at the path; an earlier file there stays until
    // Close. 0, or -1 when it cannot be started (ErrorString says why); the writes are then lost.
    int Open(const QString &path);
    void WriteLine(const QString &line);
    void WriteLines(const QStringList &lines);
    void WriteNewLines(int count);
    // Flushes an open script and gives it its name once written whole and synced: 0, or -1 when
    // that failed (an earlier file then stays as it was; ErrorString says why). 0 when none is open.
    int Close();
    QString FileName() const { return m_path; }
    // "Cannot write <path>: <the system's reason>." after a failed Open or Close.
    QString ErrorString() const { return m_error; }

    // A value (a path, a family name) as one Tcl word of an assignment line: in double quotes, as
    // the project script writes them, where quotes keep it as it is; otherwise TclQuote's word.
    static QString QuotedWord(const QString &value);

private:
    QString m_path;
    WholeFileDevice m_file;
    QTextStream m_stream;
    QString m_error;
};
