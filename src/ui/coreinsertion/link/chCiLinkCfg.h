#pragma once

#include "script/ScriptCmdHandler.h"

class LinkCfg;

// The script context "link_configuration": reads and changes the link configuration page's
// settings through the page's own operations, so that its checks, messages and record updates
// are those of the user's input.
class chCiLinkCfg : public ScriptCmdHandler
{
public:
    explicit chCiLinkCfg(LinkCfg *page) : m_page(page) {}

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    // Each answers the name when it is one of its table, else returns false untouched.
    bool Get(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);
    bool Set(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);
    void SetUpLanes(ScriptCmd &cmd, ScriptCmdReply &reply);
    void SetPinPair(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);

    LinkCfg *m_page;
};
