#pragma once

#include "script/ScriptCmdHandler.h"

#include <QString>
#include <QStringList>

class EquationWidget;

// Below "and" or "or" of a trigger or qualification equation: all_names, and below "signal" the
// conditions' selection and what the selected conditions hold (enable, operation, radix), the
// adding and removing of conditions by signal name (without names, remove takes the selected
// ones). A condition is named by its signal.
class chDdEquationWidget : public ScriptCmdHandler
{
public:
    explicit chDdEquationWidget(EquationWidget *widget);
    ~chDdEquationWidget() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    void Signal(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item);
    // The signal names the values give: each value is one name, blanks and all; a value that
    // names no signal of the equation (of its data group, for adding) but holds blanks is a list
    // of names, as one word carries several.
    QStringList Names(const QStringList &values, bool ofDataGroup) const;
    void Select(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names);
    void Add(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names);
    void Remove(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names);
    void SetOperation(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &parameters);
    void SetRadix(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &parameters);

    EquationWidget *widget;
};
