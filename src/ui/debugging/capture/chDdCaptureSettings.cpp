/*
 * Lets script commands read and change the capture settings panel and start or stop its captures.
 * Execute walks down the command's context levels and hands the last word to the handler of its
 * group, which calls the panel and ends in Answer or Refuse. A word or action that a handler does
 * not know gets neither, and Execute then moves the command back to the level it came with. The
 * settings live in the panel, so each get reads them from there.
 */
#include "ui/debugging/capture/chDdCaptureSettings.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"

#include <QStringList>

namespace {

// The actions of the property handlers; Status takes only the first, and Run is reached through
// "execute" instead.
const char *const kGet = "get_property";
const char *const kSet = "set_property";

// A connection flag of the in-memory store: present and true.
bool Flag(const char *key)
{
    const AppRuntimeSettings *store = AppRuntimeSettings::instance();
    const QString name = QLatin1String(key);
    return store->contains(name) && store->value(name).toBool();
}

// Numbers are typed as unsigned decimals; a text that is none (or too large) is refused.
bool Number64(const QString &text, quint64 &value)
{
    // The fixed base 10 refuses a prefixed text such as "0x10", and an empty text is refused too.
    // On failure value is 0, so callers must look at the result and not at the number.
    bool ok = false;
    value = text.toULongLong(&ok, 10);
    return ok;
}

bool Number32(const QString &text, quint32 &value)
{
    // 4294967295 is the largest number taken; 4294967296 is refused rather than cut to 32 bits.
    bool ok = false;
    value = text.toUInt(&ok, 10);
    return ok;
}

QString NotANumber(const QString &property, const QString &text, int bits)
{
    // The typed text is filled in last, so that a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("Command %1 takes an unsigned decimal number of up to %2 bits: \"%3\" is not one.")
        .arg(property)
        .arg(bits)
        .arg(text);
}

QString TrueFalse(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The keywords of a list whose position is the panel's list index.
const QStringList FileHandlingWords = {QStringLiteral("overwrite"), QStringLiteral("add_timestamp")};
// The get and the set both go through these positions, so "vcd_format" stands for index 3 in
// either direction. Moving a word changes its meaning, and the number of words is also spelled out
// in the refusal text in AutoExport.
const QStringList FileFormatWords = {QStringLiteral("binary"), QStringLiteral("comma_separated"),
                                     QStringLiteral("comma_separated_value_transitions_only"),
                                     QStringLiteral("vcd_format")};
// "hexadecimal" is index 1 here; the order has to stay that of the panel's radix list.
const QStringList RadixWords = {QStringLiteral("binary"), QStringLiteral("hexadecimal"), QStringLiteral("unsigned"),
                                QStringLiteral("signed_twos_complement"), QStringLiteral("signed_sign_bit")};

} // namespace

// The handlers use the panel without a null check, so it has to exist for as long as commands can
// arrive.
chDdCaptureSettings::chDdCaptureSettings(CaptureSettingsWidget *widget) : widget(widget) {}

chDdCaptureSettings::~chDdCaptureSettings() = default;

// The action decides how deep the command goes: "execute" needs one word below capture_control,
// such as "start", while a property needs two, such as "data" and then "transfer_mode". Another
// context is left alone before any level is entered.
void chDdCaptureSettings::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("capture_control"))
        return;
    const int start = cmd.Level();
    if (cmd.NextLevel(1) == 0) {
        const QString element = cmd.CurrentContext();
        if (cmd.Action() == QLatin1String("execute")) {
            if (element == QLatin1String("start") || element == QLatin1String("single") ||
                element == QLatin1String("stop"))
                Run(cmd, reply, element);
        } else if (cmd.NextLevel(1) == 0) {
            // A sub-context and the property below it.
            const QString item = cmd.CurrentContext();
            if (element == QLatin1String("data"))
                Data(cmd, reply, item);
            else if (element == QLatin1String("trigger"))
                Trigger(cmd, reply, item);
            else if (element == QLatin1String("status"))
                Status(cmd, reply, item);
            else if (element == QLatin1String("auto_export"))
                AutoExport(cmd, reply, item);
        }
    }
    // Level() - start is the number of levels entered, 2 for an unknown property below "data" and
    // 0 if the first step failed. Going back by it leaves an unhandled command where it was found.
    if (!cmd.IsHandled())
        cmd.PreviousLevel(cmd.Level() - start);
}

