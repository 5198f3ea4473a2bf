#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QStatusBar;

namespace Ui {
class LogWindow;
}

// The sink of the program's reports: one coloured line per line of a message, a message box when
// one is asked for, and a copy of every line in the project log, an HTML file beside the project.
// Also the receiving end of the UserFeedback relay (log lines, status-bar texts, message boxes).
class LogWindow : public QWidget
{
    Q_OBJECT

public:
    explicit LogWindow(QWidget *parent = nullptr);
    ~LogWindow() override;

    QSize sizeHint() const override;

    // Switches the project log on or off. Its file is the project file's name with a trailing
    // ".vpj" replaced by ".html" (any other name gets ".html" appended); a newly chosen file
    // starts afresh with the header line.
    void SetLogFile(bool enable, const QString &projectFile);
    bool LogToFile() const { return m_logToFile; }
    QString LogFileName() const { return m_logFileName; }

    // Receives the UserFeedback relay's reports (queued, so the emitter never waits); status
    // texts go to the given status bar, which may be null.
    void ConnectUserFeedback(QStatusBar *statusBar);

    QPlainTextEdit *TextView() const;

public slots:
    void Log(const QString &text);
    void Log(const QString &text, uint type, bool showBox);
    void Log(const QString &text, uint type);
    void Log(const QStringList &texts, uint type);
    void AppendPlainHtml(const QString &html);
    void ShowContextMenu(const QPoint &pos);
    void ClearAll();

    void ShowLogMessageSlot(const QString &text, uint type);
    void ShowLogMessageSlot(const QString &text);
    void ShowStatusMessageSlot(const QString &text, int timeoutMs, bool log);
    void ShowDialogMessageSlot(const QString &title, const QString &text, uint kind, bool log);

private:
    Ui::LogWindow *ui;
    bool m_logToFile = false;
    QString m_logFileName;
    QPointer<QStatusBar> m_statusBar;
};
