#pragma once

// A Tcl interpreter that runs generated scripts and the lines sent to Vivado without letting them
// do anything: a safe child interpreter (no exec, open, file, socket, source, load, cd, glob) in
// which those commands, "puts", "package" and every command Tcl does not know are recorders. A
// recorder keeps the words of the call as Tcl's own parser and substitution made them and returns
// an empty result; the Tcl control commands run as usual. Tests check the recorded words: a value
// that stayed one literal word shows up whole in one word, one that broke out of its word shows
// up as a command, a substitution or an error of its own.
//
// Link the test with ${TCL_LIBRARY} and add ${TCL_INCLUDE_PATH}.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <tcl.h>

class TclRecorder
{
public:
    TclRecorder()
    {
        m_master = Tcl_CreateInterp();
        m_child = Tcl_CreateSlave(m_master, "recorder", 1);
        // Tcl_MakeSafe hid the commands that reach the system; their names now record.
        for (const char *name : {"exec", "open", "file", "socket", "source", "load", "cd", "glob", "exit", "puts",
                                 "package", "unknown", "fconfigure", "pwd", "interp", "after", "vwait", "update"})
            Tcl_CreateObjCommand(m_child, name, &TclRecorder::Record, this, nullptr);
    }
    ~TclRecorder() { Tcl_DeleteInterp(m_master); }
    TclRecorder(const TclRecorder &) = delete;
    TclRecorder &operator=(const TclRecorder &) = delete;

    // Runs the script (UTF-8); true when it ended with TCL_OK or a "return". Error() holds the
    // result otherwise.
    bool Run(const QByteArray &script)
    {
        // A script that loops on recorded answers ends: at most a million commands from here.
        Tcl_LimitTypeReset(m_child, TCL_LIMIT_COMMANDS);
        Tcl_Eval(m_child, "info cmdcount");
        int count = 0;
        Tcl_GetIntFromObj(nullptr, Tcl_GetObjResult(m_child), &count);
        Tcl_LimitSetCommands(m_child, count + 1000000);
        Tcl_LimitTypeSet(m_child, TCL_LIMIT_COMMANDS);
        const int code = Tcl_EvalEx(m_child, script.constData(), script.size(), TCL_EVAL_GLOBAL);
        m_error = code == TCL_OK || code == TCL_RETURN ? QString() : Text(Tcl_GetObjResult(m_child));
        return m_error.isEmpty() && code != TCL_ERROR;
    }
    bool Run(const QString &script) { return Run(script.toUtf8()); }

    QString Error() const { return m_error; }
    // The recorded calls: the command's name first, then its words.
    const QList<QStringList> &Calls() const { return m_calls; }
    void Clear()
    {
        m_calls.clear();
        m_error.clear();
    }

    static QString Text(Tcl_Obj *object)
    {
        int length = 0;
        const Tcl_UniChar *text = Tcl_GetUnicodeFromObj(object, &length);
        static_assert(sizeof(Tcl_UniChar) == sizeof(ushort), "Tcl 8.6 characters are UTF-16");
        return QString::fromUtf16(reinterpret_cast<const ushort *>(text), length);
    }

private:
    static int Record(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
    {
        auto *self = static_cast<TclRecorder *>(data);
        QStringList words;
        // "unknown" gets the words of the command Tcl did not know.
        const QString name = objc > 0 ? Text(objv[0]) : QString();
        const bool unknown = name == QLatin1String("unknown") || name == QLatin1String("::unknown");
        for (int i = unknown ? 1 : 0; i < objc; ++i)
            words << Text(objv[i]);
        self->m_calls << words;
        Tcl_ResetResult(interp);
        return TCL_OK;
    }

    Tcl_Interp *m_master = nullptr;
    Tcl_Interp *m_child = nullptr;
    QList<QStringList> m_calls;
    QString m_error;
};
