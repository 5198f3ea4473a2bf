#pragma once

#include "coregen/IPGenVhdlAlt.h"

#include <QStringList>

// The number of Quartus IP tool processes run at once: "MaxThreads" of the engineering switch file
// when it gives a positive number, else one fewer than the machine's ideal thread count; at least 1.
int QsysMaxThreads(const QString &dbgCfgPath);

// The HDL-configuration step for Quartus Pro: qsys-script turns the filled IP scripts of the family
// folder into IP variants, qsys-generate makes the synthesis files of the memory IP, and those join
// the project as IP files. The tools run side by side, at most QsysMaxThreads at once.
class IPGenVhdlAltQPro : public IPGenVhdlAlt
{
    Q_OBJECT

public:
    // A tool that does not start within this time fails the step.
    static constexpr int StartTimeoutMs = 30000;
    // How often the running tools are looked at.
    static constexpr int PollIntervalMs = 100;
    static constexpr quint32 ToolStartFailed = 0x8003045b;
    static constexpr quint32 IpFileMissing = 0x80030468;

    explicit IPGenVhdlAltQPro(TclFile *projectScript);
    IPGenVhdlAltQPro(TclFile *projectScript, const QString &dbgCfgPath);

    quint32 AddIpFilesToProject(const QString &familyFolder) override;

    // qsys-script on every script: 0; ToolStartFailed when one cannot be started (the others are
    // stopped); IpFileMissing, with the scripts named, when one fails or leaves no IP variant.
    quint32 RunQsysScript(const QString &folder, const QStringList &scripts);
    // qsys-generate --synthesis on every IP variant: 0 or ToolStartFailed.
    quint32 RunQsysGenerate(const QString &folder, const QStringList &ipFiles);

    // Tests shorten the waits; 0 or less restores the constant.
    void SetTimeouts(int startMs, int pollMs);

private:
    enum class Tool { Script, Generate };
    quint32 RunPool(Tool tool, const QString &folder, const QStringList &names);
    QString ToolProgram(Tool tool) const;

    int m_startTimeoutMs = StartTimeoutMs;
    int m_pollIntervalMs = PollIntervalMs;
};
