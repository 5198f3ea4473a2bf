#pragma once

#include "insertion/base/TclFile.h"
#include "insertion/generation/IPGen.h"

class IPGenTransceiverAlt;

// The Quartus generation: the project script ip_project.tcl (shared with the project, HDL and
// synthesis steps), memories, transceivers and HDL configuration, the synthesis with quartus_sh
// and quartus_cdb, and the store into the IP cache. The edition's sub-steps are chosen by the
// installed Quartus (Standard or Pro).
class IPGenAlt : public IPGen
{
    Q_OBJECT

public:
    explicit IPGenAlt(const QString &dbgCfgPath = QString());
    ~IPGenAlt() override;

    void SetConfiguration(CfgDB *project) override;
    quint32 DetectToolVersion(QString &edition, QString &version) override;
    quint32 Generate(bool cacheHit) override;
    void SetCancelled(bool cancelled) override;

    // The synthesis's start time-out, for tests; 0 keeps the step's own.
    void SetSynthesisStartTimeout(int ms) { m_synthesisStartTimeoutMs = ms; }

private:
    quint32 DoCreateProject(bool cacheHit);
    quint32 DoVendorScripts(bool cacheHit);
    quint32 DoTransceivers(bool cacheHit);
    quint32 DoConfigureCore(bool cacheHit);
    quint32 DoVio(bool cacheHit);
    // Closes the project script once, if it was started: 0, or the project step's failure.
    quint32 FinishProject();
    void DeleteEditionSteps();

    TclFile m_script;
    IPGenTransceiverAlt *m_transceivers = nullptr;
    bool m_projectCreated = false;
    bool m_projectFinished = false;
    bool m_cancelled = false;
    int m_synthesisStartTimeoutMs = 0;
};
