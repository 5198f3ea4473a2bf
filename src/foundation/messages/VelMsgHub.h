#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A process-wide gateway through which code on any thread sends a report (text, level 0 Info,
// 1 Warning, 2 Error, and whether a box is wanted) to the GUI thread. There each line is written as
// a coloured HTML line to the log file named after the project file and, when asked, the whole
// text is shown in a message box.
class VelMsgHub : public QObject
{
    Q_OBJECT

public:
    // The first call creates the hub (on the GUI thread); a non-null parent given to that call
    // becomes the parent of its message boxes, later arguments are ignored.
    static VelMsgHub *instance(QWidget *parent = nullptr);

    explicit VelMsgHub(QWidget *boxParent = nullptr);

    // Any thread: queues the report to the GUI-thread slot.
    void Log(const QString &text, quint32 type, bool msgBox);

    // The log file is the project file's name with ".vpj" or ".vbj" replaced by ".html" (or
    // ".html" appended); a newly chosen file starts empty.
    void SetLogFile(bool enable, const QString &projectFile);
    void RemoveLogFile();
    // Writes the line and "<br>" to the log file when logging to file is on.
    void AppendToLogFile(const QString &line);

    bool LogToFile() const { return m_logToFile; }
    QString LogFilePath() const { return m_logFilePath; }

signals:
    void LogToMainThread(const QString &text, quint32 type, bool msgBox);

public slots:
    void LogMainThread(const QString &text, quint32 type, bool msgBox);

private:
    QPointer<QWidget> m_boxParent;
    bool m_logToFile = false;
    QString m_logFilePath;
};
