/*
 * Runs the whole Vivado generation on one shell that the sub-steps share by pointer.
 * SetConfiguration must come first, as it gives the tool folder and the link settings that the
 * family checks read. Generate then starts the shell, looks up transceiver sites for UltraScale
 * parts, and runs project, HDL, memories, transceivers, VIO and synthesis in order. Its exits go
 * through Cleanup, which closes whatever m_projectCreated and m_shellStarted say is still open. A
 * cancel is noticed between steps, and during synthesis it also closes the shell.
 */
#include "insertion/vivado/generation/IPGenXil.h"

#include "coregen/vivado/IPGenVhdlXil.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/cache/IPCacheXil.h"
#include "insertion/vivado/generation/IPGenProjectXil.h"
#include "insertion/vivado/generation/IPGenRunSynthesisXil.h"
#include "insertion/vivado/generation/IPGenVioXil.h"
#include "insertion/vivado/memories/IPGenMemoriesXil.h"
#include "insertion/vivado/transceivers/IPGenTransceiversXil.h"
#include "project/CfgDB.h"

IPGenXil::IPGenXil(const QString &dbgCfgPath) : IPGen(dbgCfgPath), m_shell(this)
{
    m_shell.SetDbgCfgPath(DbgCfgPath());
    m_hdl = new IPGenVhdlXil(&m_shell, DbgCfgPath());
    m_project = new IPGenProjectXil(&m_shell, DbgCfgPath());
    m_memories = new IPGenMemoriesXil(&m_shell);
    m_transceivers = new IPGenTransceiversXil(&m_shell);
    m_vio = new IPGenVioXil(&m_shell);
    m_synthesis = new IPGenRunSynthesisXil(&m_shell);
    m_cache = new IPCacheXil(&m_shell);
    // The cache is not in this list; its log signal is connected separately below.
    for (IpInsertBase *step : std::initializer_list<IpInsertBase *>{m_hdl, m_project, m_memories, m_transceivers, m_vio, m_synthesis})
        RelayChildSignals(step, this);
    connect(&m_shell, &ShellIntf::Log, this, [this](const QString &text, uint level, bool box) { EmitLog(text, level, box); });
    connect(m_cache, qOverload<const QString &, quint32, bool>(&IPCache::Log), this,
            [this](const QString &text, quint32 level, bool box) { EmitLog(text, level, box); });
}

IPGenXil::~IPGenXil()
{
    // The shell is closed while the steps that use it still exist. m_hdl is set to null after its
    // deletion, because the base destructor runs later and must not meet a dangling pointer.
    m_shell.Close();
    delete m_transceivers;
    // The HDL step, which uses the model, goes before it.
    delete m_hdl;
    m_hdl = nullptr;
}

void IPGenXil::SetConfiguration(CfgDB *project)
{
    // Vivado comes from the project's tool folder, whatever the default of new projects says.
    m_shell.SetToolFolder(project->CoreInsertion()->RunInsertion()->EdaToolPath());
    IPGen::SetConfiguration(project);
    m_transceivers->SetConfiguration(project, m_cache);
    // The HDL step computes the link's dividers with the user-side Xilinx model.
    if (!dynamic_cast<MgtXil *>(LinkTransceivers::Instance().Ip())) {
        m_ownModel = std::make_unique<MgtXilIP>();
        m_ownModel->SetLinkCfg(m_linkSettings);
        static_cast<IPGenVhdlXil *>(m_hdl)->SetTransceiverModel(m_ownModel.get());
    }
}

quint32 IPGenXil::DetectToolVersion(QString &edition, QString &version)
{
    edition = QLatin1String(ProductInfo::VendorEdition);
    const quint32 code = quint32(m_shell.GetVivadoVersion(&version));
    if (code != 0)
        return code;
    // The cache is keyed only once the version is known; on a failed query this call leaves the
    // key untouched.
    KeyCache(edition, version, IPGenVhdl::VivadoArchive);
    return 0;
}

bool IPGenXil::IsUltraScaleFamily() const
{
    const CfgDBFpga *fpga = m_linkSettings->Fpga();
    return fpga->IsUltraScale() || fpga->IsUltraScalePlus();
}

quint32 IPGenXil::DoStartShell(bool cacheHit)
{
    m_shellStarted = false;
    // An UltraScale part needs Vivado even on a cache hit, because its transceiver sites are
    // looked up there.
    if (cacheHit && !IsUltraScaleFamily()) {
        SkipUsedCache(uint(VivadoShellStepId.load()));
        return 0;
    }
    const uint id = uint(VivadoShellStepId.load());
    StartStep(id);
    EmitLog(QStringLiteral("Starting Vivado shell..."), 0);
    emit ProgressUpdate(id, ProgressBusy);
    quint32 code = quint32(m_shell.Start());
    if (code != 0) {
        LogFailure(code);
        emit ProgressUpdate(id, ProgressStopped);
        EndStep(EndError);
        return code;
    }
    emit ProgressUpdate(id, ProgressDone);
    code = quint32(m_shell.StartTranscript(true));
    EndStep(EndDone);
    // The shell counts as started only when the transcript runs too. On failure it is closed right
    // here, since Cleanup would skip a shell whose flag is false.
    m_shellStarted = code == 0;
    // Without its transcript the run stops; the Vivado it started must not stay behind.
    if (code != 0)
        m_shell.Close();
    return code;
}

