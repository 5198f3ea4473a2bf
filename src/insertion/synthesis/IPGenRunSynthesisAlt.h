#pragma once

#include "insertion/synthesis/IPGenRunSynthesis.h"

#include <QMetaObject>
#include <QThread>

class IPGenRunSynthesisAltThread;
class TclFile;

// The Quartus synthesis run: the project script through quartus_sh, then the partition export
// through quartus_cdb, both by a worker on the thread "IPGenRunSynthesisAltThread". Run waits in
// short steps and handles its thread's events meanwhile, so that the row's clock ticks, the tool
// lines reach the log and a cancel request reaches the step.
class IPGenRunSynthesisAlt : public IPGenRunSynthesis
{
    Q_OBJECT

public:
    static constexpr quint32 SynthesisFailed = 0x80030415;
    // How long a tool may take to start.
    static constexpr int StartTimeoutMs = 60000;
    // The wait step of Run.
    static constexpr int PollMs = 100;
    // How long the destructor waits for the worker's thread to end.
    static constexpr int ThreadStopMs = 1000;

    // The project script is borrowed: its file name is the script that quartus_sh runs.
    explicit IPGenRunSynthesisAlt(TclFile *projectScript);
    ~IPGenRunSynthesisAlt() override;

    quint32 Run(const QString &workFolder) override;
    bool IsRunning() override { return m_running; }
    void SetCancelled(bool cancelled) override;

    // Tests shorten the start limit of the tools.
    void SetStartTimeout(int ms) { m_startTimeoutMs = ms; }
    // The Quartus folder (quartus_sh, quartus_cdb): the tool folder of the project the run
    // generates.
    void SetToolFolder(const QString &folder) { m_toolFolder = folder; }

signals:
    void StartThread(const QString &scriptPath, const QString &toolFolder, int startTimeoutMs);
    void CancelThread();

public slots:
    void ThreadDone();

protected:
    // The worker of the edition; null in this class.
    virtual IPGenRunSynthesisAltThread *CreateThread();

private:
    TclFile *m_projectScript;
    IPGenRunSynthesisAltThread *m_worker = nullptr;
    QThread m_thread;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_done = false;
    int m_startTimeoutMs = StartTimeoutMs;
    QString m_toolFolder;
    QMetaObject::Connection m_logConnection;
};
