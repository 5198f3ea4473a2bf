#pragma once

#include <QObject>
#include <QString>

// The process-wide relay for reports from code without a Log signal of its own, on any thread.
// Its signals may be emitted from any thread; the log window receives them on the GUI thread
// through queued connections, so each thread's reports arrive in the order it sent them and the
// emitter never waits for them to be shown.
class UserFeedback : public QObject
{
    Q_OBJECT

public:
    // Dialog kinds of ShowDialogMessage.
    enum DialogKind : uint { Information = 0, Question = 1, Warning = 2, Critical = 3 };

    static UserFeedback *instance();

signals:
    // A log line: type 0 Info, 1 Warning, 2 Error.
    void ShowLogMessage(const QString &text, uint type = 0);
    // A status-bar text for timeoutMs (0 keeps it until replaced); log adds it as an Info line.
    void ShowStatusMessage(const QString &text, int timeoutMs, bool log);
    // A message box of the kind; an empty title becomes the product title; log writes the text
    // as a line first.
    void ShowDialogMessage(const QString &title, const QString &text, uint kind, bool log);

private:
    UserFeedback();
};
