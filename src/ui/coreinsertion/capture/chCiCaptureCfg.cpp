/*
 * Carries out the script commands below the "capture_configuration" context by driving the same
 * tree and editors that the user works with. Execute() steps down the command's levels and hands
 * it to the handler for units, data groups or probes, which splits it further by action and name.
 * A handler returns true once it has replied, even with a refusal, and false when it does not know
 * the command; Execute() then steps back up. The handlers share the tree and the two editor
 * pointers, and most commands act on what is currently selected.
 */
#include "ui/coreinsertion/capture/chCiCaptureCfg.h"

#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"

#include <QStringList>

#include <climits>

namespace {

// The position in this list is the type number exchanged with the unit editor: "basic" is 0 and
// "basic_with_comparison" is 1. Reordering the entries would change what scripts set and read.
const QStringList TriggerUnitTypes = {QStringLiteral("basic"), QStringLiteral("basic_with_comparison")};
// ProbeCommand() uses this list and the next to recognise a command before it looks at the
// selection. A name added here also needs its own branch there, or the command ends up unanswered.
const QStringList ProbeProperties = {QStringLiteral("all_names"), QStringLiteral("name"), QStringLiteral("trigger")};
const QStringList ProbeActions = {QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("select")};

QString Bool(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The whole text as a decimal number within [min, max]: digits only, a leading minus sign where
// negative numbers are allowed; an empty text is no number.
bool ParseDecimal(const QString &text, qint64 min, qint64 max, qint64 *value)
{
    // Twenty characters are enough for the longest 64-bit number, "-9223372036854775808".
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A minus sign counts only in first place, with a negative minimum and something after it.
        // So "-" alone is refused, and so is "+5", which toLongLong() would accept.
        const bool sign = i == 0 && c == QLatin1Char('-') && min < 0 && text.size() > 1;
        if (!digit && !sign)
            return false;
    }
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok, 10);
    // The conversion itself fails for digits beyond 64 bits, such as "9999999999999999999". On
    // every refusal the caller's value is left as it was.
    if (!ok || parsed < min || parsed > max)
        return false;
    *value = parsed;
    return true;
}

// Parsing in 64 bits first makes the cast below lossless: "2147483648" is one above INT_MAX and is
// refused instead of wrapping.
bool ParseInt(const QString &text, int *value)
{
    qint64 parsed = 0;
    if (!ParseDecimal(text, INT_MIN, INT_MAX, &parsed))
        return false;
    *value = int(parsed);
    return true;
}

QString InvalidParameter(const QString &text)
{
    return QStringLiteral("Parameter %1 is invalid!").arg(text);
}

// The second line of a refusal: the values the property takes.
QString Accepted(const QStringList &values)
{
    return QLatin1Char('\n') + ScriptCmdHandler::AcceptedValues(values);
}

const QStringList TrueFalse = {QStringLiteral("true"), QStringLiteral("false")};

// A range of numbers as the help writes it.
QString Range(int first, int last)
{
    return QStringLiteral("%1 to %2").arg(first).arg(last);
}

// The depths come from CaptureUnit rather than from a copy here, so the refusal text follows any
// change to that list.
QStringList FifoDepthTexts()
{
    QStringList texts;
    for (int depth : CaptureUnit::FifoDepths())
        texts << QString::number(depth);
    return texts;
}

} // namespace

// The page must not be null, as its tree is fetched at once. The editors are fetched later, at the
// start of Execute().
chCiCaptureCfg::chCiCaptureCfg(CaptureUnits *page) : m_page(page), m_tree(page->Tree()) {}

