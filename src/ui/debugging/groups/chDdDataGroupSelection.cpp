/*
 * Turns script commands below the "data_group" context into calls on the widget and answers with a
 * text. Execute walks down the command's levels, handles the name query and the selection itself,
 * and hands what lies below edit_probes to EditProbes. That method checks the values against the
 * table of edit commands, calls the matching widget operation and words the outcome, taking status
 * 0 as success. A command it does not recognise gets no answer text from here.
 */
#include "ui/debugging/groups/chDdDataGroupSelection.h"

#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"
#include "ui/coreinsertion/remap/RemapDataGroup.h"
#include "ui/coreinsertion/remap/RemapTabWidget.h"
#include "ui/debugging/groups/DataGroupSelectionWidget.h"

#include <QStringList>

namespace {

// The parameters each edit command takes, and the answer to another count.
struct EditCommand
{
    const char *name;
    int parameters;
    const char *usage;
};

// EditProbes reads its values by fixed position once this count has matched, so a row's count must
// cover the positions used there: the offset first, then width and name for make_bus, or the name
// for rename.
const EditCommand EditCommands[] = {
    {"make_bus", 3, "The make_bus command requires exactly three integer parameters : offset, width and name"},
    {"split_bus", 1, "The split_bus command requires exactly one integer parameter : offset"},
    {"rename", 2, "The rename command requires exactly two parameters : offset and name"},
    {"restore", 1, "The restore command requires exactly one integer parameter : offset"},
};

// A decimal integer of at least minimum, or -1.
int Integer(const QString &text, int minimum)
{
    // toInt also clears ok on overflow, so a number too large for int ends as -1 too. The -1
    // cannot clash with a valid result while minimum is 0 or more: "0" gives 0 with minimum 0, but
    // -1 with minimum 1.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value >= minimum ? value : -1;
}

// The answer to a status other than 0 of an edit command.
QString StatusMessage(int status, const QString &command, const QString &name)
{
    const bool makeBus = command == QLatin1String("make_bus");
    // The cases are constants of four classes, and their values must differ or the switch does not
    // compile. A status with no wording for the given command yields an empty string, which
    // EditProbes still passes to Refuse.
    switch (status) {
    case RemapTabWidget::NoCaptureUnit:
        return QStringLiteral("No valid capture unit is selected.");
    case RemapCaptureUnit::NoDataGroup:
        return QStringLiteral("No valid data group is selected.");
    case RemapDataGroup::InsideBus:
        return makeBus ? QStringLiteral("One or more selected probes are already part of a bus.") : QString();
    case RemapDataGroup::NoSuchProbe:
        return makeBus ? QStringLiteral("One or more selected probes are not valid.")
                       : QStringLiteral("The selected probe is not valid.");
    case RemapDataGroup::NotABus:
        return command == QLatin1String("split_bus") ? QStringLiteral("The selected probe %1 is not a bus.").arg(name)
                                                     : QString();
    case DataProbesRemapping::DeletionFailed:
        return QStringLiteral("Failed to delete the wave configuration file.\n"
                              "The probe remapping can not be applied.");
    default:
        return QString();
    }
}

} // namespace

chDdDataGroupSelection::chDdDataGroupSelection(DataGroupSelectionWidget *widget) : widget(widget) {}

chDdDataGroupSelection::~chDdDataGroupSelection() = default;

void chDdDataGroupSelection::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("data_group"))
        return;
    // Kept so that the way back can be counted: select lies one level down, a command below
    // edit_probes two.
    const int start = cmd.Level();
    if (cmd.NextLevel(1) == 0) {
        const QString element = cmd.CurrentContext();
        const QString action = cmd.Action();
        if (action == QLatin1String("get_property") && element == QLatin1String("name")) {
            Answer(cmd, reply, widget->DataGroupName());
        } else if (action == QLatin1String("execute") && element == QLatin1String("select")) {
            const QString name = cmd.Arguments();
            if (widget->SelectDataGroup(name) == 0)
                Answer(cmd, reply, QStringLiteral("Selected data group %1.").arg(name));
            else
                Refuse(cmd, reply, QStringLiteral("Failed to select data group %1.").arg(name));
        } else if (action == QLatin1String("execute") && element == QLatin1String("edit_probes") &&
                   cmd.NextLevel(1) == 0) {
            // The descent is the last operand of the condition above, so the command moves down a
            // second level only after action and element have matched.
            EditProbes(cmd, reply, cmd.CurrentContext());
        }
    }
    // An unhandled command goes back up by as many levels as were entered, so it leaves at the
    // level where it came in.
    if (!cmd.IsHandled())
        cmd.PreviousLevel(cmd.Level() - start);
}

void chDdDataGroupSelection::EditProbes(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &command)
{
    const EditCommand *edit = nullptr;
    for (const EditCommand &candidate : EditCommands)
        if (command == QLatin1String(candidate.name))
            edit = &candidate;
    // Leaves without an answer; Execute then decides by IsHandled() whether to wind the command
    // back.
    if (edit == nullptr)
        return;

    // One value per word: a name may hold blanks.
    const QStringList parts = cmd.Values();
    // Has to come before the parts.at() calls below, which need their index to exist.
    if (parts.size() != edit->parameters)
        return Refuse(cmd, reply, QLatin1String(edit->usage));
    const int offset = Integer(parts.at(0), 0);
    const bool makeBus = command == QLatin1String("make_bus");
    // Commands without a width use 0, which passes the test for a negative value below, while a
    // make_bus width of 0 becomes -1 and is refused.
    const int width = makeBus ? Integer(parts.at(1), 1) : 0;
    // Problems are collected first, so make_bus with "x", "0" and a blank name gets three lines in
    // one answer.
    QStringList problems;
    if (offset < 0)
        problems << QStringLiteral("The offset parameters is not a valid positive integer value.");
    if (width < 0)
        problems << QStringLiteral("The width parameters is not a valid positive integer value.");
    const int nameAt = makeBus ? 2 : command == QLatin1String("rename") ? 1 : -1;
    // Trimming serves this test alone; the name is passed on with its blanks.
    if (nameAt >= 0 && parts.at(nameAt).trimmed().isEmpty())
        problems << QStringLiteral("The name parameter is empty.");
    if (!problems.isEmpty())
        return Refuse(cmd, reply, problems.join(QLatin1Char('\n')));

    // Apart from rename, the name in the answer comes from the widget call, so the text must be
    // built after that call. On failure it is built as well and then dropped.
    QString name;
    int status = 0;
    QString done;
    if (makeBus) {
        status = widget->MakeBus(offset, width, parts.at(2), name);
        // The arg overload with several strings replaces the markers in one pass, so a bus name
        // that itself holds "%2" stays as it is.
        done = QStringLiteral("Created bus %1 at offset %2 from %3 probes.").arg(name, QString::number(offset), QString::number(width));
    } else if (command == QLatin1String("split_bus")) {
        status = widget->SplitBus(offset, name);
        done = QStringLiteral("Split bus %1 at offset %2.").arg(name, QString::number(offset));
    } else if (command == QLatin1String("rename")) {
        name = parts.at(1);
        status = widget->Rename(offset, name);
        done = QStringLiteral("Renamed offset %1 to %2.").arg(QString::number(offset), parts.at(1));
    } else {
        status = widget->Restore(offset, name);
        done = QStringLiteral("Restored offset %1 to %2.").arg(QString::number(offset), name);
    }
    if (status == 0)
        return Answer(cmd, reply, done);
    Refuse(cmd, reply, StatusMessage(status, command, name));
}
