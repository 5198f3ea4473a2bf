/*
 * Answers script commands for one equation editor by calling its public accessors and turning
 * their results into reply texts. Execute takes "all_names" itself and passes "signal" on to
 * Signal, which chooses by action and item. Commands that carry names have those names checked
 * first; the others work on the selection, so a script selects before it reads or sets. A command
 * that is understood ends in Answer or Refuse. One that is not gets neither and stays unhandled,
 * and Execute then steps the path back.
 */
#include "ui/debugging/equation/chDdEquationWidget.h"

#include "project/CfgDBEquationSignal.h"
#include "script/ScriptCmd.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationWidget.h"

#include <QByteArray>

namespace {

const char *const kGet = "get_property";
const char *const kSet = "set_property";
const char *const kExecute = "execute";

// "Following signals are not valid :" and each invalid name after a blank.
QString InvalidNames(const QStringList &invalid)
{
    QString text = QStringLiteral("Following signals are not valid :");
    for (const QString &name : invalid)
        text += QLatin1Char(' ') + name;
    return text;
}

// The operator text of a word: " >" and " <" begin with a blank, which a script's words lose
// when the arguments are split at blanks, so they are also taken as ">" and "<".
QString OperatorText(const QString &word)
{
    // For ">" the loop finds " >", which differs from the word but equals it once trimmed, and
    // returns it. A word that is an operator name already, or matches none, comes back unchanged
    // and is left for the editor to judge.
    for (const QString &name : CfgDBEquationSignal::OperatorNames())
        if (name != word && name.trimmed() == word)
            return name;
    return word;
}

// A refusal and, on a line of its own, why the page would refuse it too.
QString WithReason(const QString &refusal, const QString &reason)
{
    return reason.isEmpty() ? refusal : refusal + QLatin1Char('\n') + reason;
}

} // namespace

chDdEquationWidget::chDdEquationWidget(EquationWidget *widget) : widget(widget) {}

chDdEquationWidget::~chDdEquationWidget() = default;

void chDdEquationWidget::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString element = cmd.CurrentContext();
    if (element == QLatin1String("all_names")) {
        // Another action on all_names gets no reply, so the command stays unhandled.
        if (cmd.Action() == QLatin1String(kGet)) {
            const QStringList names = widget->SignalNames();
            Answer(cmd, reply, names.isEmpty() ? QStringLiteral("No signals.") : names.join(QLatin1Char(' ')));
        }
        return;
    }
    if (element != QLatin1String("signal") || cmd.NextLevel(1) != 0)
        return;
    Signal(cmd, reply, cmd.CurrentContext());
    // Signal leaves a command it does not know unhandled; the step down made by NextLevel is then
    // taken back for the caller.
    if (!cmd.IsHandled())
        cmd.PreviousLevel(1);
}

