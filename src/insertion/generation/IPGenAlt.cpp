/*
 * Generates the core for Quartus by running the sub-steps in a fixed order around one shared Tcl
 * script. SetConfiguration makes the Standard or Pro steps, DetectToolVersion keys the cache, and
 * Generate opens the script, lets the steps add to it, closes it and only then synthesises.
 * Cancelling is cooperative: the flag is tested between steps, and each way out of Generate goes
 * through FinishProject so that the script does not stay open.
 */
#include "insertion/generation/IPGenAlt.h"

#include "coregen/IPGenVhdlAltQPro.h"
#include "coregen/IPGenVhdlAltQStd.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/cache/IPCacheAltQPro.h"
#include "insertion/cache/IPCacheAltQStd.h"
#include "insertion/generation/IPGenProjectAlt.h"
#include "insertion/generation/IPGenVioAlt.h"
#include "insertion/memories/IPGenMemoriesAltQPro.h"
#include "insertion/memories/IPGenMemoriesAltQStd.h"
#include "insertion/synthesis/IPGenRunSynthesisAltQPro.h"
#include "insertion/synthesis/IPGenRunSynthesisAltQStd.h"
#include "insertion/transceivers/IPGenTransceiverAltQPro.h"
#include "insertion/transceivers/IPGenTransceiverAltQStd.h"
#include "project/CfgDB.h"

IPGenAlt::IPGenAlt(const QString &dbgCfgPath) : IPGen(dbgCfgPath)
{
    // The project and the VIO step do not depend on the edition, so they are made once and outlive
    // each SetConfiguration.
    m_project = new IPGenProjectAlt(&m_script);
    m_vio = new IPGenVioAlt;
    RelayChildSignals(m_project, this);
    RelayChildSignals(m_vio, this);
}

IPGenAlt::~IPGenAlt()
{
    // The base class does not know the transceivers, so they are freed here. It frees the other
    // steps after m_script has been destroyed, so their destructors must not touch the script.
    delete m_transceivers;
    m_script.Close();
}

void IPGenAlt::DeleteEditionSteps()
{
    delete m_hdl;
    delete m_memories;
    delete m_transceivers;
    delete m_synthesis;
    delete m_cache;
    // The pointers are nulled because the base destructor deletes the same ones and SetCancelled
    // tests m_synthesis.
    m_hdl = nullptr;
    m_memories = nullptr;
    m_transceivers = nullptr;
    m_synthesis = nullptr;
    m_cache = nullptr;
}

void IPGenAlt::SetConfiguration(CfgDB *project)
{
    DeleteEditionSteps();
    QString version;
    // The return code is not looked at: a version that IsQuartusPro does not accept gets the
    // Standard steps, and DetectToolVersion reads it again and reports a failure.
    QuartusVersion(version, false);
    // Kept under its Quartus type until the start time-out and tool folder are set, then stored as
    // the base type.
    IPGenRunSynthesisAlt *synthesis = nullptr;
    if (IsQuartusPro(version)) {
        m_hdl = new IPGenVhdlAltQPro(&m_script, DbgCfgPath());
        m_cache = new IPCacheAltQPro;
        m_memories = new IPGenMemoriesAltQPro;
        synthesis = new IPGenRunSynthesisAltQPro(&m_script);
        m_transceivers = new IPGenTransceiverAltQPro;
    } else {
        m_hdl = new IPGenVhdlAltQStd(&m_script, DbgCfgPath());
        m_cache = new IPCacheAltQStd;
        m_memories = new IPGenMemoriesAltQStd;
        synthesis = new IPGenRunSynthesisAltQStd(&m_script);
        m_transceivers = new IPGenTransceiverAltQStd;
    }
    if (m_synthesisStartTimeoutMs > 0)
        synthesis->SetStartTimeout(m_synthesisStartTimeoutMs);
    synthesis->SetToolFolder(project->CoreInsertion()->RunInsertion()->EdaToolPath());
    m_synthesis = synthesis;
    RelayChildSignals(m_hdl, this);
    RelayChildSignals(m_memories, this);
    RelayChildSignals(m_transceivers, this);
    RelayChildSignals(m_synthesis, this);
    connect(m_cache, qOverload<const QString &, quint32, bool>(&IPCache::Log), this,
            [this](const QString &text, quint32 level, bool box) { EmitLog(text, level, box); });
    // Comes after the steps are made, since the base hands the project and an earlier Uuid only to
    // steps that exist. The transceivers are outside its reach and get the project next.
    IPGen::SetConfiguration(project);
    m_transceivers->SetConfiguration(project);
}