// Finds the handler for a command by walking its context level by level. When nothing replies, the
// command is put back at the level where it came in.
void chCiCaptureCfg::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // Both editors are fetched before any dispatch, because the handlers use these pointers
    // without a check.
    m_unitEditor = m_page->CaptureUnitPage();
    m_groupEditor = m_page->DataGroupPage();
    if (cmd.CurrentContext() != QLatin1String("capture_configuration")) {
        ScriptCmdHandler::Execute(cmd, reply);
        return;
    }
    // The levels stepped down, taken back when nothing here answers.
    int steps = 0;
    // Only steps that succeeded are counted, so that PreviousLevel() takes back exactly as many
    // levels as were entered.
    auto step = [&cmd, &steps] {
        if (cmd.NextLevel(1) == 0)
            ++steps;
    };
    step();
    const QString name = cmd.CurrentContext();
    bool answered = false;
    if (name == QLatin1String("select")) {
        if (cmd.Action() == QLatin1String("execute")) {
            m_page->Select();
            Answer(cmd, reply, QStringLiteral("Selected capture configuration."));
            answered = true;
        }
    } else if (name == QLatin1String("capture_unit")) {
        step();
        answered = CaptureUnitCommand(cmd, reply);
    } else if (name == QLatin1String("data_group")) {
        // This step goes to the level below "data_group", which is either "probes" or the name of
        // a group command. Probe commands need one step more to reach their own name.
        step();
        const QString sub = cmd.CurrentContext();
        if (sub == QLatin1String("probes")) {
            step();
            answered = ProbeCommand(cmd, reply);
        } else if (sub != QLatin1String("cells")) {
            // "cells" is the netlist queries' context, which answers nothing.
            answered = DataGroupCommand(cmd, reply);
        }
    }
    // An unknown name below "data_group probes" has taken three steps by now, if each succeeded,
    // and all three are undone here.
    if (!answered)
        cmd.PreviousLevel(steps);
}

// Splits unit commands by action: properties go to the two methods below, and "execute" is handled
// here. False leaves the reply untouched, so that Execute() can restore the level.
bool chCiCaptureCfg::CaptureUnitCommand(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString action = cmd.Action();
    const QString name = cmd.CurrentContext();
    const QString arg = cmd.Arguments();
    if (action == QLatin1String("get_property"))
        return CaptureUnitProperty(cmd, reply);
    if (action == QLatin1String("set_property"))
        return SetCaptureUnitProperty(cmd, reply);
    if (action != QLatin1String("execute"))
        return false;
    if (name == QLatin1String("add")) {
        // The tree refuses a unit beyond its limit; that is no unit added.
        const QString before = m_tree->CaptureUnitNames();
        m_tree->AddCaptureUnit(arg);
        // Success is judged by whether the list of names has changed, not by the return value. The
        // list therefore has to be read before the unit is added.
        if (m_tree->CaptureUnitNames() == before)
            Refuse(cmd, reply, QStringLiteral("Failed to add capture unit \"%1\".").arg(arg));
        else
            Answer(cmd, reply, QStringLiteral("Added capture unit \"%1\".").arg(arg));
    } else if (name == QLatin1String("remove")) {
        // The tree's script operations return 0 on success, and any other value becomes a refusal.
        if (m_tree->RemoveCaptureUnit(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Removed capture unit \"%1\".").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to remove capture unit \"%1\".").arg(arg));
    } else if (name == QLatin1String("select")) {
        if (m_tree->SelectCaptureUnit(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Selected capture unit \"%1\".").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to select capture unit \"%1\".").arg(arg));
    } else {
        return false;
    }
    return true;
}

// Reads one property and replies with its text. The names come from the tree, the other values
// from the unit editor, whose getters fill a reference argument. That variable starts at 0, false
// or empty.
bool chCiCaptureCfg::CaptureUnitProperty(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString name = cmd.CurrentContext();
    int number = 0;
    if (name == QLatin1String("name")) {
        // The false argument keeps the trailing add row from counting as a unit. The comma
        // expression sends the refusal and then returns true, because a refused command has still
        // been answered.
        if (!m_tree->IsCaptureUnitSelected(false))
            return Refuse(cmd, reply, QStringLiteral("No capture unit selected!")), true;
        QString text;
        m_tree->CurrentItemName(text);
        Answer(cmd, reply, text);
    } else if (name == QLatin1String("all_names")) {
        Answer(cmd, reply, m_tree->CaptureUnitNames());
    } else if (name == QLatin1String("trigger_unit_type")) {
        m_unitEditor->GetTriggerUnitType(number);
        // The range check comes before the list access: a type number of 2 has no script name and
        // is refused instead of reading past the end.
        if (number >= 0 && number < TriggerUnitTypes.size())
            Answer(cmd, reply, TriggerUnitTypes.at(number));
        else
            Refuse(cmd, reply, QStringLiteral("Tcl console doesn't suppoert trigger unit type %1!").arg(number));
    } else if (name == QLatin1String("event_counter_width")) {
        m_unitEditor->GetCounterWidth(number);
        Answer(cmd, reply, QString::number(number));
    } else if (name == QLatin1String("storage_qualification")) {
        bool on = false;
        m_unitEditor->GetStorageQualification(on);
        Answer(cmd, reply, Bool(on));
    } else if (name == QLatin1String("nr_of_pipes")) {
        m_unitEditor->GetNrOfDataPipes(number);
        // A count of 0 pipes is written as "disabled", the same word that the setter turns back
        // into 0.
        Answer(cmd, reply, number == 0 ? QStringLiteral("disabled") : QString::number(number));
    } else if (name == QLatin1String("fifo_depth")) {
        m_unitEditor->GetFifoDepth(number);
        Answer(cmd, reply, QString::number(number));
    } else if (name == QLatin1String("nr_of_data_groups")) {
        m_unitEditor->GetNrOfDataGroups(number);
        Answer(cmd, reply, QString::number(number));
    } else if (name == QLatin1String("nr_of_data_probes")) {
        m_unitEditor->GetNrOfDataProbes(number);
        Answer(cmd, reply, QString::number(number));
    } else if (name == QLatin1String("nr_of_data_only_probes")) {
        m_unitEditor->GetNrOfDataOnlyProbes(number);
        Answer(cmd, reply, QString::number(number));
    } else if (name == QLatin1String("sampling_clock")) {
        QString text;
        m_unitEditor->GetSamplingClock(text);
        Answer(cmd, reply, text);
    } else {
        return false;
    }
    return true;
}