void chDdEquationWidget::Signal(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item)
{
    const QString action = cmd.Action();
    // Operators, values and radices hold no blanks: the words are split at them.
    const QStringList words = cmd.Arguments().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (action == QLatin1String(kExecute) && item == QLatin1String("select"))
        return Select(cmd, reply, Names(cmd.Values(), false));
    if (action == QLatin1String(kExecute) && item == QLatin1String("add")) {
        // A word that holds no name names no signal: it would add nothing and say so as a success.
        for (const QString &value : cmd.Values())
            if (value.trimmed().isEmpty())
                return Refuse(cmd, reply, InvalidNames({QLatin1Char('"') + value + QLatin1Char('"')}));
        return Add(cmd, reply, Names(cmd.Values(), true));
    }
    // Named signals are removed whatever the selection; without names the selection goes.
    if (action == QLatin1String(kExecute) && item == QLatin1String("remove")) {
        // When no name is left, control runs on to the selection branch below, which removes the
        // selected conditions.
        const QStringList removed = Names(cmd.Values(), false);
        if (!removed.isEmpty())
            return Remove(cmd, reply, removed);
    }

    const bool get = action == QLatin1String(kGet);
    const bool set = action == QLatin1String(kSet);
    // A name can only be read and "remove" only executed. The branches below rely on this and test
    // the item alone; once the get branches have returned, only set is left.
    const bool known = ((get || set) && (item == QLatin1String("enable") || item == QLatin1String("operation") ||
                                         item == QLatin1String("radix"))) ||
                       (get && item == QLatin1String("name")) ||
                       (action == QLatin1String(kExecute) && item == QLatin1String("remove"));
    if (!known)
        return;
    const QStringList selected = widget->SelectedSignalNames();
    // Nothing selected: nothing to read or change, whatever the arguments. A change that finds
    // nothing to change is refused, so that a script does not go on as if it had been made.
    if (selected.isEmpty()) {
        if (set)
            return Refuse(cmd, reply, QStringLiteral("No signals selected."));
        return Answer(cmd, reply, QStringLiteral("No signals selected."));
    }

    if (item == QLatin1String("remove")) {
        widget->RemoveSignals();
        return Answer(cmd, reply, QStringLiteral("Removed selected signals."));
    }
    if (item == QLatin1String("name"))
        return Answer(cmd, reply, selected.join(QLatin1Char(' ')));
    if (get && item == QLatin1String("enable")) {
        QByteArray states;
        widget->SelectedEnabledStates(states);
        QStringList texts;
        for (char on : states)
            texts << (on ? QStringLiteral("true") : QStringLiteral("false"));
        return Answer(cmd, reply, texts.join(QLatin1Char(' ')));
    }
    if (get) {
        QString text;
        if (item == QLatin1String("operation"))
            widget->SelectedOperations(text);
        else
            widget->SelectedRadix(text);
        return Answer(cmd, reply, text);
    }
    if (item == QLatin1String("enable")) {
        // The whole argument text has to match, so "True" or "true false" is refused and no
        // condition changes.
        const QString value = cmd.Arguments();
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            return Refuse(cmd, reply, QStringLiteral("Command enable accepts two paramater values: true or false."));
        widget->SetSelectedEnabled(value == QLatin1String("true"));
        return Answer(cmd, reply, QStringLiteral("Enabled selected signals."));
    }
    if (item == QLatin1String("operation"))
        return SetOperation(cmd, reply, words);
    SetRadix(cmd, reply, words);
}