void chDdCaptureSettings::Run(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &command)
{
    // A missing probe and a missing link to the core get the same answer.
    if (!Flag("Probe/Connected") || !Flag("IP/Connected"))
        return Refuse(cmd, reply, QStringLiteral("%1 is not connected.").arg(QStringLiteral("VELDRIX IP")));
    if (command == QLatin1String("stop")) {
        // Three outcomes are told apart: 0 means the capture was stopped, a positive number that
        // it had already ended, and a negative one that stopping failed. All three leave the
        // function, so the code below sees only "start" and "single".
        const int stopped = widget->StopFromScript();
        if (stopped == 0)
            return Answer(cmd, reply, QStringLiteral("Stopped capture."));
        // Nothing is left to stop: the download goes on, and the run ends as it would have.
        if (stopped > 0)
            return Answer(cmd, reply, CaptureSettingsWidget::CaptureEndedText());
        return Refuse(cmd, reply, QStringLiteral("Failed to stop capture."));
    }
    const int status =
        command == QLatin1String("start") ? widget->StartFromScript() : widget->SingleFromScript();
    if (status == 0)
        return Answer(cmd, reply, QStringLiteral("Started capture."));
    // Asked only after a failed start, to pick the explanation. With captures off, the panel's own
    // reason is given, or a general sentence if that is empty.
    if (!widget->CaptureEnabled()) {
        const QString why = widget->CaptureOffReason();
        return Refuse(cmd, reply,
                      QStringLiteral("Failed to start capture.\n") +
                          (why.isEmpty() ? QStringLiteral("Captures are off until the %1 is identified as the one of "
                                                          "the open project.")
                                               .arg(QStringLiteral("VELDRIX IP"))
                                         : why));
    }
    // The reason the panel's own check gave in its message box.
    const QString why = widget->StartRefusal();
    // Without a reason the line break is left out as well, so the reply does not end in an empty
    // line.
    Refuse(cmd, reply, QStringLiteral("Failed to start capture.") + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
}

// Each property is a get branch that returns at once, followed by the check and the set. Arguments
// are checked before the panel is touched, so a refused text changes nothing.
void chDdCaptureSettings::Data(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item)
{
    const bool get = cmd.Action() == QLatin1String(kGet);
    // Returning without a reply leaves the command unhandled, and Execute steps back out of it.
    if (!get && cmd.Action() != QLatin1String(kSet))
        return;
    const QString args = cmd.Arguments();
    if (item == QLatin1String("transfer_mode")) {
        // Mode 0 is burst and every other value reads as stream; the set below writes 0 or 1.
        if (get)
            return Answer(cmd, reply, widget->TransferMode() == 0 ? QStringLiteral("burst") : QStringLiteral("stream"));
        if (args != QLatin1String("burst") && args != QLatin1String("stream"))
            return Refuse(cmd, reply, QStringLiteral("Command transfer_mode accepts two paramaters: burst or stream."));
        widget->SetTransferMode(args == QLatin1String("burst") ? 0 : 1);
        return Answer(cmd, reply, QStringLiteral("Set transfer mode to %1.").arg(args));
    }
    if (item == QLatin1String("number_of_captures")) {
        if (get)
            return Answer(cmd, reply, QString::number(widget->NumberOfCaptures()));
        quint64 value = 0;
        if (!Number64(args, value))
            return Refuse(cmd, reply, NotANumber(item, args, 64));
        QString notes;
        // No result is looked at here, unlike for the samples below: what the panel has to say
        // comes back in notes and is added to the answer.
        widget->SetNumberOfCaptures(value, notes);
        return Answer(cmd, reply, QStringLiteral("Set number of captures to %1.").arg(value) + notes);
    }
    if (item == QLatin1String("samples_per_capture")) {
        if (get)
            return Answer(cmd, reply, QString::number(widget->SamplesPerCapture()));
        quint64 value = 0;
        if (!Number64(args, value))
            return Refuse(cmd, reply, NotANumber(item, args, 64));
        QString notes;
        // A result other than 0 is a failure, and the notes are then dropped. On success the
        // answer repeats the requested number, followed by the notes.
        if (widget->SetSamplesPerCapture(value, notes) != 0)
            return Refuse(cmd, reply, QStringLiteral("Failed to set samples per capture to %1.").arg(value));
        return Answer(cmd, reply, QStringLiteral("Set samples per capture to %1.").arg(value) + notes);
    }
}

void chDdCaptureSettings::Trigger(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item)
{
    const bool get = cmd.Action() == QLatin1String(kGet);
    if (!get && cmd.Action() != QLatin1String(kSet))
        return;
    const QString args = cmd.Arguments();
    if (item == QLatin1String("trigger_position")) {
        if (get)
            return Answer(cmd, reply, QString::number(widget->TriggerPosition()));
        quint64 value = 0;
        if (!Number64(args, value))
            return Refuse(cmd, reply, NotANumber(item, args, 64));
        QString notes;
        // Here 0 means success, while for the counter setters further down 0 means refusal.
        if (widget->SetTriggerPosition(value, notes) != 0)
            return Refuse(cmd, reply, QStringLiteral("Failed to set trigger position to %1.").arg(value));
        return Answer(cmd, reply, QStringLiteral("Set trigger position to %1.").arg(value) + notes);
    }

    // The trigger and the qualification counter differ only in their names and panel operations.
    const bool trigger = item.startsWith(QLatin1String("trigger_"));
    // "trigger_counter_value" picks the trigger counter, and any name without the "trigger_"
    // prefix picks the qualification counter. The full name is still compared below, so an unknown
    // item matches neither property and gets no reply.
    const QString counter = trigger ? QStringLiteral("trigger") : QStringLiteral("qualification");
    const QString title = trigger ? QStringLiteral("Trigger") : QStringLiteral("Qualification");
    if (item == counter + QLatin1String("_counter_enable")) {
        if (get)
            return Answer(cmd, reply,
                          TrueFalse(trigger ? widget->TriggerCounterEnabled() : widget->QualificationCounterEnabled()));
        if (args != QLatin1String("true") && args != QLatin1String("false"))
            return Refuse(cmd, reply,
                          QStringLiteral("Command %1 accepts two paramaters: true or false.").arg(item));
        const bool on = args == QLatin1String("true");
        QString why;
        // The result is read the other way round from SetTriggerPosition: 0 is a refusal, with the
        // reason in why.
        const int accepted = trigger ? widget->SetTriggerCounterEnabled(on, &why)
                                     : widget->SetQualificationCounterEnabled(on, &why);
        // The three texts are filled in one step, so a "%" sequence in the reason stays as it is.
        if (accepted == 0)
            return Refuse(cmd, reply, QStringLiteral("Failed to set %1 counter enable to %2.\n%3").arg(counter, args, why));
        return Answer(cmd, reply, QStringLiteral("%1 counter enabled : %2.").arg(title, args));
    }
    if (item == counter + QLatin1String("_counter_value")) {
        // Reads the panel each time it is called, so after a set it gives the number the panel now
        // holds.
        const auto current = [&] {
            return trigger ? widget->TriggerCounterValue() : widget->QualificationCounterValue();
        };
        if (get)
            return Answer(cmd, reply, QString::number(current()));
        quint32 value = 0;
        if (!Number32(args, value))
            return Refuse(cmd, reply, NotANumber(item, args, 32));
        QString why;
        const int accepted = trigger ? widget->SetTriggerCounterValue(value, &why)
                                     : widget->SetQualificationCounterValue(value, &why);
        if (accepted == 0)
            return Refuse(cmd, reply,
                          QStringLiteral("%1 counter value of %2 is invalid!").arg(title).arg(value) +
                              (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
        // Reports the value read back from the panel instead of the typed one.
        return Answer(cmd, reply, QStringLiteral("Set %1 counter value to %2.").arg(counter).arg(current()));
    }
}

// These properties are read only: a set returns without a reply, like an unknown item.
void chDdCaptureSettings::Status(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item)
{
    if (cmd.Action() != QLatin1String(kGet))
        return;
    if (item == QLatin1String("status"))
        return Answer(cmd, reply, widget->PlainStatusText());
    // Only captures whose data may be read count as stored.
    if (item == QLatin1String("capture"))
        return Answer(cmd, reply, QStringLiteral("%1 of %2").arg(widget->StoredCaptures()).arg(widget->NumberOfCaptures()));
    // The progress within a capture against its configured length, for example "512 of 1024".
    if (item == QLatin1String("capture_samples"))
        return Answer(cmd, reply,
                      QStringLiteral("%1 of %2")
                          .arg(widget->CaptureSampleProgressValue())
                          .arg(widget->SamplesPerCapture()));
}

// The on/off switches, the folder, the failure text and the file name are handled one by one and
// return. What is left can only be one of the three keyword lists, which share the code at the
// end.
void chDdCaptureSettings::AutoExport(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &item)
{
    const bool get = cmd.Action() == QLatin1String(kGet);
    if (!get && cmd.Action() != QLatin1String(kSet))
        return;
    const QString args = cmd.Arguments();

    // Both switches take the same words and differ only in the panel calls and the answer, so
    // enable picks between them throughout.
    if (item == QLatin1String("enable") || item == QLatin1String("disable_wave_viewer")) {
        const bool enable = item == QLatin1String("enable");
        if (get)
            return Answer(cmd, reply, TrueFalse(enable ? widget->AutoExportEnabled() : widget->DisableWaveViewer()));
        if (args != QLatin1String("true") && args != QLatin1String("false"))
            return Refuse(cmd, reply,
                          QStringLiteral("Command %1 accepts two paramaters: true or false.").arg(item));
        const bool on = args == QLatin1String("true");
        if (enable)
            widget->SetAutoExportEnabled(on);
        else
            widget->SetDisableWaveViewer(on);
        return Answer(cmd, reply,
                      (enable ? QStringLiteral("Set enable auto export to %1.")
                              : QStringLiteral("Set disable wave viewer to %1."))
                          .arg(args));
    }
    if (item == QLatin1String("output_folder")) {
        if (get)
            return Answer(cmd, reply, widget->ExportOutputFolder());
        QString why;
        // The folder is passed on as typed; the panel decides whether it is accepted, and a result
        // other than 0 brings the reason in why.
        if (widget->SetExportOutputFolder(args, &why) != 0)
            return Refuse(cmd, reply,
                          QStringLiteral("Failed to set export output folder to \"%1\".\n%2").arg(args, why));
        return Answer(cmd, reply, QStringLiteral("Set export output folder to \"%1\".").arg(args));
    }
    // Read only: why the export of the last run was not written, or nothing.
    if (item == QLatin1String("failure")) {
        // A set of this item gets no reply and must not reach the list code below.
        if (get)
            return Answer(cmd, reply, widget->AutoExportFailure());
        return;
    }
    if (item == QLatin1String("file_name")) {
        if (get)
            return Answer(cmd, reply, widget->ExportFileName());
        // An empty name would make every export the hidden file ".csv".
        if (widget->SetExportFileName(args) != 0)
            return Refuse(cmd, reply, QStringLiteral("Missing parameters.\nCommand file_name requires one paramater."));
        return Answer(cmd, reply, QStringLiteral("Set export file name to \"%1\".").arg(args));
    }

    // The three lists: keyword position = list index.
    const QStringList *words = nullptr;
    // Pointers to the panel's getter and setter let one piece of code serve all three lists. A
    // branch for a further list has to set words, index, setIndex, done and refusal together,
    // since the code after the branches uses them without a check.
    int (CaptureSettingsWidget::*index)() const = nullptr;
    int (CaptureSettingsWidget::*setIndex)(const qint32 &) = nullptr;
    QString done;
    QString refusal;
    if (item == QLatin1String("file_handling")) {
        words = &FileHandlingWords;
        index = &CaptureSettingsWidget::FileHandling;
        setIndex = &CaptureSettingsWidget::SetFileHandling;
        done = QStringLiteral("Set file handling to %1.");
        refusal = QStringLiteral("Command file_handling accepts two paramaters: overwrite or add_timestamp.");
    } else if (item == QLatin1String("file_format")) {
        words = &FileFormatWords;
        index = &CaptureSettingsWidget::FileFormat;
        setIndex = &CaptureSettingsWidget::SetFileFormat;
        done = QStringLiteral("Set export file format to %1.");
        refusal = QStringLiteral("Command file_format accepts four paramaters: %1.").arg(ValueList(FileFormatWords));
    } else if (item == QLatin1String("radix")) {
        words = &RadixWords;
        index = &CaptureSettingsWidget::ExportRadix;
        setIndex = &CaptureSettingsWidget::SetExportRadix;
        done = QStringLiteral("Set export radix to %1.");
        refusal = QStringLiteral("Command radix accepts five paramaters: %1.").arg(ValueList(RadixWords));
    } else {
        // Leaves before the pointers, still null for an unknown item, are used.
        return;
    }
    // Index 3 of the file formats reads as "vcd_format"; an index outside the list, such as -1,
    // gives an empty text rather than a failure.
    if (get)
        return Answer(cmd, reply, words->value((widget->*index)()));
    // The whole word has to match, including case: "comma_separated" gives 1, while "Binary" gives
    // -1 and is refused.
    const int chosen = words->indexOf(args);
    if (chosen < 0)
        return Refuse(cmd, reply, refusal);
    (widget->*setIndex)(chosen);
    // At this point args is one of the list's own words, so it can be filled into the answer as it
    // is.
    Answer(cmd, reply, done.arg(args));
}
