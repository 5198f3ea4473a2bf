#pragma once

#include "script/ScriptCmdHandler.h"

class SdfExportDialog;

// The script context "export_waves": reads and sets the export dialog's fields and runs the
// export without showing the dialog, once the data being stored may be read. Its answer is
// "Done." for a file written whole and a failure, with the reason, for any other end.
class chSdfExportDialog : public ScriptCmdHandler
{
public:
    explicit chSdfExportDialog(SdfExportDialog *dialog) : m_dialog(dialog) {}
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    SdfExportDialog *m_dialog;
};
