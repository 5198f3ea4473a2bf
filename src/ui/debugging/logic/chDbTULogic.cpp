/*
 * Answers script commands that read or set the diagram's switches. One table row gives a property
 * its keywords, its accessors on the diagram and its reply texts, so a single loop serves them
 * all. A set is checked for action, property and keyword before the diagram is touched.
 */
#include "ui/debugging/logic/chDbTULogic.h"

#include "script/ScriptCmd.h"
#include "ui/debugging/logic/TULogic.h"

namespace {

// One switch of the output logic: its property, its two keywords (the first sets it), the
// diagram's getter and setter, the confirmation and the refusal of another keyword.
struct Switch
{
    const char *property;
    const char *on;
    const char *off;
    bool (TULogic::*get)() const;
    void (TULogic::*set)(bool);
    const char *done;
    const char *refusal;
};

// Execute fills the %1 of a confirmation, so a new row needs one there, and accessors of these two
// signatures.
const Switch Switches[] = {
    {"and_invert", "true", "false", &TULogic::AndInverted, &TULogic::SetAndInverted, "Set AND output inversion to %1.",
     "Command and_invert accepts two paramaters: true or false."},
    {"or_invert", "true", "false", &TULogic::OrInverted, &TULogic::SetOrInverted, "Set OR output inversion to %1.",
     "Command or_invert accepts two paramaters: true or false."},
    {"combine", "and", "or", &TULogic::CombineWithAnd, &TULogic::SetCombineWithAnd, "Set combination logic to %1.",
     "Command combine accepts two paramaters: 'and' or 'or'."},
    {"combine_invert", "true", "false", &TULogic::CombinedInverted, &TULogic::SetCombinedInverted,
     "Set combinated output inversion to %1.", "Command combine_invert accepts two paramaters: true or false."},
    {"qualification", "true", "false", &TULogic::Qualified, &TULogic::SetQualified, "%1 output qualification.",
     "Command qualification accepts two paramaters: true or false."},
};

} // namespace

chDbTULogic::chDbTULogic(TULogic *widget) : widget(widget) {}

chDbTULogic::~chDbTULogic() = default;

// An action other than the two, or a property with no row, returns without a call to Answer or
// Refuse.
void chDbTULogic::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const bool get = cmd.Action() == QLatin1String("get_property");
    if (!get && cmd.Action() != QLatin1String("set_property"))
        return;
    const QString property = cmd.CurrentContext();
    for (const Switch &s : Switches) {
        if (property != QLatin1String(s.property))
            continue;
        if (get)
            return Answer(cmd, reply, QLatin1String((widget->*s.get)() ? s.on : s.off));
        const QString value = cmd.Arguments();
        // The match is exact and case counts: "True" is refused and the switch keeps its state.
        if (value != QLatin1String(s.on) && value != QLatin1String(s.off))
            return Refuse(cmd, reply, QLatin1String(s.refusal));
        const bool on = value == QLatin1String(s.on);
        (widget->*s.set)(on);
        // The mask's confirmation names the change, the others the keyword.
        const QString shown = property == QLatin1String("qualification")
                                  ? (on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"))
                                  : value;
        // With combine and "or" the reply is "Set combination logic to or."; with qualification
        // and "false" it is "Disabled output qualification."
        return Answer(cmd, reply, QString(QLatin1String(s.done)).arg(shown));
    }
}
