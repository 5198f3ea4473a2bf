/*
 * Answers script commands at the root of the tree. Execute matches the path against its own
 * properties first, puts the current context before most other paths, and then offers the command
 * to the children through the base class. The handled flag of the command controls this chain:
 * Answer and Fail set it, and a command still without it at the end gets the unknown context
 * reply. The window and probe objects are borrowed pointers that Instance fills and Detach clears,
 * so a handler that needs one tests it before use.
 */
#include "app/script/chMain.h"

#include "app/MainWindow.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/access/MMRAccess.h"
#include "probe/device/Oscillator.h"
#include "probe/widgets/StatusIndicators.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

namespace {

const char *const kGet = "get_property";
const char *const kSet = "set_property";
const char *const kExecute = "execute";

// A register address, value or mask typed in hexadecimal.
bool ParseHex(const QString &word, quint32 *value)
{
    bool ok = false;
    *value = word.toUInt(&ok, 16);
    // Both "1F" and "0x1F" give 31. An empty word, a stray letter or a number beyond 32 bits gives
    // false and leaves 0 in the value, so the result must be tested before the value is used.
    return ok;
}

QString InvalidNumber(const QString &word)
{
    return QStringLiteral("Invalid hexadecimal number \"%1\".").arg(word);
}

QString StatusText(quint32 status)
{
    // The status is written in hexadecimal without padding: 26 becomes "0x1a".
    return QStringLiteral("Failed with error 0x%1").arg(status, 0, 16);
}

} // namespace

chMain *chMain::Instance(MainWindow *window, MMRAccess *registers, Oscillator *oscillator,
                         StatusIndicators *indicators)
{
    static chMain root;
    // The window pointer marks the root as taken: while it is set, the arguments of further calls
    // are ignored and the objects of the first call stay.
    if (!root.m_window) {
        root.m_window = window;
        root.m_registers = registers;
        root.m_oscillator = oscillator;
        root.m_indicators = indicators;
    }
    return &root;
}

void chMain::Detach()
{
    // Clearing the window is what lets Instance adopt the next one. The context text is not reset,
    // so it carries over to that window.
    m_window = nullptr;
    m_registers = nullptr;
    m_oscillator = nullptr;
    m_indicators = nullptr;
    ClearChildren();
}

void chMain::Fail(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &message)
{
    // A failure counts as handled too; otherwise Execute would go on to the children and could
    // replace this message with the unknown context one.
    reply.SetCode(-1);
    reply.SetMessage(message);
    cmd.SetHandled(true);
}

void chMain::Answer(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &result)
{
    reply.SetResult(result);
    cmd.SetHandled(true);
}

void chMain::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // Own commands are compared with the whole remaining path and before the context is applied,
    // so "context" can still be changed whatever the context is. With the context
    // "core_insertion", the path "a.b" becomes "core_insertion.a.b", while "project.save" stays as
    // it is.
    const QString whole = cmd.RemainingPath();
    const QString first = cmd.CurrentContext();
    if (whole == QLatin1String("context"))
        ContextProperty(cmd, reply);
    else if (whole == QLatin1String("show_dialogs"))
        ShowDialogs(cmd, reply);
    else if (whole == QLatin1String("ui_mode"))
        UiModeProperty(cmd, reply);
    else if (whole == QLatin1String("ip_link_up"))
        IpLinkUp(cmd, reply);
    else if (whole == QLatin1String("mmr_wr"))
        WriteRegister(cmd, reply);
    else if (whole == QLatin1String("mmr_rd"))
        ReadRegister(cmd, reply);
    else if (first == QLatin1String("oscillator"))
        OscillatorStep(cmd, reply);
    else if (!m_context.isEmpty() && first != QLatin1String("project") &&
             first != QLatin1String("probe"))
        cmd.SetPath(QStringLiteral("%1.%2").arg(m_context, whole));

    // Paths with the context added arrive here, and so do oscillator commands that OscillatorStep
    // left unhandled.
    if (!cmd.IsHandled())
        ScriptCmdHandler::Execute(cmd, reply);
    if (!cmd.IsHandled()) {
        reply.SetCode(-1);
        // The path is read after the context was added, so the message shows where the command was
        // really looked for.
        reply.SetMessage(QStringLiteral("Unknown context \"%1\"").arg(cmd.Path()));
    }
}

void chMain::ContextProperty(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.Action() == QLatin1String(kGet)) {
        Answer(cmd, reply, m_context);
    } else if (cmd.Action() == QLatin1String(kSet)) {
        // The text is stored without checking that a child answers to it; a wrong one shows up
        // only with a later command. An empty text switches the prefix off.
        m_context = cmd.Arguments();
        Answer(cmd, reply, m_context);
    } else {
        NotSupported(cmd, reply);
    }
}

void chMain::ShowDialogs(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.Action() == QLatin1String(kSet))
        VelMsgBox::SetShowDialogs(cmd.Arguments() == QLatin1String("true"));
    else if (cmd.Action() != QLatin1String(kGet))
        return NotSupported(cmd, reply);
    // Get and set share this reply, which reads the switch back. Only the exact word "true" turns
    // dialogs on; "True" or "1" turns them off.
    Answer(cmd, reply, VelMsgBox::ShowDialogsSwitch() ? QStringLiteral("true") : QStringLiteral("false"));
}

