/*
 * Answers the script commands addressed to export_waves by translating between the script's words
 * and the dialog's list indices. Execute first finds out whether the command's path leads here,
 * then branches on the action: reading a property, setting one, or running the export. A branch
 * that recognises its command fills in the reply and marks the command as handled through Succeed
 * or Fail. Whatever is not recognised goes on to the base class handler.
 */
#include "viewer/shell/export/dialogs/chSdfExportDialog.h"

#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "viewer/shell/export/dialogs/SdfExportDialog.h"

#include <QStringList>

namespace {

// A word's position is the index exchanged with RangeType and SetRangeType, so the order must
// match the dialog's list: "visible_samples" is 1.
const QStringList RangeWords = {"all_samples", "visible_samples", "range_of_captures",
                                "range_of_samples"};
// Tied by position to FileFormat and SetFileFormat in the same way; "vcd_format" is 3.
const QStringList FormatWords = {"binary", "comma_separated_value",
                                 "comma_separated_value_transitions_only", "vcd_format"};
const QStringList RadixWords = {"binary", "hexadecimal", "unsigned_integer"};

// The text becomes the command's result, whereas Fail hands its text over as a message. Code 0 is
// also what the set_property branch checks before it saves the settings.
void Succeed(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &text)
{
    reply.SetResult(text);
    reply.SetCode(0);
    cmd.SetHandled(true);
}

// A refused command counts as handled too: the callers return right after this, so the base class
// handler never sees it.
void Fail(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &text)
{
    reply.SetCode(-1);
    reply.SetMessage(text);
    cmd.SetHandled(true);
}

// The line that follows the refusal of a word outside a property's list.
QString AcceptedWords(const QStringList &words)
{
    return QStringLiteral("\nAccepted values: %1.").arg(words.join(QStringLiteral(", ")));
}

} // namespace

