/*
 * Guards commands that need a project by looking up the project's name at every call, so a change
 * of project counts from the next command on.
 */
#include "script/ScriptProjectCheck.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

namespace ScriptProjectCheck {

QString Guidance()
{
    return QStringLiteral("No project defined.\n"
                          "Please create a project with command:\n"
                          "   new_project rtl <project_name> <destination_folder>\n"
                          "or load a project with command:\n"
                          "   open_project <project_file>\n");
}

bool ProjectOpen()
{
    return !AppRuntimeSettings::instance()->value(QStringLiteral("Project/Name")).toString().isEmpty();
}

bool RefuseWithoutProject(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (ProjectOpen())
        return false;
    reply.SetCode(-1);
    reply.SetMessage(Guidance());
    // Marking the refusal as handled stops the tree walk, so no later handler replaces the
    // guidance.
    cmd.SetHandled(true);
    return true;
}

} // namespace ScriptProjectCheck