quint32 IPGenAlt::DetectToolVersion(QString &edition, QString &version)
{
    edition = QLatin1String(ProductInfo::VendorEdition);
    const quint32 code = QuartusVersion(version, false);
    if (code != 0)
        LogFailure(code);
    EmitLog(QStringLiteral("Detected Quartus version %1.").arg(version), 0);
    KeyCache(edition, version, IPGenVhdl::QuartusArchive);
    return code;
}

quint32 IPGenAlt::DoCreateProject(bool cacheHit)
{
    if (cacheHit)
        return 0;
    EmitLog(QStringLiteral("Creating debug core project..."), 0);
    m_project->SetFamily(m_linkSettings->Fpga()->Family());
    m_project->SetDevice(m_linkSettings->Fpga()->Part());
    m_project->SetOutputFolder(Folder());
    const quint32 code = m_project->CreateProject();
    // After a failed open this stays false, so FinishProject does not write to a script that was
    // never opened.
    m_projectCreated = code == 0;
    m_projectFinished = false;
    return code;
}

quint32 IPGenAlt::DoVendorScripts(bool)
{
    m_hdl->SetOutputFolder(Folder());
    // The cast holds as long as SetConfiguration makes only HDL steps derived from IPGenVhdlAlt.
    return static_cast<IPGenVhdlAlt *>(m_hdl)->ExtractVendorScripts();
}

quint32 IPGenAlt::DoTransceivers(bool)
{
    // The cache flag is ignored: the transceivers are generated on a cache hit too.
    EmitLog(QStringLiteral("Generating transceivers..."), 0);
    m_transceivers->SetOutputFolder(Folder());
    return m_transceivers->Run();
}

quint32 IPGenAlt::DoConfigureCore(bool cacheHit)
{
    EmitLog(QStringLiteral("Configuring debug core..."), 0);
    m_hdl->SetOutputFolder(Folder());
    return m_hdl->Run(cacheHit);
}

quint32 IPGenAlt::DoVio(bool)
{
    m_vio->SetOutputFolder(Folder());
    return m_vio->Generate();
}

quint32 IPGenAlt::FinishProject()
{
    quint32 code = 0;
    if (m_projectCreated && !m_projectFinished) {
        code = m_project->FinishProject();
        // Set even when closing failed, so a later call returns 0 and does not append the closing
        // lines twice.
        m_projectFinished = true;
    }
    return code;
}

quint32 IPGenAlt::Generate(bool cacheHit)
{
    m_exportedToCache = false;
    // The result of closing the script is dropped, so the caller gets the code of the step that
    // failed first. After a cancel the code still goes back, but no message is shown.
    const auto errorEnding = [this](quint32 code) {
        FinishProject();
        if (!m_cancelled)
            LogFailure(code);
        return code;
    };
    using Step = quint32 (IPGenAlt::*)(bool);
    // The project step leads because it opens the script that the HDL step appends to.
    static const Step steps[] = {&IPGenAlt::DoCreateProject, &IPGenAlt::DoVendorScripts, &IPGenAlt::DoMemories,
                                 &IPGenAlt::DoTransceivers, &IPGenAlt::DoConfigureCore};
    for (Step step : steps) {
        // A cancel that arrives during a step takes effect here, once that step has returned.
        if (m_cancelled) {
            FinishProject();
            return 0;
        }
        const quint32 code = (this->*step)(cacheHit);
        if (code != 0)
            return errorEnding(code);
    }
    if (m_cancelled) {
        FinishProject();
        return 0;
    }
    // Runs while the script is still open. A cache hit has no project to add to.
    if (m_insertVio && !cacheHit) {
        const quint32 code = DoVio(cacheHit);
        if (code != 0)
            return errorEnding(code);
    }
    // The synthesis runs the script, so it must be closed first. On a cache hit this run opened
    // none, and the call returns 0.
    const quint32 finished = FinishProject();
    if (m_cancelled)
        return 0;
    // No synthesis of a project script the disk cut short.
    if (finished != 0)
        return errorEnding(finished);
    const quint32 code = DoSynthesis(cacheHit);
    if (code != 0)
        return errorEnding(code);
    // A failed store does not fail the generation: its code is dropped, and m_exportedToCache,
    // cleared at the start, stays false.
    if (!m_cancelled)
        DoExportToCache(cacheHit);
    return 0;
}

void IPGenAlt::SetCancelled(bool cancelled)
{
    m_cancelled = cancelled;
    // The synthesis gets the request directly as well, because Generate tests its own flag only
    // between steps. Before SetConfiguration there is no synthesis step to tell.
    if (m_synthesis)
        m_synthesis->SetCancelled(cancelled);
}
