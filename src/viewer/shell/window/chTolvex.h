#pragma once

#include "script/ScriptCmdHandler.h"

class SdfExportDialog;
class WavePanel;

// The viewer window's script context "wave_viewer". It answers nothing itself: its commands go
// to its only child, the export dialog's context "export_waves", which first learns the samples
// the window shows, so that a script's export of the visible samples takes the current view.
class chTolvex : public ScriptCmdHandler
{
public:
    chTolvex(WavePanel *panel, SdfExportDialog *exportDialog);
    ~chTolvex() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    WavePanel *panel;
    SdfExportDialog *exportDialog;
};
