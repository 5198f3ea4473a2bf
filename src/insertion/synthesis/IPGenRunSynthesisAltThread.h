#pragma once

#include "foundation/platform/ToolProcess.h"

#include <QDir>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The worker of a Quartus synthesis run, on the thread "IPGenRunSynthesisAltThread": quartus_sh
// runs the project script in the subfolder "quartus" of the work folder, then quartus_cdb exports
// the core's partition file there. Every line of the tools' standard output is classified and
// logged; error lines are collected for the step. A cancel kills the running tool and starts no
// further one.
class IPGenRunSynthesisAltThread : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 WorkingFolderFailed = 0x80030427;
    static constexpr quint32 MappingFailed = 0x8003042a;
    static constexpr quint32 ExportFailed = 0x8003042b;
    // The poll of the tool's state; the worker's events are handled between two polls.
    static constexpr int PollMs = 10;

    IPGenRunSynthesisAltThread();
    ~IPGenRunSynthesisAltThread() override;

    // Read by the step once Done has reached it.
    quint32 Result() const { return m_result; }
    QStringList ErrorLines() const { return m_errorLines; }

    // Level of a tool line: 0 "Info", 1 "Warning", 2 "Error" at its very start (that word is
    // removed from the line, with a colon after it and the blanks around that), else 0 with the
    // line unchanged.
    static uint ClassifyLine(QString &line);

signals:
    void Done();
    void Log(const QString &text, uint type, bool msgBox = false);

public slots:
    // The whole run, for the project script at scriptPath, with the tools in toolFolder; a tool
    // that has not started within startTimeoutMs fails. Ends by emitting Done.
    void Start(const QString &scriptPath, const QString &toolFolder, int startTimeoutMs);
    // Kills the running tool; no further tool is started.
    void Cancel();
    void ReadStandardOutput();
    void ProcessStarted();
    void ProcessFinished(int exitCode, QProcess::ExitStatus status);
    void ProcessError(QProcess::ProcessError error);

protected:
    // The partition export of the edition: 0 or ExportFailed.
    virtual quint32 ExportPartition() = 0;

    // Runs the program with the arguments in the working folder until it ends: 0 when it exits
    // normally with code 0, else errorCode (also when it does not start or was cancelled).
    quint32 RunProcess(const QString &program, const QStringList &arguments, quint32 errorCode);
    // Runs quartus_cdb with the arguments: 0 when it succeeds and leaves the file in the working
    // folder, else ExportFailed.
    quint32 RunExport(const QStringList &arguments, const QString &partitionFile);

private:
    quint32 PrepareFolders();
    quint32 RunMapping();
    void EmitLine(QString line);

    QString m_scriptPath;
    QDir m_outputFolder;
    QDir m_quartusFolder;
    QDir m_workingFolder;
    ToolProcess *m_process = nullptr;
    bool m_started = false;
    bool m_startFailed = false;
    bool m_finished = false;
    bool m_normalExit = true;
    qint32 m_exitCode = 0;
    bool m_cancelled = false;
    int m_startTimeoutMs = 0;
    quint32 m_result = 0;
    QString m_partialLine;
    QStringList m_errorLines;
};
