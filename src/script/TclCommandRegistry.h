#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <tcl.h>

// The console's one Tcl interpreter and the help texts of the commands the program adds to it,
// listed by the built-in "help" command. Created on first use and destroyed explicitly, both on
// the interpreter thread; nothing here is locked.
class TclCommandRegistry
{
public:
    // The registry, created on the first call with the given interpreter, or with a new one
    // (initialised with the Tcl library) when none is given.
    static TclCommandRegistry *Instance(Tcl_Interp *interp = nullptr);
    // Unregisters the registry's own commands and deletes it with its interpreter; the next
    // Instance starts a new interpreter.
    static void DestroyInstance();

    // Creates the Tcl command (replacing one of the same name) and keeps its help text.
    void RegisterCommand(const char *name, Tcl_CmdProc *proc, const QString &help,
                         ClientData clientData);
    void UnregisterCommand(const char *name);

    Tcl_Interp *Interp() const { return m_interp; }
    // The help texts by command name, in ascending name order.
    const QMap<QString, QString> &CommandHelp() const { return m_help; }

    // "help": the registered commands with their help texts.
    int HelpCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char *argv[]);

    TclCommandRegistry(const TclCommandRegistry &) = delete;
    TclCommandRegistry &operator=(const TclCommandRegistry &) = delete;

private:
    explicit TclCommandRegistry(Tcl_Interp *interp);
    ~TclCommandRegistry();

    Tcl_Interp *m_interp;
    QMap<QString, QString> m_help;
};