void chMain::UiModeProperty(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (!m_window || (cmd.Action() != QLatin1String(kGet) && cmd.Action() != QLatin1String(kSet)))
        return NotSupported(cmd, reply);
    if (cmd.Action() == QLatin1String(kGet))
        return Answer(cmd, reply, m_window->UiMode());
    // The comparison is exact, and an unknown mode fails without touching the window.
    const QString mode = cmd.Arguments();
    if (mode == QLatin1String("gui")) {
        m_window->SetUiMode(mode);
        Answer(cmd, reply, QStringLiteral("Set UI mode to GUI."));
    } else if (mode == QLatin1String("shell")) {
        m_window->SetUiMode(mode);
        Answer(cmd, reply, QStringLiteral("Set UI mode to shell."));
    } else {
        Fail(cmd, reply, QStringLiteral("Unknown UI mode \"%1\": use gui or shell.").arg(mode));
    }
}

void chMain::IpLinkUp(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.Action() != QLatin1String(kExecute) || !m_indicators)
        return NotSupported(cmd, reply);
    // A link that is down is a normal result, "false", and not a failure of the command.
    Answer(cmd, reply,
           m_indicators->IsFpgaConnected() ? QStringLiteral("true") : QStringLiteral("false"));
}

void chMain::WriteRegister(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.Action() != QLatin1String(kExecute) || !m_registers)
        return NotSupported(cmd, reply);
    const QStringList words = cmd.Values();
    if (words.size() < 2 || words.size() > 3)
        return Fail(cmd, reply,
                    QStringLiteral("This command take 2 to 3 arguments: register address, value "
                                   "and optionally mask."));
    // The last entry is the mask used when only two words are given. The size check above keeps
    // the loop within these three entries, and all words are parsed before the write, so a bad
    // mask leaves the register untouched.
    quint32 numbers[3] = {0, 0, 0xFFFF};
    for (int i = 0; i < words.size(); ++i) {
        // A word that is no number must not write some other register or value.
        if (!ParseHex(words.at(i), &numbers[i]))
            return Fail(cmd, reply, InvalidNumber(words.at(i)));
    }
    if (m_registers->Write(quint8(numbers[0]), quint16(numbers[1]), quint16(numbers[2])) != 0)
        return Fail(cmd, reply, QStringLiteral("Failed to write register at address %1").arg(words.at(0)));
    QString result = QStringLiteral("Write register %1 with value %2").arg(words.at(0), words.at(1));
    if (words.size() == 3)
        result += QStringLiteral(" and mask %1").arg(words.at(2));
    Answer(cmd, reply, result);
}

void chMain::ReadRegister(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.Action() != QLatin1String(kExecute) || !m_registers)
        return NotSupported(cmd, reply);
    const QStringList words = cmd.Values();
    if (words.size() != 1)
        return Fail(cmd, reply,
                    QStringLiteral("This command takes exactly 1 argument : the register address."));
    quint32 address = 0;
    if (!ParseHex(words.first(), &address))
        return Fail(cmd, reply, InvalidNumber(words.first()));
    quint16 value = 0;
    if (m_registers->Read(quint8(address), &value) != 0)
        return Fail(cmd, reply, QStringLiteral("Failed to read register at address %1").arg(words.first()));
    // Four lower-case digits, padded with zeros and without a prefix: 31 is returned as "001f",
    // which mmr_wr accepts as a value.
    Answer(cmd, reply, QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')));
}

void chMain::OscillatorStep(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // A bare "oscillator" has no further element to step to; it returns unhandled, with no level
    // to take back.
    if (!m_oscillator || cmd.NextLevel(1) != 0)
        return;
    const QString property = cmd.RemainingPath();
    const QString action = cmd.Action();
    if (action == QLatin1String(kExecute) && property == QLatin1String("recall_factory")) {
        const quint32 status = m_oscillator->RecallFactory();
        return status != 0 ? Fail(cmd, reply, StatusText(status))
                           : Answer(cmd, reply, QStringLiteral("Done"));
    }
    if (action == QLatin1String(kGet) && property == QLatin1String("frequency"))
        return Answer(cmd, reply, QStringLiteral("%1 MHz").arg(m_oscillator->FrequencyText()));
    if (action == QLatin1String(kSet) && property == QLatin1String("frequency")) {
        const QStringList words = cmd.Values();
        if (words.size() != 1)
            return Fail(cmd, reply,
                        QStringLiteral("Missing parameters.\n") +
                            QStringLiteral("Command frequency requires one paramater."));
        // The word goes on as typed; the oscillator's status alone decides between "Done" and the
        // error text.
        const quint32 status = m_oscillator->SetFrequency(words.first());
        return status != 0 ? Fail(cmd, reply, StatusText(status))
                           : Answer(cmd, reply, QStringLiteral("Done"));
    }
    // Not ours: the children see the command at the level it came with.
    cmd.PreviousLevel(1);
}
