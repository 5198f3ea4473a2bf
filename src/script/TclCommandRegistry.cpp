/*
 * Ties the life of one Tcl interpreter to a map of help texts that is changed together with its
 * commands. The first Instance call sets up both and adds "help", which Tcl reaches through the
 * command table's Dispatch. DestroyInstance takes this down again.
 */
#include "script/TclCommandRegistry.h"

#include "script/TclCommandTable.h"
#include "script/TclLibrary.h"

namespace {

TclCommandRegistry *s_instance = nullptr;

} // namespace

TclCommandRegistry *TclCommandRegistry::Instance(Tcl_Interp *interp)
{
    // Once the registry exists, an interpreter passed in is ignored.
    if (s_instance)
        return s_instance;
    if (!interp) {
        TclLibrary::Initialize();
        interp = Tcl_CreateInterp();
        // Without the library scripts the interpreter still runs the program's commands.
        Tcl_Init(interp);
    }
    s_instance = new TclCommandRegistry(interp);
    TclCommandTable<TclCommandRegistry>::Add(s_instance, "help", &TclCommandRegistry::HelpCmd);
    s_instance->RegisterCommand("help", &TclCommandTable<TclCommandRegistry>::Dispatch,
                                QStringLiteral("displays this help message"), nullptr);
    return s_instance;
}

void TclCommandRegistry::DestroyInstance()
{
    if (!s_instance)
        return;
    // This must come while s_instance is still set: the table fetches the registry through
    // Instance, which would otherwise create a new one.
    TclCommandTable<TclCommandRegistry>::UnregisterAll();
    delete s_instance;
    s_instance = nullptr;
}

TclCommandRegistry::TclCommandRegistry(Tcl_Interp *interp) : m_interp(interp) {}

TclCommandRegistry::~TclCommandRegistry()
{
    // An interpreter handed to Instance is deleted here too, so the registry owns it from then on.
    Tcl_DeleteInterp(m_interp);
}

void TclCommandRegistry::RegisterCommand(const char *name, Tcl_CmdProc *proc, const QString &help,
                                         ClientData clientData)
{
    m_help.insert(QString::fromUtf8(name), help);
    Tcl_CreateCommand(m_interp, name, proc, clientData, nullptr);
}

void TclCommandRegistry::UnregisterCommand(const char *name)
{
    m_help.remove(QString::fromUtf8(name));
    Tcl_DeleteCommand(m_interp, name);
}

int TclCommandRegistry::HelpCmd(ClientData, Tcl_Interp *interp, int argc, const char *[])
{
    Tcl_ResetResult(interp);
    if (argc > 1) {
        Tcl_AppendResult(interp, "Usage: help\n", static_cast<char *>(nullptr));
        return TCL_ERROR;
    }
    // The longest name sets the column: with names of 4 and 12 characters the width is 12, and
    // they get 9 and 1 blanks after the colon, so the help texts line up.
    int width = 0;
    for (auto it = m_help.cbegin(); it != m_help.cend(); ++it)
        width = qMax(width, int(it.key().size()));
    QString text = QStringLiteral("Commands :\n==========\n");
    for (auto it = m_help.cbegin(); it != m_help.cend(); ++it)
        text += QStringLiteral("%1:%2%3\n")
                    .arg(it.key(), QString(width - int(it.key().size()) + 1, QLatin1Char(' ')),
                         it.value());
    Tcl_AppendResult(interp, text.toUtf8().constData(), static_cast<char *>(nullptr));
    return TCL_OK;
}