QStringList chDdEquationWidget::Names(const QStringList &values, bool ofDataGroup) const
{
    QStringList names;
    // Each value is first tried whole, so a signal name that contains blanks survives. Only an
    // unknown value with blanks is split: "a b" stays one name if such a signal exists, otherwise
    // it becomes a and b. An unknown value without blanks is kept, so that the caller's check can
    // report it.
    for (const QString &value : values) {
        QStringList invalid;
        const bool known = ofDataGroup ? widget->CheckSignalsOfDataGroup({value}, invalid)
                                       : widget->CheckSignalNames({value}, invalid);
        if (known || !value.contains(QLatin1Char(' ')))
            names << value;
        else
            names << value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // An empty value would otherwise reach the checks as a name of its own. The result can be an
    // empty list, which Signal uses to tell "remove" with names from "remove" without.
    names.removeAll(QString());
    return names;
}

void chDdEquationWidget::Select(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names)
{
    QStringList invalid;
    // All names are checked before the selection is touched, so one unknown name refuses the
    // command and leaves the old selection.
    if (!widget->CheckSignalNames(names, invalid))
        return Refuse(cmd, reply, InvalidNames(invalid));
    const QString list = names.join(QLatin1Char(' '));
    if (widget->SelectSignals(names) != 0)
        return Refuse(cmd, reply, QStringLiteral("Failed to select signals %1").arg(list));
    Answer(cmd, reply, QStringLiteral("Selected signals %1").arg(list));
}

void chDdEquationWidget::Add(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names)
{
    QStringList invalid;
    if (!widget->CheckSignalsOfDataGroup(names, invalid))
        return Refuse(cmd, reply, InvalidNames(invalid));
    // A signal that has a condition already gets no second one.
    const QStringList present = widget->SignalNames();
    // Names repeated within the command are dropped too: with a condition on a, the names a, b and
    // b leave only b, and the reply lists just b. If nothing is left, the editor is not called and
    // the command still counts as a success.
    QStringList added;
    for (const QString &name : names)
        if (!present.contains(name) && !added.contains(name))
            added << name;
    if (!added.isEmpty()) {
        // The equation pair's own refusal, as for the page's add dialog.
        const QString refusal = widget->AddSignalsByName(added);
        if (!refusal.isEmpty())
            return Refuse(cmd, reply, refusal);
    }
    Answer(cmd, reply, QStringLiteral("Added signals %1").arg(added.join(QLatin1Char(' '))));
}

void chDdEquationWidget::Remove(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &names)
{
    QStringList invalid;
    // RemoveSignalsByName works by selecting the names and expects a condition for each, so
    // unknown names have to be stopped here, before the selection changes.
    if (!widget->CheckSignalNames(names, invalid))
        return Refuse(cmd, reply, InvalidNames(invalid));
    widget->RemoveSignalsByName(names);
    Answer(cmd, reply, QStringLiteral("Removed signals %1").arg(names.join(QLatin1Char(' '))));
}

void chDdEquationWidget::SetOperation(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &parameters)
{
    if (parameters.size() != 2 && parameters.size() != 3)
        return Refuse(cmd, reply,
                      QStringLiteral("Command operation has two mandatory and one optional parameters.\n"
                                     "The third parameter is only used when triggering on a range.\n"));
    // value(2) gives an empty string when there is no third word, where at(2) would be out of
    // range. The editor gets that empty text as the second value.
    const QString second = parameters.value(2);
    QString reason;
    const int status = widget->SetSelectedOperation(OperatorText(parameters.at(0)), parameters.at(1), second, &reason);
    // The range refusal has a text of its own and is singled out first; the test after it takes
    // the remaining failure codes and adds the editor's reason.
    if (status == EquationOperation::RangeRefused)
        return Refuse(cmd, reply,
                      QStringLiteral("Failed to change operation.\n"
                                     "Capture units do not support concurrent range operators."));
    if (status != 0)
        return Refuse(cmd, reply,
                      WithReason(QStringLiteral("Failed to change operation.\n"
                                                "Check that the operation and trigger value are valid."),
                                 reason));
    // The reply repeats the script's words, not the operator text given to the editor: for "> 5"
    // the editor gets " >" and "5", and the reply reads "Set operation to >, 5." Both words go
    // into one arg call, so a "%2" inside the first is not replaced by the second.
    QString text = QStringLiteral("Set operation to %1, %2").arg(parameters.at(0), parameters.at(1));
    if (parameters.size() == 3)
        text += QStringLiteral(", ") + second;
    Answer(cmd, reply, text + QLatin1Char('.'));
}

void chDdEquationWidget::SetRadix(ScriptCmd &cmd, ScriptCmdReply &reply, const QStringList &parameters)
{
    static const QStringList radixes = {QStringLiteral("bin"), QStringLiteral("dec"), QStringLiteral("sdec"),
                                        QStringLiteral("hex")};
    // The size test also covers an empty argument list, which the loop alone would let through,
    // and makes at(0) below valid. Words are compared exactly, so "HEX" is refused, and one bad
    // word refuses the whole command before the editor is asked.
    bool valid = parameters.size() == 1 || parameters.size() == 2;
    for (const QString &radix : parameters)
        valid = valid && radixes.contains(radix);
    if (!valid)
        return Refuse(cmd, reply,
                      QStringLiteral("Command radix has one mandatory and one optional parameter.\n"
                                     "The second parameter is only used when triggering on a range.\n"
                                     "The paramaters accept four values: bin, dec, sdec or hex."));
    // Empty when only one radix was given; the editor is then left to deal with a missing second
    // radix.
    const QString second = parameters.value(1);
    QString reason;
    if (widget->SetSelectedRadix(parameters.at(0), second, &reason) != 0)
        return Refuse(cmd, reply,
                      WithReason(QStringLiteral("Failed to change radix.\n"
                                                "Check that the current value can be converted to the target radix."),
                                 reason));
    QString text = QStringLiteral("Set selected signals radix to %1").arg(parameters.at(0));
    if (parameters.size() == 2)
        text += QStringLiteral(" and ") + second;
    Answer(cmd, reply, text + QLatin1Char('.'));
}
