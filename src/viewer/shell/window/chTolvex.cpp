/*
 * Passes script commands on through the base handler, one level deeper while the current context
 * is wave_viewer, after refreshing the export dialog's visible samples.
 */
#include "viewer/shell/window/chTolvex.h"

#include "script/ScriptCmd.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/shell/export/dialogs/SdfExportDialog.h"

chTolvex::chTolvex(WavePanel *panel, SdfExportDialog *exportDialog) : panel(panel), exportDialog(exportDialog) {}

chTolvex::~chTolvex() = default;

void chTolvex::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() == QLatin1String("wave_viewer")) {
        quint64 first = 0;
        quint64 last = 0;
        panel->GetVisibleSamples(first, last);
        exportDialog->SetVisibleSamples(first, last);
        cmd.NextLevel(1);
        ScriptCmdHandler::Execute(cmd, reply);
        cmd.PreviousLevel(1);
    }
    // The level is restored by now, so the base handler sees the command as it arrived.
    if (!cmd.IsHandled())
        ScriptCmdHandler::Execute(cmd, reply);
}
