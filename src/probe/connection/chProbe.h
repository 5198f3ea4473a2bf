#pragma once

#include "script/ScriptCmdHandler.h"

class ConnectProbeDialog;

// The script context "probe": whether a probe is connected, connecting one (by serial number
// when several are attached) and disconnecting it, through the connection dialog's own steps.
// Every outcome is answered as a result with code 0, so a script tells failure by the text.
class chProbe : public ScriptCmdHandler
{
public:
    explicit chProbe(ConnectProbeDialog *dialog) : m_dialog(dialog) {}

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    QString Connect(const QString &serial);
    QString Disconnect();

    ConnectProbeDialog *m_dialog;
};
