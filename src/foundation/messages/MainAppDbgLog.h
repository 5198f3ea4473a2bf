#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <mutex>

// The program's engineering debug log: a file path, a line counter, an elapsed-time clock and a
// lock. Trouble with the file is reported through Log, at most five times.
class MainAppDbgLog : public QObject
{
    Q_OBJECT

public:
    // After this many failure reports further failures are not reported.
    static constexpr int MaxFailureReports = 5;

    static MainAppDbgLog *instance();

    explicit MainAppDbgLog(QObject *parent = nullptr);

    // Sets the debug-log file and starts the clock.
    void SetFilePath(const QString &path);
    QString FilePath() const;

    // The line counter as six-digit decimal text ("000000", ...; wider once it needs more
    // digits), then counts on.
    QString NextLineNumber();
    // "mm:ss:zzz" of the clock's elapsed time; "00:00:000" before the clock runs.
    QString ElapsedText() const;
    // Appends the text (UTF-8) to the file; reports a file that cannot be opened.
    void AppendToFile(const QString &text);
    void ReportAppendFailure();

signals:
    void Log(const QString &text, uint type, bool msgBox);
    void Log(const QString &text, uint type);

private:
    QString m_filePath;
    int m_appendFailures = 0;
    unsigned int m_lineCounter = 0;
    // std::recursive_mutex rather than Qt's: the thread sanitizer sees its hand-overs.
    mutable std::recursive_mutex m_lock;
    QElapsedTimer m_clock;
};