// Changes one property and replies with a confirmation or a refusal. The editor's setters decide
// whether a number is acceptable; the ranges given here only feed the second line of the refusal.
bool chCiCaptureCfg::SetCaptureUnitProperty(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString name = cmd.CurrentContext();
    const QString arg = cmd.Arguments();
    // A number handed to an editor's setter: the parameter message when it is none, the
    // refusal when the editor does not take it.
    // The editor is read into a local first: g++'s -fsanitize=vptr miscompiles a member-pointer
    // call on a member reached through the lambda's captured this (the sanitizer build aborted).
    // A property of a few values lists them in its refusals (accepted, empty for the counts).
    auto number = [&](int (CaptureUnit::*set)(const int &), const QString &done, const QString &refused,
                      const QString &accepted = QString()) {
        // Three outcomes: text that is no int, such as "abc", gets the parameter message, a number
        // the editor returns non-zero for gets the property's own refusal, and the rest is
        // confirmed. The accepted values are appended after arg() has filled in the message, so
        // their text is not searched for placeholders.
        int value = 0;
        CaptureUnit *editor = m_unitEditor;
        if (!ParseInt(arg, &value))
            Refuse(cmd, reply, InvalidParameter(arg) + accepted);
        else if ((editor->*set)(value) != 0)
            Refuse(cmd, reply, refused.arg(arg) + accepted);
        else
            Answer(cmd, reply, done.arg(arg));
    };
    if (name == QLatin1String("name")) {
        if (!m_tree->IsCaptureUnitSelected(false))
            return Refuse(cmd, reply, QStringLiteral("No capture unit selected!")), true;
        m_tree->RenameCurrentItem(arg);
        Answer(cmd, reply, QStringLiteral("Set capture unit name to \"%1\".").arg(arg));
    } else if (name == QLatin1String("trigger_unit_type")) {
        const int index = TriggerUnitTypes.indexOf(arg);
        // An unknown name gives index -1, and the short-circuit keeps that from reaching the
        // editor. The match is exact, including case.
        if (index < 0 || m_unitEditor->SetTriggerUnitType(index) != 0)
            Refuse(cmd, reply,
                   QStringLiteral("Parameter %1 is not valid for trigger unit type!").arg(arg) +
                       Accepted(TriggerUnitTypes));
        else
            Answer(cmd, reply, QStringLiteral("Set trigger unit type to %1.").arg(arg));
    } else if (name == QLatin1String("event_counter_width")) {
        number(&CaptureUnit::SetCounterWidth, QStringLiteral("Set event counter width to %1."),
               QStringLiteral("Event counter width %1 is invalid!"),
               Accepted({Range(0, CaptureUnit::MaxCounterWidth)}));
    } else if (name == QLatin1String("storage_qualification")) {
        // Only the exact words "true" and "false" pass. After this check, comparing with "true" is
        // enough to tell them apart.
        if (!TrueFalse.contains(arg))
            return Refuse(cmd, reply, InvalidParameter(arg) + Accepted(TrueFalse)), true;
        m_unitEditor->SetStorageQualification(arg == QLatin1String("true"));
        Answer(cmd, reply, QStringLiteral("Set storage qualification to %1.").arg(arg));
    } else if (name == QLatin1String("nr_of_pipes")) {
        // Stays 0 for "disabled", which skips the parsing below and reaches the editor as no
        // pipes.
        qint64 pipes = 0;
        const QString accepted = Accepted({QStringLiteral("disabled"), Range(1, CaptureUnit::MaxDataPipes)});
        // The limit is UINT_MAX rather than INT_MAX so that a large but well-formed number gets
        // the message about pipes. "-1" fails here, because a minimum of 0 allows no sign, and
        // gets the parameter message.
        if (arg != QLatin1String("disabled") && !ParseDecimal(arg, 0, UINT_MAX, &pipes))
            return Refuse(cmd, reply, InvalidParameter(arg) + accepted), true;
        // The comparison must come before the cast to int. "3000000000" passes the parsing, is
        // above 2147483647 and is refused here without being narrowed.
        if (pipes > INT_MAX || m_unitEditor->SetNrOfDataPipes(int(pipes)) != 0)
            Refuse(cmd, reply, QStringLiteral("Number of pipes %1 is invalid!").arg(arg) + accepted);
        else
            Answer(cmd, reply, QStringLiteral("Set number of pipes to %1.").arg(arg));
    } else if (name == QLatin1String("fifo_depth")) {
        number(&CaptureUnit::SetFifoDepth, QStringLiteral("Set fifo depth to %1."),
               QStringLiteral("Fifo depth %1 is invalid!"), Accepted(FifoDepthTexts()));
    } else if (name == QLatin1String("nr_of_data_groups")) {
        // The three counts pass no accepted values, so their refusals stay on one line.
        number(&CaptureUnit::SetNrOfDataGroups, QStringLiteral("Set number of data groups to %1."),
               QStringLiteral("%1 is an invalid number of data groups!"));
    } else if (name == QLatin1String("nr_of_data_probes")) {
        number(&CaptureUnit::SetNrOfDataProbes, QStringLiteral("Set number of data probes to %1."),
               QStringLiteral("%1 is an invalid number of data probes!"));
    } else if (name == QLatin1String("nr_of_data_only_probes")) {
        number(&CaptureUnit::SetNrOfDataOnlyProbes, QStringLiteral("Set number of data only probes to %1."),
               QStringLiteral("%1 is an invalid number of data only probes!"));
    } else if (name == QLatin1String("sampling_clock")) {
        m_unitEditor->SetSamplingClock(arg);
        Answer(cmd, reply, QStringLiteral("Set sampling clock to %1.").arg(arg));
    } else {
        return false;
    }
    return true;
}

