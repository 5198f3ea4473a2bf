#pragma once

#include "script/ScriptCmdHandler.h"

#include <QString>

class DataGroupSelectionWidget;

// The script context "data_group" of one capture-unit tab: reads and chooses the tab's data group
// and edits its probes (make_bus, split_bus, rename, restore below edit_probes) through the
// selector's remapping operations, which apply an edit only after the group's wave files are gone.
class chDdDataGroupSelection : public ScriptCmdHandler
{
public:
    explicit chDdDataGroupSelection(DataGroupSelectionWidget *widget);
    ~chDdDataGroupSelection() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    void EditProbes(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &command);

    DataGroupSelectionWidget *widget;
};
