#pragma once

#include "script/TclCommandRegistry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <tcl.h>

// The Tcl commands one class exposes: command names and member functions, in registration
// order, and the object they are called on (the one that registered last). Tcl calls the one
// dispatch function, which finds the member function by the name the command was invoked under.
// Everything here runs on the interpreter thread.
template <class T>
class TclCommandTable
{
public:
    using Function = int (T::*)(ClientData clientData, Tcl_Interp *interp, int argc,
                                const char *argv[]);

    // Makes object the instance, appends the function under the name and registers the command
    // with the registry (dispatch function, no client data).
    static void Register(T *object, const char *name, Function function, const QString &help)
    {
        Add(object, name, function);
        TclCommandRegistry::Instance()->RegisterCommand(name, &TclCommandTable::Dispatch, help,
                                                        nullptr);
    }

    // The table part of Register, for the registry's own command while it is being created.
    static void Add(T *object, const char *name, Function function)
    {
        Instance() = object;
        Functions().append(function);
        Names().append(QByteArray(name));
    }

    // Unregisters every name of the table from the registry and empties the table.
    static void UnregisterAll()
    {
        const QVector<QByteArray> names = Names();
        Names().clear();
        Functions().clear();
        if (names.isEmpty())
            return;
        TclCommandRegistry *registry = TclCommandRegistry::Instance();
        for (const QByteArray &name : names)
            registry->UnregisterCommand(name.constData());
    }

    static int Dispatch(ClientData clientData, Tcl_Interp *interp, int argc, const char *argv[])
    {
        QByteArray name(argc > 0 ? argv[0] : "");
        // A fully qualified name reaches the same global command.
        if (name.startsWith("::"))
            name.remove(0, 2);
        const int index = Names().indexOf(name);
        if (index < 0 || !Instance()) {
            // Renamed in Tcl: the table knows the command only under the name it registered.
            Tcl_ResetResult(interp);
            Tcl_AppendResult(interp, "invalid command name \"", argc > 0 ? argv[0] : "", "\"",
                             static_cast<char *>(nullptr));
            return TCL_ERROR;
        }
        return (Instance()->*Functions().at(index))(clientData, interp, argc, argv);
    }

    static bool IsEmpty() { return Names().isEmpty(); }

private:
    static QVector<QByteArray> &Names()
    {
        static QVector<QByteArray> names;
        return names;
    }
    static QVector<Function> &Functions()
    {
        static QVector<Function> functions;
        return functions;
    }
    static T *&Instance()
    {
        static T *instance = nullptr;
        return instance;
    }
};