// Handles the commands on data groups themselves. Action and name are tested together because
// "name" can be both read and set. Groups are added, removed and selected by name through the
// tree; reading or changing a name needs a selected group.
bool chCiCaptureCfg::DataGroupCommand(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString action = cmd.Action();
    const QString name = cmd.CurrentContext();
    const QString arg = cmd.Arguments();
    const QString noGroup = QStringLiteral("No data group selected!");
    if (action == QLatin1String("get_property") && name == QLatin1String("name")) {
        // As with units, the add row does not count as a selected group.
        if (!m_tree->IsDataGroupSelected(false))
            return Refuse(cmd, reply, noGroup), true;
        QString text;
        m_tree->CurrentDataGroupName(text);
        Answer(cmd, reply, text);
    } else if (action == QLatin1String("get_property") && name == QLatin1String("all_names")) {
        // The names listed belong to one capture unit, so the command is refused when none is
        // selected.
        if (!m_tree->IsCaptureUnitSelected(false))
            return Refuse(cmd, reply, QStringLiteral("No capture unit selected!")), true;
        Answer(cmd, reply, m_tree->DataGroupNames());
    } else if (action == QLatin1String("set_property") && name == QLatin1String("name")) {
        if (!m_tree->IsDataGroupSelected(false))
            return Refuse(cmd, reply, noGroup), true;
        m_tree->RenameCurrentDataGroup(arg);
        Answer(cmd, reply, QStringLiteral("Set data group name to \"%1\".").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("add")) {
        // An empty name is turned away before the tree is touched.
        if (arg.isEmpty())
            return Refuse(cmd, reply, QStringLiteral("Please specify a probe name.")), true;
        // No unit to add to, or the unit's limit reached: nothing was added.
        const QString before = m_tree->DataGroupNames();
        // The order matters: the group is added by the left operand, and only if that returns 0 is
        // the list read again and compared with the earlier one.
        if (m_tree->AddDataGroup(arg) != 0 || m_tree->DataGroupNames() == before)
            Refuse(cmd, reply, QStringLiteral("Failed to add data group \"%1\".").arg(arg));
        else
            Answer(cmd, reply, QStringLiteral("Added data group \"%1\".").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("remove")) {
        if (m_tree->RemoveDataGroup(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Removed data group \"%1\".").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to remove data group \"%1\".").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("select")) {
        if (m_tree->SelectDataGroup(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Selected data group \"%1\".").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to select data group \"%1\".").arg(arg));
    } else {
        return false;
    }
    return true;
}

// Handles the commands on the probes of the selected data group, using the group editor for all of
// them. The checks run in a fixed order: first whether the command is known, then whether a group
// is selected, then the command itself.
bool chCiCaptureCfg::ProbeCommand(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString action = cmd.Action();
    const QString name = cmd.CurrentContext();
    const QString arg = cmd.Arguments();
    // Tested before the selection, so that an unknown command is left unanswered and its levels
    // are restored, instead of being answered with a complaint about a missing group. "trigger" is
    // the only property that can be set.
    const bool known = (action == QLatin1String("get_property") && ProbeProperties.contains(name)) ||
                       (action == QLatin1String("set_property") && name == QLatin1String("trigger")) ||
                       (action == QLatin1String("execute") && ProbeActions.contains(name));
    if (!known)
        return false;
    // The data-group editor keeps the group it last showed when a capture unit is selected; a
    // probe command works only on the group selected in the tree, and refuses without one.
    if (!m_tree->IsDataGroupSelected(false))
        return Refuse(cmd, reply, QStringLiteral("No data group selected!")), true;
    if (action == QLatin1String("get_property") && name == QLatin1String("all_names")) {
        QStringList names;
        m_groupEditor->ProbeNames(names);
        // An empty list is a normal answer, not a refusal. Returning here also means the text
        // below has a trailing blank to cut off.
        if (names.isEmpty())
            return Answer(cmd, reply, QStringLiteral("No probes defined.")), true;
        QString text;
        // Each name is quoted and followed by a blank, and chop() drops the last blank: the probes
        // a and b become "a" "b".
        for (const QString &probe : qAsConst(names))
            text += QLatin1Char('"') + probe + QStringLiteral("\" ");
        text.chop(1);
        Answer(cmd, reply, text);
    } else if (action == QLatin1String("get_property") && name == QLatin1String("name")) {
        QString text;
        m_groupEditor->SelectedProbeName(text);
        Answer(cmd, reply, text);
    } else if (action == QLatin1String("get_property") && name == QLatin1String("trigger")) {
        bool trigger = false;
        m_groupEditor->IsSelectedProbeTrigger(trigger);
        Answer(cmd, reply, Bool(trigger));
    } else if (action == QLatin1String("set_property") && name == QLatin1String("trigger")) {
        // The same exact spelling is required as for storage qualification, so "TRUE" or "1" is
        // refused with the accepted words.
        if (!TrueFalse.contains(arg))
            return Refuse(cmd, reply, InvalidParameter(arg) + Accepted(TrueFalse)), true;
        m_groupEditor->SetSelectedProbeTrigger(arg == QLatin1String("true"));
        Answer(cmd, reply, QStringLiteral("Set trigger to %1.").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("add")) {
        // The result is read from the probe list after the call: the command is confirmed when the
        // list contains exactly the given name, and refused otherwise.
        m_groupEditor->AddProbe(arg);
        QStringList names;
        m_groupEditor->ProbeNames(names);
        if (names.contains(arg))
            Answer(cmd, reply, QStringLiteral("Added probe %1.").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to add probe %1!").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("remove")) {
        // Removing and selecting rely on the editor's return value instead, where 0 means success.
        if (m_groupEditor->RemoveProbe(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Removed probe %1.").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to remove probe %1!").arg(arg));
    } else if (action == QLatin1String("execute") && name == QLatin1String("select")) {
        if (m_groupEditor->SelectProbe(arg) == 0)
            Answer(cmd, reply, QStringLiteral("Selected probe %1.").arg(arg));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to select probe %1!").arg(arg));
    } else {
        return false;
    }
    return true;
}
