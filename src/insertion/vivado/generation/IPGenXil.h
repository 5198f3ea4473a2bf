#pragma once

#include "insertion/generation/IPGen.h"
#include "vendortool/shell/ShellIntf.h"

#include <memory>

class MgtXilIP;

class IPGenTransceiversXil;

// The Vivado generation: a private Vivado shell for the run, the core's project, HDL
// configuration, memories, transceivers, optional VIO core, synthesis and the store into the IP
// cache. For UltraScale and UltraScale+ parts the transceiver sites are first looked up in an
// in-memory project of their own. A 7-series cache hit starts no Vivado at all.
class IPGenXil : public IPGen
{
    Q_OBJECT

public:
    explicit IPGenXil(const QString &dbgCfgPath = QString());
    ~IPGenXil() override;

    void SetConfiguration(CfgDB *project) override;
    quint32 DetectToolVersion(QString &edition, QString &version) override;
    quint32 Generate(bool cacheHit) override;
    // Closes the shell when the synthesis runs, which ends the Vivado run.
    void SetCancelled(bool cancelled) override;

    ShellIntf *Shell() { return &m_shell; }
    IPGenTransceiversXil *Transceivers() const { return m_transceivers; }
    IPGenRunSynthesis *Synthesis() const { return m_synthesis; }
    IPGenProject *Project() const { return m_project; }

private:
    bool IsUltraScaleFamily() const;
    quint32 DoStartShell(bool cacheHit);
    quint32 DoCreateProject(bool cacheHit, bool inMemory);
    quint32 DoTransceiverSites();
    quint32 DoConfigureCore(bool cacheHit);
    quint32 DoTransceivers(bool cacheHit);
    quint32 DoVio();
    // Closes the project once, if it was created.
    void FinishProject();
    quint32 Cleanup(quint32 result);

    // Declared first: destroyed last, after the sub-steps that use it.
    ShellIntf m_shell;
    // The Xilinx model of the link when the program's own is another vendor's.
    std::unique_ptr<MgtXilIP> m_ownModel;
    IPGenTransceiversXil *m_transceivers = nullptr;
    bool m_shellStarted = false;
    bool m_projectCreated = false;
    bool m_cancelled = false;
};