void chSdfExportDialog::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // A command still standing at export_waves itself is moved one level on, so that
    // CurrentContext below names the property or action. The check that follows looks at the path
    // part just before the level: for "export_waves.radix" at level 1 that is part 0,
    // "export_waves".
    if (cmd.CurrentContext() == QLatin1String("export_waves"))
        cmd.NextLevel(1);
    // Only a command whose path went past "export_waves" names a property or action here.
    const bool here = cmd.Level() > 0 && cmd.Path().split(QLatin1Char('.')).value(cmd.Level() - 1) ==
                                             QLatin1String("export_waves");
    const QString action = cmd.Action();
    const QString item = cmd.CurrentContext();
    const QString args = cmd.Arguments();
    // An unknown property matches none of these tests and drops through to the base class handler.
    // Where a word is looked up, value() gives an empty text for an index outside the list, so a
    // dialog with nothing selected (-1) does not break the read.
    if (here && action == QLatin1String("get_property")) {
        if (item == QLatin1String("samples"))
            return Succeed(cmd, reply, RangeWords.value(m_dialog->RangeType()));
        if (item == QLatin1String("range"))
            return Succeed(cmd, reply, m_dialog->Range());
        if (item == QLatin1String("output_folder"))
            return Succeed(cmd, reply, m_dialog->OutputFolder());
        if (item == QLatin1String("file_name"))
            return Succeed(cmd, reply, m_dialog->FileName());
        if (item == QLatin1String("file_format"))
            return Succeed(cmd, reply, FormatWords.value(m_dialog->FileFormat()));
        if (item == QLatin1String("radix"))
            return Succeed(cmd, reply, RadixWords.value(m_dialog->Radix()));
    } else if (here && action == QLatin1String("set_property")) {
        // Turns false only for an item not known here, which then goes to the base class handler.
        // A refused value does not get that far, as its branch returns at once.
        bool done = true;
        if (item == QLatin1String("samples") || item == QLatin1String("file_format")) {
            // The two properties share one path and differ only in word list, setter and message
            // texts.
            const bool samples = item == QLatin1String("samples");
            // One value, whole: a word holding a blank is a value no list has.
            const QStringList parts = cmd.Values();
            if (parts.size() != 1) {
                Fail(cmd, reply,
                     samples ? QStringLiteral("Missing parameter.\nThe samples command requires "
                                              "exactly one integer parameter.")
                             : QStringLiteral("Missing parameter.\nThe file_format command requires "
                                              "exactly one parameter."));
                return;
            }
            const QStringList &words = samples ? RangeWords : FormatWords;
            const int index = words.indexOf(parts.first());
            // The index is tested first, so the setter is never called with -1 for an unknown
            // word. The dialog may still refuse a known one.
            const bool ok = index >= 0 && (samples ? m_dialog->SetRangeType(index)
                                                   : m_dialog->SetFileFormat(index));
            if (!ok) {
                // The accepted words are listed only when the word itself was unknown. For "vcd"
                // the message ends with the four format words; for a listed word the dialog
                // refused, the list would not help.
                Fail(cmd, reply,
                     (samples ? QStringLiteral("Failed to set samples selection to : %1")
                              : QStringLiteral("Failed to set file format to : %1"))
                             .arg(args) +
                         (index < 0 ? AcceptedWords(words) : QString()));
                return;
            }
            Succeed(cmd, reply,
                    (samples ? QStringLiteral("Set samples selection to : %1")
                             : QStringLiteral("Set file format to : %1"))
                        .arg(args));
        } else if (item == QLatin1String("range")) {
            if (args.isEmpty())
                return Fail(cmd, reply, QStringLiteral("Missing parameters.\nCommand range requires "
                                                       "at least one paramater."));
            // The syntax is judged by the dialog; the text is passed on exactly as the script gave
            // it.
            if (!m_dialog->SetRange(args))
                return Fail(cmd, reply,
                            QStringLiteral("Invalid syntax, failed to set range to : %1").arg(args));
            Succeed(cmd, reply, QStringLiteral("Set range to : %1").arg(args));
        } else if (item == QLatin1String("output_folder") || item == QLatin1String("file_name")) {
            const bool folder = item == QLatin1String("output_folder");
            if (args.isEmpty())
                return Fail(cmd, reply,
                            QStringLiteral("Missing parameters.\nCommand %1 requires one paramater.")
                                .arg(item));
            if (folder)
                m_dialog->SetOutputFolder(args);
            else
                m_dialog->SetFileName(args);
            Succeed(cmd, reply,
                    (folder ? QStringLiteral("Set output folder to : %1")
                            : QStringLiteral("Set file name to : %1"))
                        .arg(args));
        } else if (item == QLatin1String("radix")) {
            if (args.isEmpty())
                return Fail(cmd, reply, QStringLiteral("Missing parameters.\nCommand radix requires "
                                                       "one paramater."));
            // The whole argument text is compared, so an argument of two words matches no radix.
            const int index = RadixWords.indexOf(args);
            if (index < 0 || !m_dialog->SetRadix(index))
                return Fail(cmd, reply, QStringLiteral("Failed to set radix to : %1").arg(args) +
                                            (index < 0 ? AcceptedWords(RadixWords) : QString()));
            Succeed(cmd, reply, QStringLiteral("Set radix to : %1").arg(args));
        } else {
            done = false;
        }
        if (done) {
            // A setting that took is stored at once, command by command, without waiting for an
            // export.
            if (reply.Code() == 0)
                m_dialog->SaveSettings();
            return;
        }
    } else if (here && action == QLatin1String("execute") && item == QLatin1String("export")) {
        // "Done." only for a file written whole. The data being stored is waited for first; an
        // export refused (no data that may be read, a range beyond the last sample) or failed
        // fails the script, with the reason.
        const QString failed = QStringLiteral("Failed to export the database.");
        // Must come before RunExport, which reads the database. A non-empty answer refuses the
        // export before anything has run.
        const QString refusal = m_dialog->WaitForData();
        if (!refusal.isEmpty())
            return Fail(cmd, reply, failed + QLatin1Char('\n') + refusal);
        // Refused ranges (a positive code) and failed exports both end here. The reason is read
        // right after the run, as the text describes the last export only.
        if (m_dialog->RunExport() != 0) {
            const QString reason = m_dialog->FailureText();
            return Fail(cmd, reply, reason.isEmpty() ? failed : failed + QLatin1Char('\n') + reason);
        }
        return Succeed(cmd, reply, QStringLiteral("Done."));
    }
    ScriptCmdHandler::Execute(cmd, reply);
}
