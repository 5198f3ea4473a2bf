#pragma once

#include <QObject>
#include <QString>

// The GUI-thread companion of TclConsole: shows the time-out dialog for a command that ran out of
// time, whichever thread sent it, and returns the user's choice.
class TclConsoleGuiWorker : public QObject
{
    Q_OBJECT

public:
    struct RetryChoice
    {
        bool retry = false;
        int timeoutMs = 0;
        QString oldText;
        QString newText;
    };

    explicit TclConsoleGuiWorker(QObject *parent = nullptr);

    // On the GUI thread: runs the dialog set to the current default time-out. With dialogs
    // switched off nothing is shown and the answer is Abort.
    RetryChoice AskRetry(int currentTimeoutMs);

    // From any thread: asks on the GUI thread and waits for the answer. Abort when there is no
    // GUI application to ask.
    RetryChoice AskRetryFromAnyThread(int currentTimeoutMs);
};
