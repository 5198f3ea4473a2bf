/*
 * Registers the reply type with Qt and resets replies for reuse.
 */
#include "script/ScriptCmdReply.h"

namespace {
const int registered = qRegisterMetaType<ScriptCmdReply>("ScriptCmdReply");
}

void ScriptCmdReply::Clear()
{
    Q_UNUSED(registered)
    m_result.clear();
    m_code = 0;
    m_message.clear();
}
