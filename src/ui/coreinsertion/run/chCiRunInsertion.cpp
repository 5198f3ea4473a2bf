/*
 * Answers script commands for the run-insertion page by passing them straight to the page. Execute
 * steps one level down the command's path, takes the name found there and hands it, by action, to
 * Get, Set or Command. Each of these returns true once it has replied, with a refusal too, and
 * false for a name it doesn't know. No settings are kept here: values are read from the page and
 * written to it at the time of the command.
 */
#include "ui/coreinsertion/run/chCiRunInsertion.h"

#include "script/ScriptCmd.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "vendortool/netlist/NetlistExplorer.h"

namespace {

QString Bool(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The whole property name is lower-cased once here, and Get and Set compare it case-sensitively: a
// tool called "Quartus" would be reached only as "quartus_installation_folder".
chCiRunInsertion::chCiRunInsertion(RunInsertion *page)
    : m_page(page),
      m_folderProperty(QStringLiteral("%1_installation_folder").arg(QLatin1String(NetlistExplorer::ToolName)).toLower())
{
}

void chCiRunInsertion::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("run_insertion")) {
        ScriptCmdHandler::Execute(cmd, reply);
        return;
    }
    // A path that ends here compares "run_insertion" itself, which names nothing.
    const bool stepped = cmd.NextLevel(1) == 0;
    // Read after the step down, so this is the property or command name and no longer
    // "run_insertion".
    const QString name = cmd.CurrentContext();
    const QString action = cmd.Action();
    bool answered = false;
    if (action == QLatin1String("get_property"))
        answered = Get(cmd, reply, name);
    else if (action == QLatin1String("set_property"))
        answered = Set(cmd, reply, name);
    else if (action == QLatin1String("execute"))
        answered = Command(cmd, reply, name);
    // An unknown name or action leaves the path where it was found, but only if the step down
    // succeeded; otherwise this would climb one level too far.
    if (!answered && stepped)
        cmd.PreviousLevel(1);
}

bool chCiRunInsertion::Get(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    QString result;
    if (name == m_folderProperty)
        result = m_page->InstallationFolder();
    else if (name == QLatin1String("use_cache"))
        result = Bool(m_page->UseIpCache());
    else if (name == QLatin1String("instance_name"))
        result = m_page->InstanceName();
    else if (name == QLatin1String("output_folder"))
        result = m_page->OutputFolder();
    else if (name == QLatin1String("running"))
        result = Bool(m_page->IsRunning());
    else if (name == QLatin1String("status"))
        result = m_page->IsRunning() ? RunStatus() : IdleStatus();
    else
        return false;
    // Reached only with a known name; an empty result is still a valid answer.
    Answer(cmd, reply, result);
    return true;
}

QString chCiRunInsertion::RunStatus() const
{
    // Before its first step reports, a run that exists is starting, not idle.
    return m_page->Progress()->HasCurrentStep() ? m_page->Status() : QStringLiteral("Starting");
}

QString chCiRunInsertion::IdleStatus() const
{
    const QString failure = m_page->LastFailure();
    return failure.isEmpty() ? QStringLiteral("Idle") : failure;
}

bool chCiRunInsertion::Set(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    const QString arg = cmd.Arguments();
    if (name == m_folderProperty) {
        m_page->SetInstallationFolder(arg);
        // Both texts go into one arg call, which replaces the markers in a single pass, so a "%1"
        // or "%2" inside the folder's name stays as typed.
        Answer(cmd, reply,
               QStringLiteral("Set %1 folder to \"%2\".").arg(QLatin1String(NetlistExplorer::ToolName), arg));
    } else if (name == QLatin1String("use_cache")) {
        // Only these exact spellings count: "True" or "1" is refused and leaves the page's setting
        // unchanged.
        if (arg == QLatin1String("true") || arg == QLatin1String("false")) {
            m_page->SetUseIpCache(arg == QLatin1String("true"));
            Answer(cmd, reply, QStringLiteral("Set use cache to %1.").arg(arg));
        } else {
            Refuse(cmd, reply, QStringLiteral("Command use_cache accepts two paramaters: true or false."));
        }
    } else if (name == QLatin1String("instance_name")) {
        m_page->SetInstanceName(arg);
        Answer(cmd, reply, QStringLiteral("Set %1 instance name to \"%2\".").arg(QStringLiteral("VELDRIX IP"), arg));
    } else if (name == QLatin1String("output_folder")) {
        m_page->SetOutputFolder(arg);
        Answer(cmd, reply, QStringLiteral("Set output folder to \"%1\".").arg(arg));
    } else {
        // Nothing has been set or answered at this point, so Execute can restore the path.
        return false;
    }
    return true;
}

bool chCiRunInsertion::Command(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name)
{
    if (name == QLatin1String("select")) {
        m_page->Select();
        Answer(cmd, reply, QStringLiteral("Selected run insertion."));
    } else if (name == QLatin1String("start")) {
        // Checked before Start, so a second "start" never reaches the page while a run exists. The
        // comma expression sends the refusal, then returns true because the command was
        // recognised.
        if (m_page->IsRunning())
            return Refuse(cmd, reply, QStringLiteral("Already running!")), true;
        // The page's checks before a run may refuse it: then nothing runs, and the script hears why.
        if (m_page->Start() != 0)
            return Refuse(cmd, reply, m_page->LastFailure()), true;
        Answer(cmd, reply, QStringLiteral("Started."));
    } else if (name == QLatin1String("stop")) {
        if (!m_page->IsRunning())
            return Refuse(cmd, reply, QStringLiteral("Not running!")), true;
        // The reply only confirms the request; a script can read "running" to learn when the run
        // is gone.
        m_page->Stop();
        Answer(cmd, reply, QStringLiteral("Stopping, this can take a while...."));
    } else {
        return false;
    }
    return true;
}
