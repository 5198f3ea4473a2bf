#pragma once

#include "script/ScriptCmdHandler.h"

#include <QString>

class CaptureSettingsWidget;

// The script context "capture_control" of one capture-unit tab: starts and stops captures and
// reads and sets the capture-settings panel's fields (sub-contexts data, trigger, status and
// auto_export), always through the panel's own operations, so that its checks, notices and
// record updates are those of the user's input.
class chDdCaptureSettings : public ScriptCmdHandler
{
public:
    explicit chDdCaptureSettings(CaptureSettingsWidget *widget);
    ~chDdCaptureSettings() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    void Run(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &command);
    void Data(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item);
    void Trigger(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item);
    void Status(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item);
    void AutoExport(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item);

    CaptureSettingsWidget *widget;
};