quint32 IPGenXil::DoCreateProject(bool cacheHit, bool inMemory)
{
    // The in-memory project is created even on a cache hit, and so is the core's project for
    // UltraScale parts; only the remaining families skip it.
    if (cacheHit && !inMemory && !IsUltraScaleFamily()) {
        SkipUsedCache(uint(VivadoProjectStepId.load()));
        return 0;
    }
    EmitLog(QStringLiteral("Creating debug core project..."), 0);
    m_project->SetFamily(m_linkSettings->Fpga()->Family());
    m_project->SetDevice(m_linkSettings->Fpga()->Part());
    m_project->SetOutputFolder(Folder());
    static_cast<IPGenProjectXil *>(m_project)->SetInMemory(inMemory);
    const quint32 code = m_project->CreateProject();
    m_projectCreated = code == 0;
    return code;
}

quint32 IPGenXil::DoTransceiverSites()
{
    EmitLog(QStringLiteral("Retrieving transceiver sites..."), 0);
    m_transceivers->SetWorkFolder(Folder());
    return m_transceivers->RetrieveTransceiverSites();
}

quint32 IPGenXil::DoConfigureCore(bool cacheHit)
{
    if (!cacheHit)
        EmitLog(QStringLiteral("Configuring debug core..."), 0);
    m_hdl->SetOutputFolder(Folder());
    return m_hdl->Run(cacheHit);
}

quint32 IPGenXil::DoTransceivers(bool cacheHit)
{
    // A cache hit skips this step for 7-series parts alone; for other parts the transceivers are
    // generated again.
    if (cacheHit && m_linkSettings->Fpga()->IsSeries7()) {
        SkipUsedCache(uint(TransceiversStepId.load()));
        return 0;
    }
    EmitLog(QStringLiteral("Generating transceivers..."), 0);
    m_transceivers->SetWorkFolder(Folder());
    return m_transceivers->Generate();
}

quint32 IPGenXil::DoVio()
{
    m_vio->SetOutputFolder(Folder());
    return m_vio->Generate();
}

void IPGenXil::FinishProject()
{
    // A shell closed by a cancel has closed its project with it.
    if (m_projectCreated && m_shell.IsAlive()) {
        m_project->FinishProject();
    }
    m_projectCreated = false;
}

quint32 IPGenXil::Cleanup(quint32 result)
{
    // The project goes first, because close_project needs the running shell. The result is passed
    // through unchanged, so callers can return Cleanup(code) directly.
    FinishProject();
    if (m_shellStarted) {
        m_shell.Close();
        m_shellStarted = false;
    }
    return result;
}

quint32 IPGenXil::Generate(bool cacheHit)
{
    m_exportedToCache = false;
    m_projectCreated = false;
    if (m_cancelled)
        return Cleanup(0);
    quint32 code = DoStartShell(cacheHit);
    if (IsUltraScaleFamily()) {
        if (code != 0)
            return Cleanup(code);
        if (m_cancelled)
            return Cleanup(0);
        code = DoCreateProject(cacheHit, true);
        // A cancel outranks a failure here: the run then returns 0, so the caller gets no error
        // code for it.
        if (code != 0 || m_cancelled)
            return Cleanup(m_cancelled ? 0 : code);
        code = DoTransceiverSites();
        // The site project only served the lookup.
        FinishProject();
        if (code != 0)
            return Cleanup(code);
    } else if (code != 0) {
        return Cleanup(code);
    }
    if (m_cancelled)
        return Cleanup(0);

    // The order matters: the project must exist before IP cores are created in it, and synthesis
    // needs all of them. VIO is generated only when requested and not on a cache hit, where the
    // step counts as done with 0.
    const std::function<quint32()> steps[] = {
        [this, cacheHit] { return DoCreateProject(cacheHit, false); },
        [this, cacheHit] { return DoConfigureCore(cacheHit); },
        [this, cacheHit] { return DoMemories(cacheHit); },
        [this, cacheHit] { return DoTransceivers(cacheHit); },
        [this, cacheHit] { return m_insertVio && !cacheHit ? DoVio() : 0u; },
        [this, cacheHit] { return DoSynthesis(cacheHit); },
    };
    for (const auto &step : steps) {
        if (m_cancelled)
            return Cleanup(0);
        code = step();
        if (code != 0)
            return Cleanup(code);
    }
    // The export comes before Cleanup, while shell and project are still open, because the cache
    // writes its netlists through that shell. Its outcome does not change the returned 0.
    if (!m_cancelled)
        DoExportToCache(cacheHit);
    return Cleanup(0);
}

void IPGenXil::SetCancelled(bool cancelled)
{
    m_cancelled = cancelled;
    // IsRunning must be asked before the cancel is passed on, since the synthesis step clears its
    // launched flag on a cancel and the shell would then stay open. Clearing m_shellStarted keeps
    // Cleanup from closing it again.
    if (cancelled && m_synthesis->IsRunning()) {
        m_shell.Close();
        m_shellStarted = false;
    }
    m_synthesis->SetCancelled(cancelled);
}
