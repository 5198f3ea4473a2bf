#pragma once

#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;
class ScriptCmdHandler;
class TclInterpThread;

// The GUI thread's side of the script console's interpreter: it starts the thread
// "TclInterpThread" with the interpreter's worker, evaluates scripts there while the GUI thread
// keeps serving its events (user input excepted), and executes the scripts' property commands on
// the GUI thread through the root handler. Destroying it stops the thread.
class TclInterp : public QObject
{
    Q_OBJECT

public:
    TclInterp();
    ~TclInterp() override;

    // Attaches the root handler: the object's ScriptCmdHandler part executes the commands, and
    // its signal MessageChannel(QString), when it has one, is relayed.
    void SetRootHandler(QObject *root);
    // The console's command history, listed by the "history" command.
    void SetHistory(const QStringList *history);

    // Runs the script on the interpreter thread and returns Tcl's completion code (TCL_OK 0,
    // TCL_ERROR 1, ...) with the result text. The GUI thread serves timers, posted events and
    // queued calls meanwhile, but no user input.
    int Eval(const char *script, QString &result);
    // The same, with Tcl's error info of a failure (empty when the script succeeded).
    int Eval(const char *script, QString &result, QString &errorInfo);
    // The same for a script file, evaluated as tclsh evaluates its script: the error info of a
    // failure ends with the file and line, as tclsh's does.
    int EvalFile(const QString &path, QString &result, QString &errorInfo);
    // Non-zero when the text is a complete Tcl command; runs on the calling thread.
    int CommandComplete(const char *text);

    // Set by an owner that ends the program its own way: "exit" then only emits ExitRequested;
    // by default it ends the application's event loop with the exit's status.
    void SetOwnerHandlesExit(bool on) { m_ownerHandlesExit = on; }

    int LastCode() const { return m_lastCode; }
    QString LastResult() const { return m_lastResult; }

signals:
    void StartTread();
    void StopTread();
    void ClearConsole();
    void MessageChannel(const QString &text);
    void EvalSignal(const char *script);
    void EvalFileSignal(const QString &path);
    void AppendText(const QString &text);
    // "exit" ran while the owner handles it; status is its argument (0 without one).
    void ExitRequested(int status);

public slots:
    // The command is the interpreter thread's (it waits meanwhile); the root gets a copy.
    void ExecuteVeldrixCmd(const ScriptCmd &command, ScriptCmdReply &reply);
    void TclCmdDone(int code, const QString &result);
    void TclErrorInfo(const QString &errorInfo);
    void ThreadStopped();
    void Exit(int status);

private:
    // One evaluation waiting for its end; evaluations end in the order they were started.
    struct Pending {
        bool done = false;
        int code = 0;
        QString result;
        QString errorInfo;
    };

    // Waits, serving events, for the end of the evaluation just posted.
    int Wait(Pending &pending, QString &result, QString &errorInfo);

    TclInterpThread *m_worker;
    QThread *m_thread;
    bool m_stopped = false;
    bool m_ownerHandlesExit = false;
    ScriptCmdHandler *m_rootHandler = nullptr;
    QList<Pending *> m_pending;
    int m_lastCode = 0;
    QString m_lastResult;
};
