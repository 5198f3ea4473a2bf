#pragma once

#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include <tcl.h>

class QTextDecoder;

// The worker of the thread "TclInterpThread": it owns the console's interpreter (through the
// registry), the built-in commands clear, history, dir, set_property, get_property, execute and
// exit, and the standard output and error channels, whose text goes to the console. The three
// property commands hand a ScriptCmd to the GUI thread over a blocking queued connection and
// return its reply. One process-wide object; TclInterp moves it to its thread.
class TclInterpThread : public QObject
{
    Q_OBJECT

public:
    static TclInterpThread *Instance();

    // The console's command history, read by "history" while the GUI thread waits for an
    // evaluation; none until the console attaches it.
    void SetHistory(const QStringList *history) { m_history = history; }

    // Sends one command with its values (one per Tcl word) to the GUI thread and waits for its
    // reply. Returns the reply's code; text becomes its message when the code is not 0, else its
    // result.
    qint32 ScriptCommand(const QString &action, const QString &path, const QStringList &values,
                         QString &text);

    // The built-in commands, registered through the class's command table.
    int ClearCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int HistoryCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int DirCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int SetPropertyCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int GetPropertyCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int ExecuteCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);
    int ExitCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[]);

    // Output of the standard channels (the channel procedures call it).
    void ChannelOutput(int channel, const char *bytes, int count);

    // Marks a reply written on the GUI thread; the waiting interpreter thread reads the mark
    // before the reply (a hand-over that thread checkers can see; Qt's own is invisible to them).
    void ReplyWritten() { m_replies.fetch_add(1, std::memory_order_release); }
    // Marks the start of an evaluation on the GUI thread, read by Eval before the script.
    void EvalPosted() { m_evals.fetch_add(1, std::memory_order_release); }
    // Read by the GUI thread before a command this thread sent.
    void CommandSeen() const { m_commands.load(std::memory_order_acquire); }
    // Read by the GUI thread once this thread has ended: the next thread takes the registry
    // and tables over.
    void StopSeen() const { m_stops.load(std::memory_order_acquire); }

    // The listing "dir" writes for a folder.
    static QString DirectoryListing(const QString &folder);

public slots:
    void Start();
    void Stop();
    void Eval(const char *script);
    // Evaluates the script file as tclsh runs its script (not through "source"), reading it as
    // UTF-8.
    void EvalFile(const QString &path);
    QString GetString();
    int CommandComplete(const char *text);

signals:
    void ClearConsole();
    void AppendText(const QString &text);
    // Blocking: the command stays on this thread's stack while the GUI thread executes it.
    void ExecuteVeldrixCmd(const ScriptCmd &cmd, ScriptCmdReply &reply);
    // Before TclCmdDone of an evaluation that failed: Tcl's error info of the failure (the
    // message, then the commands, procedures and files it came through, with their lines).
    void TclErrorInfo(const QString &errorInfo);
    void TclCmdDone(int code, const QString &result);
    // "exit" ran: the program is to end with the status (0 when none was given).
    void Exit(int status);
    void ThreadStopped();

private:
    TclInterpThread();
    ~TclInterpThread() override;

    // Runs one evaluation and reports its end (an "exit" unwound, the error info of a failure).
    void Evaluate(const std::function<int()> &evaluation);
    // Makes the interpreter usable again after an evaluation that "exit" unwound.
    void ForgetExit();
    int Bridge(const char *action, Tcl_Interp *interp, int argc, const char *argv[]);
    // The "-errorinfo" of the interpreter's return options after a failure.
    QString ErrorInfo();
    void CreateChannel(int standard, const char *name);

    Tcl_Interp *m_interp = nullptr;
    const QStringList *m_history = nullptr;
    // Set by "exit" during an evaluation, whose unwinding it starts.
    bool m_exiting = false;
    // Stateful decoders of the two channels: a character may arrive split over two writes.
    std::unique_ptr<QTextDecoder> m_outDecoder;
    std::unique_ptr<QTextDecoder> m_errDecoder;
    std::atomic<quint64> m_replies{0};
    std::atomic<quint64> m_evals{0};
    std::atomic<quint64> m_commands{0};
    std::atomic<quint64> m_stops{0};
};
