#pragma once

#include <QString>

class ScriptCmd;
class ScriptCmdReply;

// The contexts that work on a project (core_insertion, design_debugging) refuse every command
// while none is open, with the same guidance on how to get one.
namespace ScriptProjectCheck {

// The five lines that tell how to create or load a project.
QString Guidance();
// True when a project is open (the open project's name is set in the in-memory store).
bool ProjectOpen();
// When no project is open: code -1, the guidance, the command marked handled, and true.
// Otherwise false and nothing touched.
bool RefuseWithoutProject(ScriptCmd &cmd, ScriptCmdReply &reply);

} // namespace ScriptProjectCheck
